/*
 * Translates index and stock symbols between the spellings that different quote sources expect.
 * The table groups the known aliases of three indexes with each one's caret and exchange form.
 * Most functions first trim and upper-case the text, look it up among the aliases, and otherwise
 * apply prefix and suffix rules; chartSymbol alone works on the text as given.
 */
#include "quotes/symbol_forms.h"

#include <array>

#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

struct Family {
    IndexFamily family;
    // Families with fewer than nine aliases leave the remaining entries as empty views, which
    // familyOf skips.
    std::array<std::string_view, 9> forms;
    std::string_view caret;
    std::string_view exchange;
};

constexpr std::array<Family, 3> kFamilies = {{
    {IndexFamily::Comp,
     {"COMP", "COMPX", "COMPQ", ".COMP", ".COMPX", ".COMPQ", "^COMP", "^COMPX", "^COMPQ"},
     "^IXIC",
     "INDEX:COMPX"},
    {IndexFamily::Spx, {"SPX", ".SPX", "^SPX"}, "^GSPC", "INDEX:SPX.X"},
    {IndexFamily::Dji,
     {"DJI", ".DJI", "^DJI", "DJIA", ".DJIA", "^DJIA", "INDU", ".INDU", "^INDU"},
     "^DJI",
     "INDEX:INDU"},
}};

std::string normal(std::string_view text) { return text::upper(text::trimView(text)); }

const Family* familyOf(std::string_view upper) {
    // An empty text could otherwise equal an unused empty alias.
    if (upper.empty()) return nullptr;
    for (const auto& f : kFamilies)
        for (std::string_view form : f.forms)
            if (!form.empty() && form == upper) return &f;
    return nullptr;
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

IndexFamily indexFamily(std::string_view text) {
    const Family* f = familyOf(normal(text));
    return f ? f->family : IndexFamily::None;
}

std::string chartSymbol(std::string_view text) {
    // A symbol in the first parentheses wins: "Nasdaq (COMPX)" gives "COMPX". Without a closing
    // ")", the other rules apply to the whole text.
    std::size_t open = text.find('(');
    if (open != std::string_view::npos) {
        std::size_t close = text.find(')', open + 1);
        if (close != std::string_view::npos) return std::string(text.substr(open + 1, close - open - 1));
    }
    if (!text.empty() && text.front() == '$') return "." + std::string(text.substr(1));
    // "$SPX" and "SPX.X" both become ".SPX"; this check is case-sensitive.
    if (endsWith(text, ".X")) return "." + std::string(text.substr(0, text.size() - 2));
    return std::string(text);
}

bool isIndexSymbol(std::string_view text) {
    std::string s = normal(text);
    if (familyOf(s)) return true;
    if (!s.empty() && (s.front() == '.' || s.front() == '^' || s.front() == '$')) return true;
    return endsWith(s, ".X");
}

bool isPlainStockSymbol(std::string_view text) {
    if (isIndexSymbol(text)) return false;
    // A dot after the first character, as in "BRK.B", makes the symbol non-plain.
    return text.size() < 2 || text.find('.', 1) == std::string_view::npos;
}

std::string caretSymbol(std::string_view text) {
    std::string s = normal(text);
    if (const Family* f = familyOf(s)) return std::string(f->caret);
    // "COMPQ" gives "^IXIC", ".FOO" gives "^FOO", and other symbols come back trimmed and
    // upper-cased.
    if (!s.empty() && s.front() == '.') return "^" + s.substr(1);
    return s;
}

std::string exchangeSymbol(std::string_view text) {
    std::string s = normal(text);
    if (const Family* f = familyOf(s)) return std::string(f->exchange);
    // "^VIX" gives "INDEX:VIX.X", and "RY.TO" gives "TSE:RY".
    if (!s.empty() && (s.front() == '.' || s.front() == '^')) return "INDEX:" + s.substr(1) + ".X";
    if (endsWith(s, ".TO")) return "TSE:" + s.substr(0, s.size() - 3);
    return s;
}

std::string plainSourceSymbol(std::string_view text) {
    std::string s = normal(text);
    // One leading "^" and then one leading "." are removed: "^GSPC" gives "GSPC", ".SPX" gives
    // "SPX".
    if (!s.empty() && s.front() == '^') s.erase(0, 1);
    if (!s.empty() && s.front() == '.') s.erase(0, 1);
    return s;
}

}  // namespace tavrix
