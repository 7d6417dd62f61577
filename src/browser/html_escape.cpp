/*
 * Makes text safe to write into HTML byte by byte: each of the eleven listed characters becomes a
 * character reference, and every other byte, UTF-8 bytes included, is copied unchanged.
 */
#include "browser/html_escape.h"

namespace tavrix {

std::string htmlEscape(std::string_view text) {
    std::string out;
    // Sized for unescaped text; each replacement grows it, so "a<b" ends as "a&lt;b", six
    // characters.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '`': out += "&#96;"; break;
            case '=': out += "&#61;"; break;
            case ' ': out += "&#32;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace tavrix
