#include "watchlists/symbol_extraction.h"

#include <array>
#include <cstddef>
#include <optional>

#include "platform/text_util.h"

namespace tavrix {

namespace {

constexpr std::array<std::string_view, 5> kSymbolKeys = {"S=", "SYM=", "SYMB=", "SYMBO=", "SYMBOL="};
constexpr std::array<std::string_view, 6> kSeparators = {"-", "+", "?", "'", "\"", "="};
constexpr std::size_t kMaxFrames = 6;

enum class FoundBy { Equals, Colon, SymbolKey, Separator };

// Where the symbol sits in the upper-cased link U: it starts at `start`; the
// symbol itself may have become a symbol key's value.
struct Located {
    std::size_t start = 0;
    std::string symbol;
    FoundBy by = FoundBy::Equals;
};

// The value of the first symbol key that occurs, up to the next "&", without ";".
std::optional<Located> locateKey(std::string_view u) {
    for (std::string_view key : kSymbolKeys) {
        const std::size_t k = u.find(key);
        if (k == std::string_view::npos) continue;
        const std::size_t e = u.find('=', k);
        const std::size_t amp = u.find('&', e + 1);
        std::string value(u.substr(e + 1, amp == std::string_view::npos ? std::string_view::npos : amp - e - 1));
        return Located{e + 1, text::replaceAll(value, ";", ""), FoundBy::SymbolKey};
    }
    return std::nullopt;
}

std::optional<Located> locate(std::string_view u, const std::string& s) {
    const std::string equals = "=" + s;
    if (std::size_t at = u.find(equals); at != std::string_view::npos) return Located{at + 1, s, FoundBy::Equals};
    const std::string colon = ":" + s;
    if (std::size_t at = u.find(colon); at != std::string_view::npos) return Located{at + 1, s, FoundBy::Colon};
    if (auto key = locateKey(u)) return key;
    for (std::string_view separator : kSeparators) {
        const std::string before = std::string(separator) + s;
        if (std::size_t at = u.find(before); at != std::string_view::npos)
            return Located{at + 1, s, FoundBy::Separator};
    }
    return std::nullopt;
}

}  // namespace

bool SymbolCollector::add(const std::string& symbol) {
    if (!seen_.insert(symbol).second) return false;
    symbols_.push_back(symbol);
    return true;
}

std::string SymbolCollector::shown() const {
    std::string out;
    for (const std::string& s : symbols_) {
        out += ' ';
        out += s;
    }
    return out;
}

bool acceptSymbol(std::string candidate, const ExtractOptions& options, SymbolCollector& list) {
    if (options.stripTrailing) {
        if (std::size_t dot = candidate.find('.'); dot != std::string::npos) candidate.resize(dot);
    }
    if (options.addTrailing) candidate += text::trim(options.addTrailingText);
    if (candidate.empty() || candidate.find_first_of(", +") != std::string::npos) return false;
    // Longer texts in a link's symbol place are no stock symbols.
    if (candidate.size() > kMaxPageSymbol) return false;
    if (options.notInclude && options.notIncludeSet.find(candidate.front()) != std::string::npos) return false;
    return list.add(candidate);
}

Extraction extractSymbols(std::string_view link, std::string_view symbol, const std::vector<std::string>& linkList,
                          const ExtractOptions& options) {
    Extraction out;
    ExtractOptions opts = options;
    opts.notIncludeSet = text::upper(text::trim(options.notIncludeSet));
    out.notIncludeBox = opts.notIncludeSet;
    std::string s = text::upper(text::trim(symbol));
    out.symbolBox = std::string(symbol);
    if (s.empty()) return out;
    const std::string u = text::upper(link) + ";";

    const std::optional<Located> found = locate(u, s);
    if (!found) return out;
    // A symbol found as a key's value or after a separator is shown as read.
    s = found->symbol;
    if (found->by == FoundBy::SymbolKey || found->by == FoundBy::Separator) out.symbolBox = s;

    SymbolCollector list;
    // The whole pattern: the text before the symbol and the text after it.
    const std::string_view prefix = std::string_view(u).substr(0, found->start);
    const std::string_view suffix = std::string_view(u).substr(std::min(u.size(), found->start + s.size()));
    for (std::size_t n = 1; n < linkList.size(); ++n) {
        const std::string& entry = linkList[n];
        if (entry.empty()) continue;
        const std::size_t p = entry.find(prefix);
        const std::size_t q = entry.find(suffix);
        if (p == std::string::npos || q == std::string::npos || q < p + prefix.size()) continue;
        acceptSymbol(entry.substr(p + prefix.size(), q - p - prefix.size()), opts, list);
    }
    out.strict = !list.symbols().empty();

    if (!out.strict) {
        // The loose pattern: the text before the symbol, cut at the character
        // that followed it. A symbol found only after a separator gives no
        // prefix to go by, so nothing.
        const std::optional<Located> again = locate(u, s);
        if (again && again->by != FoundBy::Separator && again->start + again->symbol.size() < u.size()) {
            const std::string_view loosePrefix = std::string_view(u).substr(0, again->start);
            const char delimiter = u[again->start + again->symbol.size()];
            for (std::size_t n = 1; n < linkList.size(); ++n) {
                const std::string& entry = linkList[n];
                if (entry.empty()) continue;
                const std::size_t p = entry.find(loosePrefix);
                if (p == std::string::npos) continue;
                // Searched from the end of the prefix: a delimiter inside the
                // prefix would otherwise give a cut before the symbol's start.
                const std::size_t from = p + loosePrefix.size();
                const std::size_t q = entry.find(delimiter, from);
                if (q == std::string::npos) continue;
                acceptSymbol(entry.substr(from, q - from), opts, list);
            }
        }
    }
    out.symbols = list.symbols();
    out.symbolsBox = list.shown();
    return out;
}

std::vector<std::string> pageLinkList(const std::string& paneAddress,
                                      const std::vector<std::vector<std::string>>& documents) {
    std::vector<std::string> list;
    list.push_back(text::upper(paneAddress));
    for (const auto& links : documents) {
        for (const std::string& href : links) list.push_back(text::upper(href) + ";");
        list.emplace_back();
    }
    return list;
}

std::vector<std::string> pageLinkList(const std::string& paneAddress, const DomDocument& document) {
    std::vector<std::vector<std::string>> documents;
    auto addresses = [](const DomDocument& d) {
        std::vector<std::string> hrefs;
        hrefs.reserve(d.links.size());
        for (const DomLink& l : d.links) hrefs.push_back(l.href);
        return hrefs;
    };
    if (document.available) documents.push_back(addresses(document));
    for (std::size_t f = 0; f < document.frames.size() && f < kMaxFrames; ++f)
        if (document.frames[f].available) documents.push_back(addresses(document.frames[f]));
    return pageLinkList(paneAddress, documents);
}

std::string symbolKeyValue(std::string_view link) {
    const std::optional<Located> found = locateKey(text::upper(link) + ";");
    return found ? found->symbol : std::string();
}

}  // namespace tavrix
