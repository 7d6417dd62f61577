#include "platform/html_escape.h"

namespace tavrix {

namespace {

// The reference for a character, or nullptr when it stays as it is.
const char* textReference(char c) {
    switch (c) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        default: return nullptr;
    }
}

const char* attributeReference(char c) {
    switch (c) {
        case '`': return "&#96;";
        case '=': return "&#61;";
        case ' ': return "&#32;";
        case '\t': return "&#9;";
        case '\n': return "&#10;";
        case '\r': return "&#13;";
        default: return textReference(c);
    }
}

template <const char* (*Reference)(char)>
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (const char* ref = Reference(c)) out += ref;
        else out += c;
    }
    return out;
}

}  // namespace

std::string htmlEscape(std::string_view text) { return escape<textReference>(text); }
std::string htmlEscapeAttribute(std::string_view text) { return escape<attributeReference>(text); }

}  // namespace tavrix
