#pragma once
// Number and date texts written on the chart and into the report.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix::chart {

// "0.00": two decimals, halves to even; a negative zero is written "0.00".
std::string fixed2(double value);
// "0": whole number, halves to even.
std::string fixed0(double value);
// Shortest general form without exponent ("0.3", "-1", "125", "12000000").
std::string generalText(double value);
// A report figure: rounded to 2 decimals (halves to even), then in its shortest
// decimal form without trailing zeros ("27.5", "10", "-3.33").
std::string figureText(double value);

// The calendar day of a date cell: the text up to the first blank, as any source writes it.
std::optional<std::chrono::sys_days> cellDay(std::string_view dateText);

// "yyyy/mm/dd".
std::string formatYearMonthDay(std::chrono::sys_days day);
// "M/D" without leading zeros (12/3).
std::string formatMonthSlashDay(std::chrono::sys_days day);
// "Jan" .. "Dec".
std::string_view shortMonthName(unsigned month);

unsigned monthOf(std::chrono::sys_days day);
unsigned dayOfMonth(std::chrono::sys_days day);
int yearOf(std::chrono::sys_days day);
// Sunday = 1 .. Saturday = 7.
int weekdayOf(std::chrono::sys_days day);

}  // namespace tavrix::chart
