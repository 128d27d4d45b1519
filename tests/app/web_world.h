#pragma once
// A context of fakes for the update window and the statistics page whose
// web is the tests' loopback server: the product's site, the video feeds and
// the watch pages are all on it, downloads go through the real HTTP client,
// and the wall clock stands still at `now`.

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app_fakes.h"
#include "foundation/utf16.h"
#include "platform/http/http_client.h"
#include "support/eventually.h"
#include "support/loopback_http_server.h"

namespace zt::app::testing {

// An update list as the site serves it: UTF-16 LE behind its mark.
inline std::string updateListBody(const std::string& text) {
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
  appendUtf16LE(utf8ToUtf16(text), bytes);
  return std::string(bytes.begin(), bytes.end());
}

struct WebWorld {
  WebWorld() {
    world.context.http = platform::makeCurlHttpClient();
    world.context.webHosts.site = server.host();
    world.context.webHosts.siteScheme = "http";
    world.context.webHosts.videoFeed = server.host();
    world.context.now = [this] { return now; };
  }
  AppContext& context() { return world.context; }

  zt::testing::LoopbackHttpServer server;
  FakeWorld world;
  TDateTime now{2025, 6, 30, 14, 5, 0};
};

// Runs the UI thread's events until the condition holds (or the generous
// limit of `eventually` runs out).
inline bool processUntil(const std::function<bool()>& condition) {
  return zt::testing::eventually([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
  });
}

}  // namespace zt::app::testing
