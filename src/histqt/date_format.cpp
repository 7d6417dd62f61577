/*
 * Writes a day through a picture of case-insensitive letter tokens, backslash escapes and quoted
 * text, and formats the Date field of an output row. formatDate scans the picture left to right,
 * tries the token table in its fixed order at each position and writes the first match through
 * that token's writer, which gets both the civil date and the day count.
 */
#include "histqt/date_format.h"

#include <array>
#include <functional>

#include <date/date.h>

#include "platform/text_util.h"
#include "quotes/source_date.h"

namespace tavrix {

namespace {

using Writer = std::function<std::string(const date::year_month_day&, date::sys_days)>;

// Keeps the last two digits, padded: 7 gives "07", 2024 gives "24".
std::string twoDigits(unsigned v) {
    std::string s = std::to_string(v % 100);
    return s.size() < 2 ? "0" + s : s;
}

// Pads to at least four digits: 987 gives "0987"; longer years are not cut.
std::string fourDigits(int year) {
    std::string s = std::to_string(year);
    return s.size() < 4 ? std::string(4 - s.size(), '0') + s : s;
}

// The picture's tokens, longest first so "yyyy" wins over "yy" and "y".
const std::array<std::pair<std::string_view, Writer>, 12>& tokens() {
    static const std::array<std::pair<std::string_view, Writer>, 12> table = {{
        {"yyyy", [](const auto& ymd, auto) { return fourDigits(static_cast<int>(ymd.year())); }},
        {"yy",
         [](const auto& ymd, auto) { return twoDigits(static_cast<unsigned>(static_cast<int>(ymd.year()) % 100)); }},
        {"y",
         [](const auto& ymd, date::sys_days d) {
        // Days since January 1 of that year plus one: February 1 gives 31 + 1 = 32.
        return std::to_string((d - date::sys_days{ymd.year() / date::January / 1}).count() + 1);
         }},
        {"q", [](const auto& ymd, auto) { return std::to_string((static_cast<unsigned>(ymd.month()) + 2) / 3); }},
        {"mmmm", [](const auto& ymd, auto) { return date::format("%B", ymd.month()); }},
        {"mmm", [](const auto& ymd, auto) { return date::format("%b", ymd.month()); }},
        {"mm", [](const auto& ymd, auto) { return twoDigits(static_cast<unsigned>(ymd.month())); }},
        {"m", [](const auto& ymd, auto) { return std::to_string(static_cast<unsigned>(ymd.month())); }},
        {"dddd", [](const auto&, date::sys_days d) { return date::format("%A", date::weekday{d}); }},
        {"ddd", [](const auto&, date::sys_days d) { return date::format("%a", date::weekday{d}); }},
        {"dd", [](const auto& ymd, auto) { return twoDigits(static_cast<unsigned>(ymd.day())); }},
        {"d", [](const auto& ymd, auto) { return std::to_string(static_cast<unsigned>(ymd.day())); }},
    }};
    return table;
}

}  // namespace

std::string formatDate(std::chrono::sys_days day, std::string_view picture) {
    const date::sys_days d{day.time_since_epoch()};
    const date::year_month_day ymd{d};
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        // A backslash at the very end writes nothing and ends the scan.
        if (c == '\\') {
            if (i + 1 < picture.size()) out += picture[i + 1];
            i += 2;
            continue;
        }
        if (c == '"') {
            // An unclosed quote takes the rest of the picture as text.
            std::size_t close = picture.find('"', i + 1);
            if (close == std::string_view::npos) close = picture.size();
            out.append(picture.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        bool matched = false;
        // Order decides between overlapping tokens: "YYY" is read as "YY" then "Y", a two-digit
        // year followed by the day of the year.
        for (const auto& [token, write] : tokens()) {
            if (text::startsWithNoCase(picture.substr(i), token)) {
                out += write(ymd, d);
                i += token.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += c;
            ++i;
        }
    }
    return out;
}

std::string formatField(FieldItem item, std::string_view value, std::string_view dateFormat) {
    // A value parseSourceDate cannot read is written unchanged.
    if (item != FieldItem::Date) return std::string(value);
    auto day = parseSourceDate(value);
    return day ? formatDate(*day, dateFormat) : std::string(value);
}

}  // namespace tavrix
