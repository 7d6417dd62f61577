/*
 * Maps the many spellings of a stock or index onto one series key and derives from that key
 * whether a symbol is an index and which exchange lists it. seriesKey drops an exchange prefix, a
 * leading index mark and a trailing ".X", then folds family spellings onto the family's key.
 * isIndexSymbol and exchangeOf both start from seriesKey, so they agree with it on every spelling.
 * exchangeOf searches the exchange listings first and otherwise picks an exchange from symbolHash
 * of the key, so an unlisted stock gets the same answer on every call.
 */
#include "dataserver/symbols.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "dataserver/market_universe.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {
namespace {

// Each spelling in names maps to key; unused slots are empty and skipped by the *name test in
// seriesKey.
struct Family {
    const char* key;
    std::array<const char*, 6> names;  // spellings after the prefix/suffix is removed
};

// The caret and exchange spellings the program sends (^IXIC, INDEX:COMPX,
// INDEX:SPX.X, ^GSPC, ^DJI, INDEX:INDU) land on the same key as COMPX or $SPX.
constexpr std::array<Family, 3> kFamilies = {{
    {"COMP", {"COMP", "COMPX", "COMPQ", "IXIC", "", ""}},
    {"SPX", {"SPX", "GSPC", "", "", "", ""}},
    {"DJI", {"DJI", "DJIA", "INDU", "", "", ""}},
}};

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Removes "EXCH:" and returns the exchange part (empty when none).
std::string splitExchange(std::string& symbol) {
    // Splits at the first colon only: "A:B:C" gives exchange "A" and leaves "B:C".
    auto colon = symbol.find(':');
    if (colon == std::string::npos) return {};
    std::string exchange = symbol.substr(0, colon);
    symbol.erase(0, colon + 1);
    return exchange;
}

}  // namespace

bool isValidSymbol(const std::string& symbol) {
    if (symbol.empty() || symbol.size() > 40) return false;
    return std::all_of(symbol.begin(), symbol.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '.' || c == '^' || c == '$' || c == ':' || c == '_' || c == '*' || c == '-';
    });
}

std::string seriesKey(const std::string& symbol) {
    std::string s = text::upper(symbol);
    std::string exchange = splitExchange(s);
    // TSE returns before any index handling: "tse:bce" gives "BCE.TO"; "TSE:" with nothing after
    // falls through.
    if (exchange == "TSE" && !s.empty()) return s + ".TO";
    bool index = exchange == "INDEX";
    // Both marks can be stripped: "$spx.x" becomes "SPX" after "$" and ".X" are removed, then maps
    // to family key "SPX".
    if (!s.empty() && (s[0] == '^' || s[0] == '.' || s[0] == '$')) {
        s.erase(0, 1);
        index = true;
    }
    if (endsWith(s, ".X")) {
        s.resize(s.size() - 2);
        index = true;
    }
    // A family match wins over the index flag, so plain "DJIA" gives "DJI" and family keys never
    // carry a caret.
    for (const auto& family : kFamilies) {
        for (const char* name : family.names) {
            // COMP, SPX, DJI ... mean the index with or without an index mark.
            if (*name && s == name) return family.key;
        }
    }
    // Other indexes keep a caret: "INDEX:NDX" gives "^NDX".
    return index ? "^" + s : s;
}

bool isIndexSymbol(const std::string& symbol) {
    std::string key = seriesKey(symbol);
    if (!key.empty() && key[0] == '^') return true;
    // Family keys carry no caret, so they are matched by name; this makes a bare "COMP" an index
    // too.
    return std::any_of(kFamilies.begin(), kFamilies.end(), [&](const Family& f) { return key == f.key; });
}

unsigned long long symbolHash(const std::string& text) {
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string exchangeOf(const std::string& symbol) {
    if (isIndexSymbol(symbol)) return "INDEX";
    std::string key = seriesKey(symbol);
    for (const char* exchange : {"NASDAQ", "NYSE", "AMEX"}) {
        for (const auto& listing : exchangeListings(exchange)) {
            if (key == listing.symbol) return exchange;
        }
    }
    // Only reached for keys absent from all three listings.
    static constexpr std::array<const char*, 3> kByHash = {"NASDAQ", "NYSE", "AMEX"};
    return kByHash[symbolHash(key) % kByHash.size()];
}

}  // namespace tavrix::dataserver
