#pragma once
// Dates of price files, read strictly: the whole field is a date or it is not
// one. Numeric dates such as 02/03/2020 are ambiguous on their own; the file
// decides their order once for all its lines (see PriceFile).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// Which part of an ambiguous numeric date is the day.
enum class DateOrder {
    Auto,        // decided by the file: dots mean day first, else a part above 12
    DayFirst,    // dd/mm/yyyy (dmy)
    MonthFirst,  // mm/dd/yyyy (mdy)
    YearFirst,   // yy/mm/dd (ymd)
};

// "dmy", "mdy", "ymd" (any case); nullopt for anything else.
std::optional<DateOrder> parseDateOrder(std::string_view text);
const char* dateOrderName(DateOrder order);  // "dmy", "mdy", "ymd", "auto"

// One date field as read before the file's order is known.
struct DateField {
    enum class Kind { None, Day, Numeric } kind = Kind::None;
    std::chrono::sys_days day{};  // Kind::Day: a form that is not ambiguous
    // Kind::Numeric: the parts "a/b/c" as written; c is the year unless the
    // order is YearFirst; dotted when the separator was ".".
    int a = 0, b = 0, c = 0;
    bool shortYear = false;  // c had two digits
    bool dotted = false;
};

// ISO dates (2020-08-31, 2020/08/31, with a time part "T16:00:00Z" or
// " 00:00:00-05:00"), 20200831, "Aug 31, 2020", "August 31 2020",
// "31-Aug-20", "31 Aug 2020", and numeric dates with "/", "." or "-" (two
// digits or four for the year), each optionally followed by a time of day.
DateField readDateField(std::string_view text);

// The day of a numeric date in the given order (Auto reads month first);
// nullopt when it is no valid day in that order.
std::optional<std::chrono::sys_days> numericDay(const DateField& field, DateOrder order);

// The order a numeric date decides on its own: DayFirst for dots or a first
// part above 12, MonthFirst for a second part above 12, else Auto.
DateOrder orderShownBy(const DateField& field);

// "2020-08-31".
std::string isoDate(std::chrono::sys_days day);

}  // namespace tavrix
