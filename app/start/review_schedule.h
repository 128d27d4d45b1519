#pragma once
// When the program asks for a review. The first start only notes its date
// (LastReviewDate); the first prompt comes on a start 5 or more whole days
// after that (and ReviewShow5Days is then set), later ones 20 or more whole
// days after the previous prompt. Once the user ticks "Не показывать это
// окно" (ReviewNoShow) there is none again. Day counts are whole days
// without sign, so a clock set back counts as well as one going forward.
//
// A failure of the settings store or of the window is swallowed and counts
// as no prompt.

#include <functional>
#include <string>

namespace zt {
struct TDateTime;
struct WebHosts;
namespace platform {
class Settings;
}
}  // namespace zt

namespace zt::app {

class AppContext;

inline constexpr char kReviewNoShowValue[] = "ReviewNoShow";
inline constexpr char kLastReviewDateValue[] = "LastReviewDate";
inline constexpr char kReviewShow5DaysValue[] = "ReviewShow5Days";
inline constexpr int kFirstReviewDays = 5;
inline constexpr int kLaterReviewDays = 20;

// The outside forms for a review and for proposing a function, on the
// feedback host.
std::string ReviewFormUrl(const WebHosts& hosts);
std::string ProposalFormUrl(const WebHosts& hosts);

// With the settings key open: whether a prompt is due now. Notes the first
// start and, when the first prompt becomes due, ReviewShow5Days.
bool ReviewDue(platform::Settings& settings, const TDateTime& now);
// After a prompt: ReviewNoShow when the user asked for no more, and
// LastReviewDate := now in any case.
void RecordReview(platform::Settings& settings, const TDateTime& now, bool noMore);

// The schedule with its prompt: `prompt` shows the window and answers
// whether "Не показывать это окно" was ticked. True when it was shown.
bool ShowReviewIfDue(AppContext& context, const std::function<bool()>& prompt);
// The same with the program's own window, TFormReview, owned by the active
// window.
bool ShowReviewIfDue(AppContext& context);

}  // namespace zt::app
