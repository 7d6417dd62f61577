/*
 * Reads the date texts of price files. readDateField turns eight plain digits, year-first numeric
 * dates and dates with English month names (each with an optional time of day) into a Day. Other
 * numeric dates are kept as a Numeric field holding their three numbers. numericDay resolves such
 * a field once a DateOrder is known, and orderShownBy can infer that order from one field. Years
 * outside 1800..2200 give no day, and isoDate writes a day back as YYYY-MM-DD.
 */
#include "quotes/price_date.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/text_util.h"
#include "quotes/source_date.h"

namespace tavrix {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"january",   "february", "march",    "april",
                                                          "may",       "june",     "july",     "august",
                                                          "september", "october",  "november", "december"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A month's number from its English name, its three-letter abbreviation or
// "Sept"; 0 for anything else.
int monthNumber(std::string_view name) {
    const std::string n = text::lower(name);
    if (n.size() < 3) return 0;
    for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
        const std::string_view full = kMonthNames[m];
        // m == 8 is September, the only month with a four-letter form; "sep" already matches
        // through the three-letter rule.
        if (n == full || n == full.substr(0, 3) || (m == 8 && n == "sept")) return static_cast<int>(m) + 1;
    }
    return 0;
}

int numberOf(std::string_view digits) {
    int v = 0;
    // Every call here passes only digit characters, at most eight, so the value needs no sign and
    // always fits an int.
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Two-digit years: 69..99 are 1900s, 00..68 are 2000s, as the source dates are.
int fullYear(int year, bool shortYear) { return shortYear ? year + (year >= 69 ? 1900 : 2000) : year; }

// Price files hold trading days of two centuries or so; other years are damaged dates.
std::optional<std::chrono::sys_days> makeDay(int y, int m, int d) {
    if (y < 1800 || y > 2200) return std::nullopt;
    return calendarDay(y, m, d);
}

// A time of day after a date: "T16:00:00", " 00:00:00-05:00", " 09:30", "Z"
// zones and fractions of seconds. The whole rest must be one.
bool isTimeOfDay(std::string_view rest) {
    // An empty rest is a bare date and is accepted.
    if (rest.empty()) return true;
    if (rest.front() != 'T' && rest.front() != ' ') return false;
    rest.remove_prefix(1);
    std::size_t i = 0;
    // digits(min, max) consumes at most max digits and succeeds when at least min were read: for
    // "9:30", digits(1, 2) takes only "9".
    auto digits = [&](std::size_t min, std::size_t max) {
        std::size_t n = 0;
        while (i < rest.size() && isDigit(rest[i]) && n < max) ++i, ++n;
        return n >= min;
    };
    // Hours take one or two digits and minutes exactly two, so " 9:30" passes and " 09:3" fails.
    if (!digits(1, 2) || i >= rest.size() || rest[i++] != ':' || !digits(2, 2)) return false;
    if (i < rest.size() && rest[i] == ':') {
        ++i;
        if (!digits(2, 2)) return false;
        if (i < rest.size() && rest[i] == '.') {
            ++i;
            if (!digits(1, 9)) return false;
        }
    }
    // A zone is either "Z" or an offset of two digits, an optional colon and two more digits, as
    // in "-05:00" or "+0530".
    if (i < rest.size() && rest[i] == 'Z') ++i;
    else if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) {
        ++i;
        if (!digits(2, 2)) return false;
        if (i < rest.size() && rest[i] == ':') ++i;
        if (!digits(2, 2)) return false;
    }
    // Anything left after the time refuses the whole date: " 09:30 PM" leaves " PM".
    return i == rest.size();
}

struct Token {
    std::string_view text;
    bool digits;
};

// The three parts of a date (digit runs or letter runs) and the first character
// of the two separators between them; false when the text has no three parts.
// The rest after the third part is left in `rest`.
struct Parts {
    std::array<Token, 3> token;
    std::array<char, 2> separator;
};

// Parts must be separated: in "31Aug2020" the first digit run ends at "A" with an empty separator,
// so the text is refused.
bool splitParts(std::string_view s, Parts& parts, std::string_view& rest) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < 3; ++n) {
        if (i >= s.size()) return false;
        const bool digits = isDigit(s[i]);
        if (!digits && !isLetter(s[i])) return false;
        const std::size_t start = i;
        while (i < s.size() && (digits ? isDigit(s[i]) : isLetter(s[i]))) ++i;
        parts.token[n] = {s.substr(start, i - start), digits};
        // No separator is read after the third part, so whatever follows it goes to rest for the
        // time-of-day test.
        if (n == 2) break;
        // One separator between parts: "-", "/", ".", a blank, or ", " / ". " after a day or month.
        const std::size_t sepStart = i;
        while (i < s.size() && (s[i] == '-' || s[i] == '/' || s[i] == '.' || s[i] == ' ' || s[i] == ',')) ++i;
        const std::string_view sep = s.substr(sepStart, i - sepStart);
        // A separator is one character or exactly ", " or ". ", as in "Aug 31, 2020";
        // "2020--08-31" is refused.
        if (sep.empty() || (sep.size() > 1 && sep != ", " && sep != ". ")) return false;
        parts.separator[n] = sep.front();
    }
    rest = s.substr(i);
    return true;
}

}  // namespace

std::optional<DateOrder> parseDateOrder(std::string_view text) {
    const std::string t = text::lower(text::trimView(text));
    if (t == "dmy") return DateOrder::DayFirst;
    if (t == "mdy") return DateOrder::MonthFirst;
    if (t == "ymd") return DateOrder::YearFirst;
    return std::nullopt;
}

const char* dateOrderName(DateOrder order) {
    switch (order) {
        case DateOrder::DayFirst:
            return "dmy";
        case DateOrder::MonthFirst:
            return "mdy";
        case DateOrder::YearFirst:
            return "ymd";
        case DateOrder::Auto:
            break;
    }
    // Auto has its own case so that the switch names every value; Auto and any value outside the
    // enum give "auto".
    return "auto";
}

DateField readDateField(std::string_view text) {
    DateField field;
    const std::string_view s = text::trimView(text);
    // Texts longer than 40 characters are returned as a default-constructed field, not as a date.
    if (s.size() > 40) return field;
    // day() sets kind Day only for a valid day; otherwise it returns the field as it stands, which
    // at every call here is still the default.
    auto day = [&](std::optional<std::chrono::sys_days> d) {
        if (d) {
            field.kind = DateField::Kind::Day;
            field.day = *d;
        }
        return field;
    };
    // 20200831
    if (s.size() == 8 && std::all_of(s.begin(), s.end(), isDigit))
        return day(makeDay(numberOf(s.substr(0, 4)), numberOf(s.substr(4, 2)), numberOf(s.substr(6, 2))));

    Parts parts;
    std::string_view rest;
    // The third part must be digits, since it is a year or a day; "Aug-31-Sat" is refused.
    if (!splitParts(s, parts, rest) || !parts.token[2].digits) return field;
    const Token &p1 = parts.token[0], &p2 = parts.token[1], &p3 = parts.token[2];
    const char separator = parts.separator[0];
    const bool sameSeparators = separator == parts.separator[1];

    if (p1.digits && p2.digits) {
        // Numeric: one separator kind, then a time of day or nothing.
        if (!sameSeparators || separator == ' ' || separator == ',' || !isTimeOfDay(rest)) return field;
        // A four-digit first part can only be a year, so year first is resolved at once.
        if (p1.text.size() == 4) {  // 2020-08-31
            if (p2.text.size() > 2 || p3.text.size() > 2) return field;
            return day(makeDay(numberOf(p1.text), numberOf(p2.text), numberOf(p3.text)));
        }
        // Other numeric forms need an order, so the numbers are kept: "08/31/20" gives a=8, b=31,
        // c=20 and shortYear true.
        if (p1.text.size() > 2 || p2.text.size() > 2 || (p3.text.size() != 2 && p3.text.size() != 4)) return field;
        field.kind = DateField::Kind::Numeric;
        field.a = numberOf(p1.text);
        field.b = numberOf(p2.text);
        field.c = numberOf(p3.text);
        field.shortYear = p3.text.size() == 2;
        // The dot is noted because orderShownBy takes a dotted date as day first.
        field.dotted = separator == '.';
        return field;
    }
    const bool yearOk = p3.text.size() == 4 || p3.text.size() == 2;
    if (!yearOk || !isTimeOfDay(rest)) return field;
    // Two-digit years go through fullYear: "31-Aug-20" gives 2020 and "31-Aug-69" gives 1969.
    const int year = fullYear(numberOf(p3.text), p3.text.size() == 2);
    if (p1.digits && !p2.digits && p1.text.size() <= 2)  // 31-Aug-20, 31 Aug 2020
        return day(monthNumber(p2.text) ? makeDay(year, monthNumber(p2.text), numberOf(p1.text)) : std::nullopt);
    if (!p1.digits && p2.digits && p2.text.size() <= 2)  // Aug 31, 2020
        return day(monthNumber(p1.text) ? makeDay(year, monthNumber(p1.text), numberOf(p2.text)) : std::nullopt);
    // Two month names, or a month name with a number longer than two digits as its day, leave the
    // field unread.
    return field;
}

std::optional<std::chrono::sys_days> numericDay(const DateField& f, DateOrder order) {
    switch (order) {
        case DateOrder::DayFirst:
            // Day first: a is the day and b the month, so "31/08/20" gives 2020-08-31.
            return makeDay(fullYear(f.c, f.shortYear), f.b, f.a);
        case DateOrder::YearFirst:
            // yy/mm/dd: the last part is then a day of two digits.
            if (f.shortYear) return makeDay(fullYear(f.a, true), f.b, f.c);
            // A four-digit last part is a year, so it cannot be read year first and gives no day.
            return std::nullopt;
        case DateOrder::MonthFirst:
        case DateOrder::Auto:
            break;
    }
    // Month first, and Auto by default: "08/31/2020" gives August 31, and "01/02/2020" with no
    // known order gives January 2.
    return makeDay(fullYear(f.c, f.shortYear), f.a, f.b);
}

DateOrder orderShownBy(const DateField& f) {
    if (f.kind != DateField::Kind::Numeric) return DateOrder::Auto;
    // A number above 12 cannot be a month: "13/01/2020" shows day first, "01/13/2020" month first,
    // and "01/02/2020" shows neither.
    if (f.dotted || f.a > 12) return DateOrder::DayFirst;
    if (f.b > 12) return DateOrder::MonthFirst;
    return DateOrder::Auto;
}

std::string isoDate(std::chrono::sys_days day) {
    const std::chrono::year_month_day d(day);
    char text[16];
    // The fixed widths give forms such as "2020-08-31".
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return text;
}

}  // namespace tavrix
