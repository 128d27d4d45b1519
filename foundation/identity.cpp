#include "foundation/identity.h"

#include "platform/settings/settings.h"

namespace zt {
namespace {

bool isHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

}  // namespace

bool IsPlainHostName(std::string_view host) {
  const std::size_t colon = host.find(':');
  const std::string_view name = host.substr(0, colon);
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-' || name.back() == '-') {
    return false;
  }
  for (char c : name) {
    if (!isHostCharacter(c)) return false;
  }
  if (name.find("..") != std::string_view::npos) return false;
  if (colon == std::string_view::npos) return true;
  const std::string_view port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

WebHosts ReadWebHosts() {
  WebHosts hosts{std::string(kDefaultWebSiteHost), std::string(kDefaultFeedbackHost)};
  platform::Settings settings;
  if (!settings.openKey(std::string(kSettingsKey), false)) return hosts;
  const auto take = [&](std::string_view name, std::string& target) {
    if (const auto v = settings.readString(std::string(name)); v && IsPlainHostName(*v)) target = *v;
  };
  take(kWebSiteHostValue, hosts.site);
  take(kFeedbackHostValue, hosts.feedback);
  take(kVideoFeedHostValue, hosts.videoFeed);
  take(kVideoWebHostValue, hosts.videoWeb);
  take(kVideoShortLinkHostValue, hosts.videoShortLink);
  if (const auto scheme = settings.readString(std::string(kWebSiteSchemeValue)); scheme && scheme->size() == 4) {
    std::string lower = *scheme;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "http") hosts.siteScheme = lower;
  }
  return hosts;
}

std::string WebSiteAddress(const WebHosts& hosts) { return hosts.siteScheme + "://" + hosts.site; }

std::string WebSiteName(const WebHosts& hosts) {
  std::string name = hosts.site.substr(0, hosts.site.find(':'));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

}  // namespace zt
