/*
 * Downloads the update list, records when that last worked, and decides whether an automatic check
 * is due. FetchUpdateList hands over either lines or an error, and ConcludeUpdateCheck turns that
 * into a verdict. The time it stores is what UpdateCheckDue later reads, so both must use the same
 * key and value name.
 */
#include "app/web/core/update_check.h"

#include <exception>

#include "foundation/date_time.h"
#include "platform/http/http_url.h"
#include "platform/settings/settings.h"

namespace zt::app::web {
namespace {

std::string siteUrl(const WebHosts& hosts, const char* path) {
  std::string url;
  // An address that cannot be built becomes an empty string, which FetchUpdateList reports as a
  // missing address.
  if (!platform::makeHttpUrl(hosts.siteScheme, hosts.site, path, "", url).ok()) url.clear();
  return url;
}

}  // namespace

platform::HttpLimits UpdateListLimits() {
  platform::HttpLimits limits;
  limits.connectTimeout = std::chrono::seconds(10);
  limits.totalTimeout = std::chrono::seconds(30);
  limits.maxBytes = 1024 * 1024;
  limits.maxRedirects = 0;
  return limits;
}

std::string UpdateListUrl(const WebHosts& hosts) { return siteUrl(hosts, kUpdateListPath); }
std::string DownloadPageUrl(const WebHosts& hosts) { return siteUrl(hosts, kDownloadPagePath); }

UpdateListFetch FetchUpdateList(platform::HttpClient& http, const std::string& url,
                                const platform::HttpLimits& limits, platform::HttpCancellation* cancel) noexcept {
  UpdateListFetch fetch;
  try {
    if (url.empty()) {
      fetch.Err = "no address for the update list";
      return fetch;
    }
    std::string body;
    if (const platform::Status s = http.get(url, limits, body, nullptr, cancel); !s.ok()) {
      fetch.Err = s.message;
      return fetch;
    }
    // No value means the byte-order mark is missing; a body of just the mark decodes to zero lines
    // and gets its own message.
    std::optional<std::vector<std::string>> lines = DecodeUpdateList(body);
    if (!lines) {
      fetch.Err = url + ": the answer is no update list (it does not start with the UTF-16 byte-order mark)";
    } else if (lines->empty()) {
      fetch.Err = url + ": the update list is empty";
    } else {
      fetch.Text = std::move(*lines);
    }
  } catch (const std::exception& e) {
    // The function is noexcept, so an exception leaving it would end the program; it becomes an
    // Err text instead, with no lines beside it.
    fetch.Text.clear();
    fetch.Err = std::string("the update check failed: ") + e.what();
  } catch (...) {
    fetch.Text.clear();
    fetch.Err = "the update check failed";
  }
  return fetch;
}

UpdateVerdict ConcludeUpdateCheck(const UpdateListFetch& fetch, platform::Settings& settings, const TDateTime& now,
                                  std::string_view programVersion) {
  // Returns before the time is stored, so a failed download does not postpone the next automatic
  // check.
  if (!fetch.ok()) return UpdateVerdict{};
  if (settings.openKey(std::string(kSettingsKey), true)) {
    WriteSettingsDateTime(settings, kCheckUpdatesValue, now);
    (void)settings.closeKey().ok();  // as the registry's failures, ignored
  }
  return JudgeUpdateList(fetch.Text, programVersion);
}

bool UpdateCheckDue(platform::Settings& settings, const TDateTime& now) {
  if (!settings.openKey(std::string(kSettingsKey), false)) return true;
  const std::optional<TDateTime> last = ReadSettingsDateTime(settings, kCheckUpdatesValue);
  // No stored time means due; 4 whole days do not, 5 do.
  return !last || WholeDaysBetween(*last, now) >= kUpdateCheckIntervalDays;
}

}  // namespace zt::app::web
