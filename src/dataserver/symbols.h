#pragma once
// Symbol forms the data service accepts. The program sends one stock or index
// in several spellings (msft, NASDAQ:MSFT; ^IXIC, .COMPX, $COMPX, INDEX:COMPX,
// COMPX): they all name one price series, found by its key.
#include <string>

namespace tavrix::dataserver {

// Letters, digits and . ^ $ : _ * - (at most 40 characters, not empty).
bool isValidSymbol(const std::string& symbol);

// The key of the series a symbol names: upper case, without an exchange prefix
// ("NASDAQ:"), a leading "^", "." or "$" or a trailing ".X"; index families
// collapse to one name (COMP, SPX, DJI); "TSE:BCE" becomes "BCE.TO".
std::string seriesKey(const std::string& symbol);

// True for index spellings: ^ . $ prefixes, ".X" suffix, "INDEX:", family names.
bool isIndexSymbol(const std::string& symbol);

// The exchange a stock is listed on for the look-up page: "NASDAQ", "NYSE" or
// "AMEX" (the market activity universes first, else fixed by the symbol's hash);
// "INDEX" for indexes.
std::string exchangeOf(const std::string& symbol);

// 64-bit FNV-1a of the text: the seed of everything generated for a symbol.
unsigned long long symbolHash(const std::string& text);

}  // namespace tavrix::dataserver
