/*
 * Formats numbers and dates for the chart. fixed2 and fixed0 round halves to even with
 * roundHalfEven before printing. generalText and figureText use to_chars in shortest fixed form.
 * The date helpers split std::chrono days into year, month, day and weekday.
 */
#include "chart/chart_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "quotes/number_text.h"
#include "quotes/source_date.h"

namespace tavrix::chart {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// -0.0 compares equal to 0.0, so any zero comes back as positive zero and all other values pass
// unchanged.
double noNegativeZero(double v) { return v == 0.0 ? 0.0 : v; }

}  // namespace

std::string fixed2(double value) {
    char buf[64];
    // Example: 0.125 rounds to 0.12 before printing, and -0.001 rounds to a negative zero that
    // prints "0.00".
    std::snprintf(buf, sizeof buf, "%.2f", noNegativeZero(roundHalfEven(value, 2)));
    return buf;
}

std::string fixed0(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", noNegativeZero(roundHalfEven(value, 0)));
    return buf;
}

std::string generalText(double value) {
    // Single precision is what the chart computes in, so "0.3" stays "0.3".
    float f = static_cast<float>(noNegativeZero(value));
    // NaN and infinity print "0", as do doubles too large for a float, which become infinity in
    // the cast.
    if (!std::isfinite(f)) return "0";
    char buf[96];
    // Without a precision, to_chars gives the shortest form that reads back to the same float, so
    // 0.3f prints "0.3".
    auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::string figureText(double value) {
    double r = noNegativeZero(roundHalfEven(value, 2));
    char buf[96];
    // Example: 27.499 rounds to 27.5 and prints "27.5"; 10.0 prints "10" with no trailing zeros.
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

std::optional<sys_days> cellDay(std::string_view dateText) {
    std::size_t blank = dateText.find(' ');
    // Only the text before the first blank is parsed, so a time after the date is ignored.
    return parseSourceDate(blank == std::string_view::npos ? dateText : dateText.substr(0, blank));
}

std::string formatYearMonthDay(sys_days day) {
    year_month_day ymd{day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02u/%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return buf;
}

std::string formatMonthSlashDay(sys_days day) {
    year_month_day ymd{day};
    return std::to_string(static_cast<unsigned>(ymd.month())) + "/" + std::to_string(static_cast<unsigned>(ymd.day()));
}

std::string_view shortMonthName(unsigned month) {
    static constexpr std::array<std::string_view, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1..12 gives an empty view.
    return month >= 1 && month <= 12 ? kNames[month - 1] : std::string_view();
}

unsigned monthOf(sys_days day) { return static_cast<unsigned>(year_month_day{day}.month()); }
unsigned dayOfMonth(sys_days day) { return static_cast<unsigned>(year_month_day{day}.day()); }
int yearOf(sys_days day) { return static_cast<int>(year_month_day{day}.year()); }
// c_encoding counts Sunday 0 to Saturday 6; adding 1 gives Sunday 1 to Saturday 7.
int weekdayOf(sys_days day) { return static_cast<int>(std::chrono::weekday{day}.c_encoding()) + 1; }

}  // namespace tavrix::chart
