#pragma once
// Symbol entry: the symbol forms the links understand, the placeholder rule
// and the current-symbol rule.
#include <array>
#include <string>
#include <string_view>

namespace tavrix {

class WatchTree;

// The symbol a text stands for when nothing else is chosen.
inline constexpr const char* kDefaultSymbol = "MSFT";

// The upper-cased symbol and its base: without one leading "$" or "^", then
// without a trailing ".X". The symbol is in index form when the two differ.
struct IndexForm {
    std::string symbol;
    std::string base;
    bool isIndex() const { return base != symbol; }
};
IndexForm indexFormOf(std::string_view symbol);

// Whether a typed text can name symbols at all: one or more symbols separated
// by "+", "," or blanks, each at most kSymbolLimit characters of those found in
// tickers (letters, digits and . ^ $ = _ / - :), with a letter or digit and no
// "..". Empty text is left to the current-symbol rule.
inline constexpr std::size_t kSymbolLimit = 32;
bool plausibleSymbolText(std::string_view text);
// The warning for text that names no symbol; long text is shown cut.
std::string notASymbolMessage(std::string_view text);

// The symbol as a link with these attributes ("image|prefix|suffix") wants it:
// an index form becomes prefix + base + suffix unless both are empty; any
// other symbol stays as it is (upper-cased).
std::string symbolForLink(std::string_view symbol, std::string_view attributes);

// An image link produces a Glance-Chart page: its attributes begin with "1".
bool isImageLink(std::string_view attributes);

// Every "MSFT", then every "msft", replaced by the symbol ("Msft" stays).
std::string substituteSymbol(std::string_view urlTemplate, std::string_view symbol);

// The first set button among 7 down to 1; 0 when none of them is set.
int selectedQuickLink(const std::array<bool, 8>& buttonSet);

// The symbol of the current-symbol rule after the box text: the checked tree
// symbols ("+A+B") and checked index lists ("+$SPX") in tree order, else the
// selected tree symbol, else "MSFT". boxText is taken when it is not blank.
std::string currentSymbol(std::string_view boxText, const WatchTree& tree);

}  // namespace tavrix
