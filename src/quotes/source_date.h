#pragma once
// Calendar dates as data sources write them: "10-Dec-04", "12/10/2004",
// "12/10/04", "2004-12-10", "20041210", "Dec 10, 2004", "10 Dec 2004", ...
// A time after the date ("12/10/04 09:35", " ( RT )") is ignored.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// The calendar day of a source date text; nullopt when it is not a valid date.
std::optional<std::chrono::sys_days> parseSourceDate(std::string_view text);

// A calendar day from a local time record.
std::chrono::sys_days calendarDay(const std::tm& local);
// The day of a year, month and day of month; nullopt when there is no such day.
std::optional<std::chrono::sys_days> calendarDay(int year, int month, int day);

// "dd-mmm-yy" (10-Dec-04).
std::string formatDayMonYear(std::chrono::sys_days day);
// "mm/dd/yy" (12/10/04).
std::string formatMonthDayYear(std::chrono::sys_days day);

}  // namespace tavrix
