#include "foundation/date_time.h"

#include <time.h>

#include <cmath>

#include "platform/settings/settings.h"

namespace zt {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

constexpr std::int64_t kMsPerDay = 86'400'000;
const sys_days kZeroDay = sys_days{year{1899} / month{12} / day{30}};

std::int64_t dayNumber(const TDateTime& value) {
  const sys_days d{year{value.Year} / month{unsigned(value.Month)} / day{unsigned(value.Day)}};
  return (d - kZeroDay).count();
}

std::int64_t msOfDay(const TDateTime& value) {
  return ((std::int64_t(value.Hour) * 60 + value.Minute) * 60 + value.Second) * 1000 + value.Millisecond;
}

std::int64_t totalMs(const TDateTime& value) { return dayNumber(value) * kMsPerDay + msOfDay(value); }

TDateTime fromTotalMs(std::int64_t ms) {
  std::int64_t days = ms / kMsPerDay;
  std::int64_t rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  const year_month_day ymd{kZeroDay + std::chrono::days{days}};
  TDateTime t;
  t.Year = int(ymd.year());
  t.Month = int(unsigned(ymd.month()));
  t.Day = int(unsigned(ymd.day()));
  t.Hour = int(rest / 3'600'000);
  t.Minute = int(rest / 60'000 % 60);
  t.Second = int(rest / 1000 % 60);
  t.Millisecond = int(rest % 1000);
  return t;
}

}  // namespace

double DateTimeToDays(const TDateTime& value) { return double(totalMs(value)) / double(kMsPerDay); }

std::optional<TDateTime> DaysToDateTime(double days) {
  // The first and last instants of the years 1 to 9999.
  const double first = double(dayNumber(TDateTime{1, 1, 1}));
  const double last = double(dayNumber(TDateTime{9999, 12, 31})) + 1;
  if (!std::isfinite(days) || days < first || days >= last) return std::nullopt;
  const TDateTime t = fromTotalMs(std::llround(days * double(kMsPerDay)));
  if (!IsValidDate(t.Year, t.Month, t.Day)) return std::nullopt;
  return t;
}

TDateTime LocalDateTime(std::chrono::system_clock::time_point when) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  time_t seconds = time_t(ms / 1000);
  int millisecond = int(ms % 1000);
  if (millisecond < 0) {
    millisecond += 1000;
    --seconds;
  }
  struct tm tm{};
  if (::localtime_r(&seconds, &tm) == nullptr) return TDateTime{};
  return TDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millisecond};
}

TDateTime DateOf(const TDateTime& value) { return TDateTime{value.Year, value.Month, value.Day}; }

std::int64_t WholeDaysBetween(const TDateTime& a, const TDateTime& b) {
  const std::int64_t span = totalMs(a) - totalMs(b);
  return (span < 0 ? -span : span) / kMsPerDay;
}

std::optional<TDateTime> ReadSettingsDateTime(const platform::Settings& settings, const std::string& name) {
  const std::optional<double> days = settings.readFloat(name);
  if (!days) return std::nullopt;
  return DaysToDateTime(*days);
}

void WriteSettingsDateTime(platform::Settings& settings, const std::string& name, const TDateTime& value) {
  settings.writeFloat(name, DateTimeToDays(value));
}

}  // namespace zt
