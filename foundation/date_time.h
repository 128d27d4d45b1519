#pragma once
// Dates and times of day (TDateTime, the calendar form the documents store)
// counted and compared: as days since 30 December 1899 with the time of
// day as the fraction (the form the settings store keeps a date-time in),
// from the system clock in local time, and as whole days between two of
// them. Only dates of the years 1 to 9999 are valid; the time of day is
// taken to the millisecond.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/project_file.h"

namespace zt {
namespace platform {
class Settings;
}

// Days since 30 December 1899 at midnight plus the time of day as a
// fraction of a day (6 January 1900 at noon is 7.5; dates before the zero
// count down: 29 December 1899 at noon is -0.5).
double DateTimeToDays(const TDateTime& value);
// The date-time of a day count; nothing for a count that is not finite or
// lies outside the years 1 to 9999.
std::optional<TDateTime> DaysToDateTime(double days);

// The system clock's time in the local time zone.
TDateTime LocalDateTime(std::chrono::system_clock::time_point when);
// The same date at midnight.
TDateTime DateOf(const TDateTime& value);

// The whole days between two date-times, without sign: the full 24-hour
// spans that fit between them (from 1 May 23:00 to 3 May 22:59 is 1).
std::int64_t WholeDaysBetween(const TDateTime& a, const TDateTime& b);

// A date-time value of the open key of the settings store, kept as its day
// count; nothing when missing or not a valid date-time.
std::optional<TDateTime> ReadSettingsDateTime(const platform::Settings& settings, const std::string& name);
void WriteSettingsDateTime(platform::Settings& settings, const std::string& name, const TDateTime& value);

}  // namespace zt
