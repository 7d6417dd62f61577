/*
 * ASCII-only text helpers. Case folding changes only the letters a to z, so all other bytes,
 * including those of multi-byte characters, are copied and compared unchanged.
 */
#include "browser/text_case.h"

namespace tavrix {

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    // The lengths must match first; each byte is then compared after folding.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool containsIgnoreCase(std::string_view text, std::string_view part) {
    // An empty part is found at position 0, so it always matches.
    return toUpperAscii(text).find(toUpperAscii(part)) != std::string::npos;
}

std::string trimText(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    // Text made only of blanks gives an empty string.
    return std::string(text.substr(b, e - b));
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Matches do not overlap, and replaced text is not searched again. For example, replacing "aa"
    // by "b" in "aaa" gives "ba".
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos, std::string::npos);
    return out;
}

}  // namespace tavrix
