#pragma once
// What the message page says when a signal chart fails: the system's words
// for each load error and the HTML fragment around them.
#include <string>
#include <string_view>

#include "quotes/quote_table.h"

namespace tavrix {

// The words of a loader's failure ("Server is Busy", ...); empty for None and
// for the chart request's own failures, whose words name the symbol.
std::string_view loadErrorWords(LoadError error);

// The message fragment of a failed chart for `shownSymbol` (already escaped):
// a loader's words in "<font size=+1>...</font>"; "Cannot save Signal Chart
// for " + the symbol; or "Cannot get Signal Chart for " + the symbol, followed
// on an intraday chart by the line that the signal chart server is not there.
std::string loadErrorFragment(LoadError error, std::string_view shownSymbol, bool intraday);

// The fragment when the data service said why its source had no prices: the
// symbol and the reason (escaped here), in place of the loader's words.
std::string noPricesFragment(std::string_view shownSymbol, std::string_view reason);

// One line for the command line: the reason when there is one, else the
// loader's words, else "Cannot get Signal Chart for " + the symbol.
std::string loadFailureLine(LoadError error, std::string_view symbol, std::string_view reason);

}  // namespace tavrix
