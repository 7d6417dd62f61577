/*
 * Turns a price file's lines into fields and reads numbers from them; every function is free and
 * keeps no state. separatorOf picks the separator from the header line, numberFormFor derives the
 * decimal mark and grouping from it, and a caller may switch to decimal commas where
 * showsDecimalComma finds one. splitFields gives trimmed, unquoted fields; readNumber removes a
 * plus sign, a currency sign and a K/M/B suffix and checked grouping, then readPlain parses what
 * is left with from_chars.
 */
#include "quotes/price_fields.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/text_util.h"

namespace tavrix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits grouped by threes: "1", "12,345", "1,234,567"; the first group 1 to 3 digits.
bool validGrouping(std::string_view digits, char grouping) {
    // `group` counts the digits since the last separator and `groups` the separators seen:
    // "12,345" passes, while "1234,567" (first group of 4) and "1,23" (last group of 2) fail.
    std::size_t group = 0, groups = 0;
    for (char c : digits) {
        if (c == grouping) {
            if (group == 0 || (groups == 0 && group > 3) || (groups > 0 && group != 3)) return false;
            ++groups;
            group = 0;
        } else if (isDigit(c)) {
            ++group;
        } else {
            return false;
        }
    }
    // An empty text or a trailing separator leaves group at 0 and fails.
    return group > 0 && (groups == 0 || group == 3);
}

// "US$" comes before "$" so the longer sign is removed whole; readNumber removes at most one sign,
// and only after an optional '+'.
constexpr std::array<std::string_view, 5> kCurrencySigns = {"US$", "$", "\xE2\x82\xAC" /* euro */,
                                                            "\xC2\xA3" /* pound */, "\xC2\xA5" /* yen */};

// Digits, one "." and an exponent: the whole text, finite.
NumberRead readPlain(std::string_view t, double scale, double& value) {
    if (t.empty()) return NumberRead::NotANumber;
    // from_chars takes no leading '+' but accepts "inf" and "nan", which the finiteness check
    // below refuses.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (error == std::errc::result_out_of_range) return NumberRead::TooLarge;
    if (error != std::errc() || end != t.data() + t.size()) return NumberRead::NotANumber;
    if (!std::isfinite(value)) return NumberRead::NotFinite;
    value *= scale;
    return NumberRead::Ok;
}

}  // namespace

NumberForm numberFormFor(char separator) {
    // Semicolon files write "1.234,5"; comma and tab files write "1,234.5".
    if (separator == ';') return {';', ',', '.', false};
    return {separator, '.', ',', false};
}

bool showsDecimalComma(std::string_view field) {
    // Starts at 1 because the comma needs a digit before it: "25,04M" has a run of 2 followed by
    // 'M' (true), while "12,345" has a run of 3 and "1,23,456" a comma after the run (both false).
    for (std::size_t i = 1; i < field.size(); ++i) {
        if (field[i] != ',' || !isDigit(field[i - 1])) continue;
        std::size_t run = 0;
        while (i + 1 + run < field.size() && isDigit(field[i + 1 + run])) ++run;
        const char after = i + 1 + run < field.size() ? field[i + 1 + run] : 0;
        if (run > 0 && run != 3 && after != ',' && after != '.') return true;
    }
    return false;
}

char separatorOf(std::string_view header) {
    int tabs = 0, semicolons = 0;
    bool quoted = false;
    for (char c : header) {
        // Separators inside quotes do not count; any tab wins over any number of semicolons.
        if (c == '"') quoted = !quoted;
        else if (!quoted && c == '\t') ++tabs;
        else if (!quoted && c == ';') ++semicolons;
    }
    if (tabs > 0) return '\t';
    if (semicolons > 0) return ';';
    return ',';
}

bool splitFields(std::string_view line, char separator, std::vector<std::string>& fields) {
    fields.clear();
    // In a tab file only spaces are skipped, so a tab is never eaten as a blank before it can
    // separate fields.
    const std::string_view blanks = separator == '\t' ? std::string_view(" ") : text::kBlanks;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && blanks.find(line[i]) != std::string_view::npos) ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // Inside quotes a doubled quote stands for one quote character.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line[i++];
            }
            // An unclosed quote fails the whole line, not only its field.
            if (!closed) return false;
            // Text after the closing quote up to the separator belongs to the field.
            while (i < line.size() && line[i] != separator) field += line[i++];
            field = text::trimView(field, blanks);
        } else {
            const std::size_t end = line.find(separator, i);
            field = text::trimView(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i),
                                   blanks);
            i = end == std::string_view::npos ? line.size() : end;
        }
        fields.push_back(std::move(field));
        if (i >= line.size()) return true;
        ++i;  // the separator
        // A line ending in the separator gets a final empty field: "a,b," gives "a", "b" and "".
        if (i == line.size()) {
            fields.emplace_back();
            return true;
        }
    }
}

NumberRead readNumber(std::string_view text, const NumberForm& form, bool volume, double& value) {
    std::string_view t = text::trimView(text);
    if (t.empty() || t == "-" || text::equalsNoCase(t, "null")) return NumberRead::Missing;
    if (t.front() == '+') t.remove_prefix(1);
    for (std::string_view sign : kCurrencySigns)
        if (t.substr(0, sign.size()) == sign) {
            t.remove_prefix(sign.size());
            break;
        }
    double scale = 1;
    // The suffix is read in any case: "25.04m" becomes 25040000.
    if (volume && !t.empty()) {
        switch (text::upperChar(t.back())) {
            case 'K':
                scale = 1e3;
                break;
            case 'M':
                scale = 1e6;
                break;
            case 'B':
                scale = 1e9;
                break;
            default:
                break;
        }
        if (scale != 1) t.remove_suffix(1);
    }
    // The decimal mark of the file, unless a semicolon file's field has no comma.
    char decimal = form.decimal, grouping = form.grouping;
    // Without a shown decimal comma, "1234.5" in a semicolon file is read dotted; once shown,
    // "112.253" reads as 112253.
    if (decimal == ',' && !form.decimalShown && t.find(',') == std::string_view::npos) decimal = '.', grouping = 0;

    // Most fields are plain numbers already: read them where they stand.
    if (decimal == '.' && (grouping == 0 || t.find(grouping) == std::string_view::npos))
        return readPlain(t, scale, value);
    std::string plain;
    plain.reserve(t.size());
    const std::size_t point = t.find(decimal);
    const std::string_view whole = t.substr(0, point);
    // Grouping is removed only before the decimal mark: "1.234,5" in a semicolon file becomes
    // "1234.5".
    if (grouping && whole.find(grouping) != std::string_view::npos) {
        if (!validGrouping(whole, grouping)) return NumberRead::NotANumber;
        for (char c : whole)
            if (c != grouping) plain += c;
    } else {
        plain += whole;
    }
    // The fraction is copied unchanged, so a second mark fails from_chars: "1,234.5" read with a
    // decimal comma gives "1.234.5", which is NotANumber.
    if (point != std::string_view::npos) {
        plain += '.';
        plain += t.substr(point + 1);
    }
    return readPlain(plain, scale, value);
}

}  // namespace tavrix
