/*
 * Reads the date texts of data sources and writes days back in two fixed layouts. parseSourceDate
 * skips leading blanks, splits the text into at most three digit or letter runs, and picks a
 * layout from the runs' kinds and lengths: first the compact eight-digit form, then four three-run
 * orders. Every built day, including those from both calendarDay overloads, passes through
 * makeDay, which rejects impossible dates. The formatters print the year as its last two digits.
 */
#include "quotes/source_date.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <vector>

#include <date/date.h>

#include "platform/text_util.h"

namespace tavrix {

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Token {
    std::string_view text;
    bool digits;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Month number of a name ("Dec", "december", "DEC."); 0 when none.
int monthOf(std::string_view name) {
    // Only the first three letters are compared, so "december" and "DEC" both give 12.
    if (name.size() < 3) return 0;
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        std::string_view abbr = kMonths[m];
        if (text::equalsNoCase(name.substr(0, 3), abbr.substr(0, 3))) return static_cast<int>(m) + 1;
    }
    return 0;
}

int number(std::string_view digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Two-digit years: 69..99 are 1900s, 00..68 are 2000s.
int fullYear(std::string_view digits) {
    int y = number(digits);
    // "04" gives 2004, "99" gives 1999, and "4" gives 2004; a four-digit "2004" is kept as is.
    if (digits.size() <= 2) y += y >= 69 ? 1900 : 2000;
    return y;
}

// The first three tokens (digit runs and letter runs) of the text; separators are
// "-", "/", ".", ",", blanks. Parsing stops at anything else (a time's ":" ends nothing
// since the date is complete by then).
std::vector<Token> dateTokens(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < s.size() && tokens.size() < 3) {
        char c = s[i];
        if (isDigit(c) || isLetter(c)) {
            bool digits = isDigit(c);
            std::size_t start = i;
            while (i < s.size() && (digits ? isDigit(s[i]) : isLetter(s[i]))) ++i;
            // A run longer than 10 characters rejects the whole text, since an empty token list
            // makes the caller return nullopt.
            if (i - start > 10) return {};
            tokens.push_back({s.substr(start, i - start), digits});
        } else if (c == '-' || c == '/' || c == '.' || c == ',' || c == ' ' || c == '\t') {
            ++i;
        } else {
            // Tokens found so far are kept. In "12/10/04 09:35", the loop already ends after the
            // third run, before the time.
            break;
        }
    }
    return tokens;
}

std::optional<std::chrono::sys_days> makeDay(int y, int m, int d) {
    date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(m)}, date::day{static_cast<unsigned>(d)}};
    // Besides the range checks, ok() turns away days the month lacks, such as 31 April or 29
    // February 2003.
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999 || !ymd.ok()) return std::nullopt;
    return std::chrono::sys_days{date::sys_days{ymd}.time_since_epoch()};
}

}  // namespace

std::optional<std::chrono::sys_days> parseSourceDate(std::string_view text) {
    std::size_t b = 0;
    while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
    // An empty or all-blank text, or one longer than 200 characters after the blanks, is no date.
    if (b >= text.size() || text.size() - b > 200) return std::nullopt;
    std::string_view s = text.substr(b);
    std::vector<Token> t = dateTokens(s);
    if (t.empty()) return std::nullopt;
    // 20041210
    if (t[0].digits && t[0].text.size() == 8)
        return makeDay(number(t[0].text.substr(0, 4)), number(t[0].text.substr(4, 2)), number(t[0].text.substr(6, 2)));
    // Apart from the eight-digit form, every layout needs three runs, and the last run must be
    // digits.
    if (t.size() < 3) return std::nullopt;
    const Token &a = t[0], &m = t[1], &c = t[2];
    if (!c.digits || c.text.size() > 4) return std::nullopt;
    // Year first is chosen only when the first run has exactly four digits, e.g. "2004-12-10".
    if (a.digits && a.text.size() == 4 && m.digits && m.text.size() <= 2 && c.text.size() <= 2)  // 2004-12-10
        return makeDay(number(a.text), number(m.text), number(c.text));
    // A month name in the middle reads as day, month, year: "10 Dec 2004" and "10-Dec-04" both
    // give 2004-12-10.
    if (a.digits && a.text.size() <= 2 && !m.digits && (c.text.size() == 2 || c.text.size() == 4))  // 10-Dec-04
        return makeDay(fullYear(c.text), monthOf(m.text), number(a.text));
    // Two numbers are read month first, so "10/12/2004" gives 12 October 2004.
    if (a.digits && a.text.size() <= 2 && m.digits && m.text.size() <= 2 &&
        (c.text.size() == 2 || c.text.size() == 4))  // 12/10/2004
        return makeDay(fullYear(c.text), number(a.text), number(m.text));
    // A leading month name, e.g. "Dec 10, 2004", gives 2004-12-10.
    if (!a.digits && m.digits && m.text.size() <= 2 && (c.text.size() == 2 || c.text.size() == 4))  // Dec 10, 2004
        return makeDay(fullYear(c.text), monthOf(a.text), number(m.text));
    return std::nullopt;
}

std::optional<std::chrono::sys_days> calendarDay(int year, int month, int day) { return makeDay(year, month, day); }

std::chrono::sys_days calendarDay(const std::tm& local) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    auto day = makeDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A record that makes no valid day yields sys_days{}, the 1970-01-01 epoch day.
    return day.value_or(std::chrono::sys_days{});
}

std::string formatDayMonYear(std::chrono::sys_days day) {
    date::year_month_day ymd{date::sys_days{day.time_since_epoch()}};
    char buf[32];
    // The 10th of December 2004 prints as "10-Dec-04".
    std::snprintf(buf, sizeof buf, "%02u-%s-%02d", static_cast<unsigned>(ymd.day()),
                  std::string(kMonths[static_cast<unsigned>(ymd.month()) - 1]).c_str(),
                  static_cast<int>(ymd.year()) % 100);
    return buf;
}

std::string formatMonthDayYear(std::chrono::sys_days day) {
    date::year_month_day ymd{date::sys_days{day.time_since_epoch()}};
    char buf[32];
    // The 10th of December 2004 prints as "12/10/04".
    std::snprintf(buf, sizeof buf, "%02u/%02u/%02d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()) % 100);
    return buf;
}

}  // namespace tavrix
