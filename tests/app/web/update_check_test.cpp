/*
 * Follows an update check from download to verdict and on to the question of when the next one is
 * due. FetchUpdateList gets the list over HTTP, here from a server on the loopback interface, and
 * returns either its lines or an error. ConcludeUpdateCheck judges that result and records the
 * time of a successful download, which UpdateCheckDue later compares with the current time. The
 * settings key is the state these steps share, and storedCheck and storeCheck reach it through
 * Settings objects of their own.
 */
#include "app/web/core/update_check.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/date_time.h"
#include "foundation/utf16.h"
#include "platform/settings/settings.h"
#include "support/loopback_http_server.h"

namespace zt::app::web {
namespace {

using namespace zt::testing;

// Builds a body the decoder accepts: the bytes FF FE, then the text as UTF-16LE. The string is
// made from iterators because the zero bytes in it would end a C string.
std::string listBody(const std::string& text) {
  std::vector<std::uint8_t> bytes = {0xFF, 0xFE};
  appendUtf16LE(utf8ToUtf16(text), bytes);
  return std::string(bytes.begin(), bytes.end());
}

// Eight lines: version, date and six notes. That is one note more than a verdict keeps, but the
// fetch itself must return all eight.
const std::string kNewerList =
    listBody("1.3\r\n01.06.2025\r\nНовые переходы\r\nБыстрее\r\nn3\r\nn4\r\nn5\r\nлишняя\r\n");

// Gives nullopt when the key cannot be opened, which is how a test sees that no check was ever
// recorded.
std::optional<TDateTime> storedCheck() {
  platform::Settings s;
  if (!s.openKey(std::string(kSettingsKey), false)) return std::nullopt;
  return ReadSettingsDateTime(s, kCheckUpdatesValue);
}

void storeCheck(const TDateTime& when) {
  platform::Settings s;
  ASSERT_TRUE(s.openKey(std::string(kSettingsKey), true));
  WriteSettingsDateTime(s, kCheckUpdatesValue, when);
  ASSERT_TRUE(s.closeKey().ok());
}

// The scheme is set because the loopback server speaks plain HTTP, while the default hosts lead to
// https.
WebHosts hostsOf(const std::string& site) {
  WebHosts h;
  h.site = site;
  h.siteScheme = "http";
  return h;
}

class UpdateCheckTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::HttpClient> http = platform::makeCurlHttpClient();
  const TDateTime now{2025, 6, 30, 14, 5, 0};
};

TEST_F(UpdateCheckTest, TheListComesFromTheRootOfTheSite) {
  LoopbackHttpServer server({{kUpdateListPath, answerRoute(kNewerList)}});
  const std::string url = UpdateListUrl(hostsOf(server.host()));
  EXPECT_EQ(url, server.url("/updates.txt"));
  const UpdateListFetch fetch = FetchUpdateList(*http, url);
  ASSERT_TRUE(fetch.ok()) << fetch.Err;
  EXPECT_EQ(fetch.Text.size(), 8u);
  EXPECT_EQ(fetch.Text[2], "Новые переходы");

  WebHosts defaults;
  defaults.site = std::string(kDefaultWebSiteHost);
  EXPECT_EQ(UpdateListUrl(defaults), "https://zentavo.example/updates.txt");
  EXPECT_EQ(DownloadPageUrl(defaults), "https://zentavo.example/download.php");
}

TEST_F(UpdateCheckTest, EveryFailureEndsInAnErrorAndNoLines) {
  // Some routes would pass if a single rule were dropped: /500 carries a proper list and fails by
  // its status alone, /html answers 200 but lacks the mark, and /moved leads to a good list.
  LoopbackHttpServer server({{"/404", answerRoute("gone", 404)},
                             {"/500", answerRoute(listBody("1.3\r\nd\r\nn"), 500)},
                             {"/html", answerRoute("<html><body>Portal</body></html>", 200, "text/html")},
                             {"/moved", redirectRoute("/list")},
                             {"/list", answerRoute(kNewerList)},
                             {"/slow", delayedRoute(kNewerList, std::chrono::seconds(60))},
                             {"/big", generatedRoute(2 * 1024 * 1024, false)}});
  RefusingLoopbackPort refused;
  const std::string urls[] = {server.url("/404"), server.url("/500"), server.url("/html"),
                              server.url("/moved"),  // the list follows no redirect
                              server.url("/slow"), server.url("/big"), "http://" + refused.host() + "/updates.txt",
                              ""};
  platform::HttpLimits limits = UpdateListLimits();
  // Only the time limit is shortened, so that /slow, which waits 60 seconds, fails after 300 ms;
  // the size and redirect limits stay the real ones.
  limits.totalTimeout = std::chrono::milliseconds(300);
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    const UpdateListFetch fetch = FetchUpdateList(*http, url, limits);
    EXPECT_FALSE(fetch.ok());
    EXPECT_FALSE(fetch.Err.empty());
    EXPECT_TRUE(fetch.Text.empty());
  }
  // The results for /moved and /big rest on these values: 2 MiB is twice what a list may hold.
  EXPECT_EQ(UpdateListLimits().maxRedirects, 0);
  EXPECT_EQ(UpdateListLimits().maxBytes, 1024u * 1024u);
}

// A client that fails the way no transfer should: by throwing.
class ThrowingClient final : public platform::HttpClient {
 public:
  platform::Status get(const std::string&, const platform::HttpLimits&, std::string&, platform::HttpAnswer*,
                       platform::HttpCancellation*) override {
    throw std::runtime_error("out of sockets");
  }
  platform::Status getToFile(const std::string&, const platform::HttpLimits&, const std::string&,
                             platform::HttpAnswer*, platform::HttpCancellation*) override {
    throw std::runtime_error("out of sockets");
  }
};

TEST_F(UpdateCheckTest, AnExceptionOfTheWorkerIsAFailedCheck) {
  ThrowingClient client;
  // The address is never contacted, as the client throws first. The exception must end inside the
  // fetch, with its text in Err.
  const UpdateListFetch fetch = FetchUpdateList(client, "http://127.0.0.1:1/updates.txt");
  EXPECT_FALSE(fetch.ok());
  EXPECT_NE(fetch.Err.find("out of sockets"), std::string::npos) << fetch.Err;
}

TEST_F(UpdateCheckTest, OnlyASuccessfulDownloadIsRecorded) {
  platform::Settings settings;
  UpdateListFetch failed;
  failed.Err = "http://x/updates.txt: the server answered 404";
  // A failed download stores no time, so it does not put off the next automatic check. This step
  // needs settings without an earlier check.
  EXPECT_EQ(ConcludeUpdateCheck(failed, settings, now).outcome, UpdateOutcome::CheckFailed);
  EXPECT_FALSE(storedCheck().has_value());

  UpdateListFetch same;
  same.Text = {"1.25", "d", "n"};
  // The time is stored although nothing is newer: what counts is that the list arrived.
  EXPECT_EQ(ConcludeUpdateCheck(same, settings, now).outcome, UpdateOutcome::UpToDate);
  EXPECT_EQ(storedCheck(), now);

  // Differs from `now`, so the last expectation shows that the second check replaced the stored
  // time.
  const TDateTime later{2025, 7, 9, 8};
  UpdateListFetch newer;
  newer.Text = {"1.3", "d", "n1", "n2"};
  const UpdateVerdict v = ConcludeUpdateCheck(newer, settings, later);
  EXPECT_EQ(v.outcome, UpdateOutcome::NewerVersion);
  EXPECT_EQ(v.version, "1.3");
  EXPECT_EQ(v.notes, (std::vector<std::string>{"n1", "n2"}));
  EXPECT_EQ(storedCheck(), later);
}

TEST_F(UpdateCheckTest, TheAutomaticCheckIsDueFiveWholeDaysAwayEitherWay) {
  platform::Settings settings;
  EXPECT_TRUE(UpdateCheckDue(settings, now));  // never checked
  struct Case {
    TDateTime last;
    bool due;
  };
  // Here the time of day counts and five whole days are enough: 25 June 14:05:01 is 4 days
  // 23:59:59 ago and not due, one second earlier is due. Times ahead are measured the same way, so
  // a stored time far in the future cannot hold back checks until it is reached.
  const Case cases[] = {
      {TDateTime{2025, 6, 26, 14, 5, 0}, false},   // 4 days ago
      {TDateTime{2025, 6, 25, 14, 5, 1}, false},   // a second short of 5 days
      {TDateTime{2025, 6, 25, 14, 5, 0}, true},    // 5 days ago
      {TDateTime{2025, 5, 1}, true},
      {TDateTime{2025, 7, 4, 14, 5, 0}, false},    // 4 days ahead
      {TDateTime{2025, 7, 5, 14, 5, 0}, true},     // 5 days ahead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DateTimeToDays(c.last));
    storeCheck(c.last);
    // A new object has to find the time in the store, not in anything `settings` may still hold.
    platform::Settings fresh;
    EXPECT_EQ(UpdateCheckDue(fresh, now), c.due);
  }
}

}  // namespace
}  // namespace zt::app::web
