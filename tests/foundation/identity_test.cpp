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

void storeValue(std::string_view name, const std::string& value) {
  platform::Settings s;
  ASSERT_TRUE(s.openKey(std::string(kSettingsKey), true));
  s.writeString(std::string(name), value);
  ASSERT_TRUE(s.closeKey().ok());
}

TEST(Identity, HostsDefaultWithoutSettings) {
  const WebHosts h = ReadWebHosts();
  EXPECT_EQ(h.site, kDefaultWebSiteHost);
  EXPECT_EQ(h.feedback, kDefaultFeedbackHost);
  EXPECT_EQ(h.videoFeed, kDefaultVideoFeedHost);
  EXPECT_EQ(h.videoWeb, kDefaultVideoWebHost);
  EXPECT_EQ(h.videoShortLink, kDefaultVideoShortLinkHost);
  EXPECT_EQ(WebSiteName(h), "ZENTAVO.EXAMPLE");
  EXPECT_EQ(WebSiteAddress(h), "https://zentavo.example");
}

TEST(Identity, TheVideoServiceHostsAreSettingsToo) {
  storeValue(kVideoFeedHostValue, "127.0.0.1:4242");
  storeValue(kVideoWebHostValue, "watch.example:8080");
  storeValue(kVideoShortLinkHostValue, "sh.example/evil");
  const WebHosts h = ReadWebHosts();
  EXPECT_EQ(h.videoFeed, "127.0.0.1:4242");
  EXPECT_EQ(h.videoWeb, "watch.example:8080");
  EXPECT_EQ(h.videoShortLink, kDefaultVideoShortLinkHost);
}

TEST(Identity, TheSiteSchemeIsHttpsUnlessHttpIsAsked) {
  const std::pair<std::string, std::string> cases[] = {
      {"http", "http"}, {"HTTP", "http"}, {"https", "https"}, {"ftp", "https"}, {"", "https"}, {"http:", "https"},
  };
  storeValue(kWebSiteHostValue, "127.0.0.1:8000");
  for (const auto& [stored, scheme] : cases) {
    SCOPED_TRACE(stored);
    storeValue(kWebSiteSchemeValue, stored);
    const WebHosts h = ReadWebHosts();
    EXPECT_EQ(h.siteScheme, scheme);
    EXPECT_EQ(WebSiteAddress(h), scheme + "://127.0.0.1:8000");
  }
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
