#pragma once
// The program's identity: names, version, folder captions and the settings
// key, fixed at build time; and the addresses the program reaches on the
// web (the product's web site and its scheme, the feedback forms, the video
// service's data feeds, watch pages and short links), which are settings.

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
inline constexpr std::string_view kVideoFeedHostValue = "VideoFeedHost";
inline constexpr std::string_view kVideoWebHostValue = "VideoWebHost";
inline constexpr std::string_view kVideoShortLinkHostValue = "VideoShortLinkHost";
inline constexpr std::string_view kDefaultWebSiteHost = "zentavo.example";
inline constexpr std::string_view kDefaultFeedbackHost = "forms.zentavo.example";
inline constexpr std::string_view kDefaultVideoFeedHost = "feeds.video.example";
inline constexpr std::string_view kDefaultVideoWebHost = "www.video.example";
inline constexpr std::string_view kDefaultVideoShortLinkHost = "short.video.example";
// The scheme of the product's web site: "https" or "http".
inline constexpr std::string_view kWebSiteSchemeValue = "WebSiteScheme";
inline constexpr std::string_view kDefaultWebSiteScheme = "https";

// Pages of the product's site, after its address.
inline constexpr char kTutorialPagePath[] = "/tutorial.php";
inline constexpr char kSupportPagePath[] = "/support.php";

struct WebHosts {
  std::string site;                                                 // the product's web site
  std::string feedback;                                             // the service of the feedback forms
  std::string siteScheme = std::string(kDefaultWebSiteScheme);      // "https" or "http"
  std::string videoFeed = std::string(kDefaultVideoFeedHost);       // the video service's data feeds
  std::string videoWeb = std::string(kDefaultVideoWebHost);         // its watch pages
  std::string videoShortLink = std::string(kDefaultVideoShortLinkHost);  // its short links
};

// The hosts from the settings key; a value that is missing or is not a plain
// host name (letters, digits, "-" and "." with an optional ":port") gives
// its default, so a setting can never smuggle a path or credentials into an
// address. The scheme is "http" when the setting says so in any letter
// case, else "https".
WebHosts ReadWebHosts();

// The product's web site as an address without a final "/":
// "<scheme>://<site host>".
std::string WebSiteAddress(const WebHosts& hosts);

// Whether the text is a plain host name as described above.
bool IsPlainHostName(std::string_view host);

// The web site's name as dialogs show it: the host in capitals.
std::string WebSiteName(const WebHosts& hosts);

}  // namespace zt
