/*
 * Date helpers for the data service. Dates are built and checked through std::chrono, and day
 * arithmetic goes through counts of days since 1970-01-01. Parsing reads runs of digits with
 * readNumber and validates the result with makeDate. Formatting writes fixed patterns with
 * snprintf.
 */
#include "dataserver/calendar.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace tavrix::dataserver {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int yearOf(Date d) { return static_cast<int>(d.year()); }
unsigned monthOf(Date d) { return static_cast<unsigned>(d.month()); }
unsigned dayOf(Date d) { return static_cast<unsigned>(d.day()); }

// Reads an unsigned number of 1..maxDigits digits at text[pos]; advances pos.
std::optional<int> readNumber(const std::string& text, std::size_t& pos, std::size_t maxDigits) {
    std::size_t start = pos;
    int value = 0;
    // Stops after maxDigits, so "20240" read with 4 yields 2024 and leaves pos at the final '0'.
    // At most four digits keep the value within int.
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == start) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Date> makeDate(int year, int month, int day) {
    // Checked first because the chrono month and day take unsigned values. ok() then rejects dates
    // such as February 29 of 2023 or April 31.
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    Date d{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
           std::chrono::day{static_cast<unsigned>(day)}};
    if (!d.ok()) return std::nullopt;
    return d;
}

int daysSinceEpoch(Date date) { return std::chrono::sys_days{date}.time_since_epoch().count(); }

Date dateFromDays(int days) { return Date{std::chrono::sys_days{std::chrono::days{days}}}; }

bool isWeekday(Date date) {
    std::chrono::weekday w{std::chrono::sys_days{date}};
    return w != std::chrono::Saturday && w != std::chrono::Sunday;
}

Date localToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is POSIX. Its fields always form a real date, so dereferencing makeDate's result
    // is sound.
    localtime_r(&now, &local);
    return *makeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Date tradingDayAtOrBefore(Date date) {
    int days = daysSinceEpoch(date);
    while (!isWeekday(dateFromDays(days))) --days;
    return dateFromDays(days);
}

std::optional<Date> parseCsvDate(const std::string& text) {
    std::size_t pos = 0;
    auto first = readNumber(text, pos, 4);
    if (!first || pos >= text.size()) return std::nullopt;
    char sep = text[pos];
    // The ISO form is chosen only when exactly four digits come before the '-'. In "2024-03-05",
    // first is 2024 and pos is 4.
    if (sep == '-' && pos == 4) {  // yyyy-mm-dd
        ++pos;
        auto month = readNumber(text, pos, 2);
        if (!month || pos >= text.size() || text[pos] != '-') return std::nullopt;
        ++pos;
        auto day = readNumber(text, pos, 2);
        // The day must end the text, so trailing characters reject the date.
        if (!day || pos != text.size()) return std::nullopt;
        return makeDate(*first, *month, *day);
    }
    // One or two digits before '/' select the month-first form. Here the first number is the
    // month.
    if (sep == '/' && pos <= 2) {  // m/d/yyyy
        ++pos;
        auto day = readNumber(text, pos, 2);
        if (!day || pos >= text.size() || text[pos] != '/') return std::nullopt;
        ++pos;
        std::size_t yearStart = pos;
        auto year = readNumber(text, pos, 4);
        // The year must have exactly four digits, so "3/5/24" is rejected.
        if (!year || pos != text.size() || pos - yearStart != 4) return std::nullopt;
        return makeDate(*year, *first, *day);
    }
    return std::nullopt;
}

std::string formatDayMonYY(Date date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u-%s-%02d", dayOf(date), kMonthNames[monthOf(date) - 1],
                  ((yearOf(date) % 100) + 100) % 100);
    return buf;
}

std::string formatMdyyyy(Date date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u/%u/%04d", monthOf(date), dayOf(date), yearOf(date));
    return buf;
}

std::string formatMmDdYyyy(Date date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", monthOf(date), dayOf(date), yearOf(date));
    return buf;
}

std::string formatYyMmDd(Date date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d%02u%02u", ((yearOf(date) % 100) + 100) % 100, monthOf(date), dayOf(date));
    return buf;
}

std::string formatIso(Date date) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", yearOf(date), monthOf(date), dayOf(date));
    return buf;
}

}  // namespace tavrix::dataserver
