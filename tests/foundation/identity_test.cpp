#include "foundation/identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace zt {
namespace {

void storeHosts(const std::string& site, const std::string& feedback) {
  platform::Settings s;
  ASSERT_TRUE(s.openKey(std::string(kSettingsKey), true));
  s.writeString(std::string(kWebSiteHostValue), site);
  s.writeString(std::string(kFeedbackHostValue), feedback);
  ASSERT_TRUE(s.closeKey().ok());
}

TEST(Identity, HostsDefaultWithoutSettings) {
  const WebHosts h = ReadWebHosts();
  EXPECT_EQ(h.site, kDefaultWebSiteHost);
  EXPECT_EQ(h.feedback, kDefaultFeedbackHost);
  EXPECT_EQ(WebSiteName(h), "ZENTAVO.EXAMPLE");
}

TEST(Identity, HostsComeFromTheSettingsKey) {
  storeHosts("Mirror.Example.org:8080", "feedback.example.net");
  const WebHosts h = ReadWebHosts();
  EXPECT_EQ(h.site, "Mirror.Example.org:8080");
  EXPECT_EQ(h.feedback, "feedback.example.net");
  EXPECT_EQ(WebSiteName(h), "MIRROR.EXAMPLE.ORG");
}

TEST(Identity, OnlyPlainHostNamesAreTaken) {
  struct Case {
    std::string host;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"zentavo.example", true},
      {"localhost:8000", true},
      {"10.0.0.1", true},
      {"", false},
      {"evil.example/path", false},
      {"user:pass@evil.example", false},
      {"http://zentavo.example", false},
      {"zentavo.example:", false},
      {"zentavo.example:0", false},
      {"zentavo.example:65536", false},
      {"zentavo.example:80a", false},
      {"zen tavo.example", false},
      {"-zentavo.example", false},
      {"zentavo..example", false},
      {"зентаво.example", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(IsPlainHostName(c.host), c.plain);
  }
  storeHosts("evil.example/phish?", "");
  const WebHosts h = ReadWebHosts();
  EXPECT_EQ(h.site, kDefaultWebSiteHost);
  EXPECT_EQ(h.feedback, kDefaultFeedbackHost);
}

}  // namespace
}  // namespace zt
