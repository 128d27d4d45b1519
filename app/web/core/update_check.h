#pragma once
// The update check without its window: the download of the update list
// (the worker's part), the conclusion drawn on the UI thread (which records
// a successful download), and the schedule of the automatic check.
//
// The list is "/updates.txt" at the root of the product's web site, fetched
// with no redirect followed and at most 1 MiB. The settings value
// CheckUpdates (the settings store's date-time form) holds the time of the
// last successful download; the automatic check runs when it is missing or
// is 5 or more whole days away from now, before or after.

#include <string>
#include <vector>

#include "app/web/core/update_list.h"
#include "foundation/identity.h"
#include "foundation/project_file.h"
#include "platform/http/http_client.h"

namespace zt::platform {
class Settings;
}

namespace zt::app::web {

inline constexpr char kUpdateListPath[] = "/updates.txt";
inline constexpr char kDownloadPagePath[] = "/download.php";
inline constexpr char kCheckUpdatesValue[] = "CheckUpdates";
inline constexpr int kUpdateCheckIntervalDays = 5;

// Time-outs of 10 s to connect and 30 s in all, 1 MiB, no redirect.
platform::HttpLimits UpdateListLimits();

// The addresses on the product's web site; empty for hosts no address can
// be made of.
std::string UpdateListUrl(const WebHosts& hosts);
std::string DownloadPageUrl(const WebHosts& hosts);

// What the worker hands over: the list's lines, or why there are none.
struct UpdateListFetch {
  std::vector<std::string> Text;  // the decoded lines
  std::string Err;                // the failure, empty when the list came
  bool ok() const { return Err.empty() && !Text.empty(); }
};

// Downloads and decodes the list. Never throws: every failure (the
// network's, a body that is no update list, an exception) is in Err.
UpdateListFetch FetchUpdateList(platform::HttpClient& http, const std::string& url,
                                const platform::HttpLimits& limits = UpdateListLimits(),
                                platform::HttpCancellation* cancel = nullptr) noexcept;

// The result of a check on the UI thread: after a successful download,
// CheckUpdates := now (a failure to write it is ignored); then the verdict
// of the list against the program's version.
UpdateVerdict ConcludeUpdateCheck(const UpdateListFetch& fetch, platform::Settings& settings, const TDateTime& now,
                                  std::string_view programVersion = kVersionText);

// Whether the automatic check is due now.
bool UpdateCheckDue(platform::Settings& settings, const TDateTime& now);

}  // namespace zt::app::web
