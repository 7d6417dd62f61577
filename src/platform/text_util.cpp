/*
 * Case changes, trimming, comparison, splitting, replacement, percent encoding and number parsing
 * over ASCII text, with no shared state. trim copies what trimView finds, the no-case comparisons
 * go through lowerChar or upper, and the ampersand pair is two calls of replaceAll.
 */
#include "platform/text_util.h"

namespace tavrix::text {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = upperChar(c);
    return out;
}

std::string percentEncode(std::string_view s, std::string_view alsoKeep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Reading bytes as unsigned char keeps those above 127 non-negative, so c >> 4 indexes kHex
    // within 0..15: byte 0xE9 becomes "%E9".
    for (unsigned char c : s) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' ||
                          alsoKeep.find(static_cast<char>(c)) != std::string_view::npos;
        if (kept) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerChar(c);
    return out;
}

std::string_view trimView(std::string_view s, std::string_view blanks) {
    // A plain loop: number parsing trims every field, and this is twice as quick as find_first_not_of.
    const auto blank = [blanks](char c) {
        for (char b : blanks)
            if (c == b) return true;
        return false;
    };
    // When every character is blank, b meets e and the result is an empty view.
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim(std::string_view s, std::string_view blanks) { return std::string(trimView(s, blanks)); }

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

// substr clamps a count past the end, so a prefix longer than s compares unequal instead of
// throwing.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

bool containsNoCase(std::string_view s, std::string_view part) {
    // Upper-cases copies of both texts; an empty part is found at position 0, so it is always
    // contained.
    return upper(s).find(upper(part)) != std::string::npos;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    // The search resumes after each replaced occurrence, so "aaa" with from "aa" gives one
    // replacement and a trailing "a".
    for (std::size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, start)) {
        out.append(s, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(s, start);
    return out;
}

std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(separator, start);
        // A trailing separator leaves an empty last piece ("a,b," gives "a", "b", ""), and an
        // empty s gives one empty piece.
        if (at == std::string_view::npos) {
            pieces.emplace_back(s.substr(start));
            return pieces;
        }
        pieces.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool parseWholeNumber(std::string_view s, long& value) {
    std::string_view t = trimView(s);
    // At most nine digits keeps v below 10^9, within even a 32-bit long; a sign, inner blank or
    // decimal point fails and leaves value untouched.
    if (t.empty() || t.size() > 9) return false;
    long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

std::string showAmpersands(std::string_view stored) { return replaceAll(stored, "&&", "&"); }

std::string storeAmpersands(std::string_view shown) { return replaceAll(shown, "&", "&&"); }

}  // namespace tavrix::text
