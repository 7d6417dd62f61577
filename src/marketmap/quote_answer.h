#pragma once
// A quote-list answer read into the map: one line per symbol, field 0 the
// symbol, field 3 the change, field 4 the percent change.
#include <string>
#include <string_view>
#include <unordered_map>

#include "marketmap/map_list.h"

namespace tavrix {

// Every change and percent change set to kNoQuote (the start of a refresh).
void clearQuotes(MapList& list);

// The first index of each symbol (upper case), for reading answers.
using SymbolIndex = std::unordered_map<std::string, int>;
SymbolIndex indexSymbols(const MapList& list);

// Double quotes removed, lines at CR LF; a line with a non-empty field 0 and
// more than 6 fields sets the first entry of that symbol (trimmed, upper
// case): change = field 3 and percent = field 4 without "%", each trimmed and
// rounded to 2 decimals, 0 when not a number. Other lines are ignored.
// Returns the number of lines used.
int applyQuoteAnswer(MapList& list, const SymbolIndex& index, std::string_view answer);

}  // namespace tavrix
