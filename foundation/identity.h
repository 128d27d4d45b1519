#pragma once
// The program's identity: names, version, folder captions and the settings
// key, fixed at build time; and the hosts of the product's web site and
// feedback forms, which are settings.

#include <array>
#include <string>
#include <string_view>

namespace zt {

// The product name shown in interface texts.
inline constexpr std::string_view kProductTitle = "Zentavo";
// The product name used for identifiers, the settings key and the data folder.
inline constexpr std::string_view kProductName = "Zentavo";
inline constexpr std::string_view kCompanyName = "Orvane Software";
inline constexpr std::string_view kVersionText = "1.25";

// Captions of the folder browser's shortcuts 1 to 4 (index 0 to 3): videos,
// documents, pictures, music.
inline constexpr std::array<std::string_view, 4> kFolderCaptions = {"Видео", "Документы", "Изображения",
                                                                     "Музыка"};

// The program's settings key.
inline constexpr std::string_view kSettingsKey = "\\Software\\Orvane Software\\Zentavo";

// Values of the settings key that name the hosts, and their defaults.
inline constexpr std::string_view kWebSiteHostValue = "WebSiteHost";
inline constexpr std::string_view kFeedbackHostValue = "FeedbackHost";
inline constexpr std::string_view kDefaultWebSiteHost = "zentavo.example";
inline constexpr std::string_view kDefaultFeedbackHost = "forms.zentavo.example";

struct WebHosts {
  std::string site;      // the product's web site
  std::string feedback;  // the service of the feedback forms
};

// The hosts from the settings key; a value that is missing or is not a plain
// host name (letters, digits, "-" and "." with an optional ":port") gives
// its default, so a setting can never smuggle a path or credentials into an
// address.
WebHosts ReadWebHosts();

// Whether the text is a plain host name as described above.
bool IsPlainHostName(std::string_view host);

// The web site's name as dialogs show it: the host in capitals.
std::string WebSiteName(const WebHosts& hosts);

}  // namespace zt
