#include "platform/html_escape.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "platform/text_util.h"

namespace tavrix {

namespace {

// The reference for a character, or nullptr when it stays as it is.
const char* textReference(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&#39;";
        default:
            return nullptr;
    }
}

const char* attributeReference(char c) {
    switch (c) {
        case '`':
            return "&#96;";
        case '=':
            return "&#61;";
        case ' ':
            return "&#32;";
        case '\t':
            return "&#9;";
        case '\n':
            return "&#10;";
        case '\r':
            return "&#13;";
        default:
            return textReference(c);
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

// Tags a tip may keep: inline formatting without attributes, and <font> with a
// size only. They cannot load anything or run anything.
constexpr std::string_view kPlainTags[] = {"b", "i", "u", "em", "strong", "small", "big", "br", "p", "center"};

bool isPlainTag(std::string_view name) {
    return std::find(std::begin(kPlainTags), std::end(kPlainTags), name) != std::end(kPlainTags);
}

// "size=-1", "size=+2", "size=3", "size=\"-1\"": the one attribute <font> keeps.
std::optional<std::string> fontSize(std::string_view attributes) {
    const std::string a = text::lower(text::trimView(attributes, text::kSpaces));
    if (a.rfind("size=", 0) != 0) return std::nullopt;
    std::string v = a.substr(5);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    std::size_t i = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
    if (v.size() != i + 1 || v[i] < '1' || v[i] > '7') return std::nullopt;
    return v;
}

// The tag at the start of `text` (which begins with '<') written again in a
// form that holds nothing but itself, with its length in `text`; nullopt when
// it is not one of the kept tags.
std::optional<std::string> keptTag(std::string_view text, std::size_t& length) {
    const std::size_t close = text.find('>');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view inner = text.substr(1, close - 1);
    const bool end = !inner.empty() && inner.front() == '/';
    if (end) inner.remove_prefix(1);
    if (!inner.empty() && inner.back() == '/') inner.remove_suffix(1);
    std::size_t nameEnd = 0;
    while (nameEnd < inner.size() && std::isalpha(static_cast<unsigned char>(inner[nameEnd]))) ++nameEnd;
    const std::string name = text::lower(inner.substr(0, nameEnd));
    const std::string_view rest = inner.substr(nameEnd);
    length = close + 1;
    if (name == "font") {
        if (end) return rest.empty() ? std::optional<std::string>("</font>") : std::nullopt;
        if (rest.empty()) return std::string("<font>");
        if (rest.front() != ' ') return std::nullopt;
        if (auto size = fontSize(rest)) return "<font size=" + *size + ">";
        return std::nullopt;
    }
    if (name.empty() || !isPlainTag(name) || !(rest.empty() || rest == " ")) return std::nullopt;
    return std::string(end ? "</" : "<") + name + ">";
}

}  // namespace

std::string htmlEscape(std::string_view text) { return escape<textReference>(text); }
std::string htmlEscapeAttribute(std::string_view text) { return escape<attributeReference>(text); }

std::string htmlFormattingOnly(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        if (text[i] == '<') {
            if (auto tag = keptTag(text.substr(i), length)) {
                out += *tag;
                i += length;
                continue;
            }
        }
        // Character references the text already carries stay; a bare '&' is escaped.
        if (text[i] == '&') {
            std::size_t j = i + 1;
            if (j < text.size() && text[j] == '#') ++j;
            const std::size_t start = j;
            while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j])) && j - start < 10) ++j;
            if (j > start && j < text.size() && text[j] == ';') {
                out.append(text.substr(i, j + 1 - i));
                i = j + 1;
                continue;
            }
        }
        const char c = text[i++];
        if (const char* ref = textReference(c)) out += ref;
        else out += c;
    }
    return out;
}

}  // namespace tavrix
