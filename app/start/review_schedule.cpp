/*
 * Decides whether a review prompt is due, shows it and stores the outcome. ReviewDue reads the
 * stored values and may write to them, ShowReviewIfDue runs the prompt between two separate
 * openings of the settings, and RecordReview moves the date that the next count starts from. The
 * overload without a prompt argument supplies the real window.
 */
#include "app/start/review_schedule.h"

#include <QApplication>

#include <memory>

#include "app/main/app_context.h"
#include "app/main/main_form.h"
#include "app/start/form_review.h"
#include "foundation/date_time.h"
#include "foundation/form_placement.h"
#include "foundation/identity.h"
#include "platform/settings/settings.h"

namespace zt::app {

std::string ReviewFormUrl(const WebHosts& hosts) { return hosts.siteScheme + "://" + hosts.feedback + "/review"; }

std::string ProposalFormUrl(const WebHosts& hosts) { return hosts.siteScheme + "://" + hosts.feedback + "/proposal"; }

bool ReviewDue(platform::Settings& settings, const TDateTime& now) {
  if (settings.valueExists(kReviewNoShowValue)) return false;
  const std::optional<TDateTime> last = ReadSettingsDateTime(settings, kLastReviewDateValue);
  if (!last) {
    // The first start (or a date that cannot be read): the count starts now.
    WriteSettingsDateTime(settings, kLastReviewDateValue, now);
    return false;
  }
  // Counted from the first start until a prompt is recorded, then from that prompt. Noted on day
  // 0, day 4 gives false and day 5 gives true; after a prompt recorded on day 5, day 25 is the
  // next.
  const std::int64_t days = WholeDaysBetween(*last, now);
  if (!settings.valueExists(kReviewShow5DaysValue)) {
    if (days < kFirstReviewDays) return false;
    // Set before the window opens. If RecordReview then never runs, the date stays that of the
    // first start and the 20 day limit applies to it.
    settings.writeBool(kReviewShow5DaysValue, true);
    return true;
  }
  return days >= kLaterReviewDays;
}

void RecordReview(platform::Settings& settings, const TDateTime& now, bool noMore) {
  if (noMore) settings.writeBool(kReviewNoShowValue, true);
  WriteSettingsDateTime(settings, kLastReviewDateValue, now);
}

bool ShowReviewIfDue(AppContext& context, const std::function<bool()>& prompt) {
  try {
    bool due = false;
    {
      // Closed before the window shows, so that what was noted is kept
      // whatever happens while it is open.
      auto settings = context.settings();
      if (!OpenSettingsKey(settings.get())) return false;
      due = ReviewDue(*settings, context.Now());
    }
    if (!due) return false;
    const bool noMore = prompt();
    // Opened afresh, and the time is read again, so the next count runs from the closing of the
    // window. If the key fails to open here the result is still true, since the prompt was shown.
    auto settings = context.settings();
    if (OpenSettingsKey(settings.get())) RecordReview(*settings, context.Now(), noMore);
    return true;
  } catch (...) {
    return false;
  }
}

bool ShowReviewIfDue(AppContext& context) {
  return ShowReviewIfDue(context, [&context] {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) owner = context.mainForm;
    TFormReview form(context, ReadWebHosts(), owner);
    form.exec();
    return form.NoMore();
  });
}

}  // namespace zt::app
