#pragma once
// The chart page "TEMP.htm": the chart image above the Signal Performance
// Report of the trades the signals give, then the indicator descriptions.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix {

// A remote-configuration tip "PREFIX-text": "$0$" introduction, "$$$" closing
// note, anything else an indicator code. A tip without "-" is not used.
struct Tip {
    std::string prefix;
    std::string text;
};
std::optional<Tip> splitTip(std::string_view tip);

// The page's lines (without line ends). `imageAddress` is written into the image
// line as it is (already escaped); tips are the server's text, of which only
// simple formatting is kept as markup (htmlFormattingOnly).
std::vector<std::string> reportPageLines(const QuoteTable& table, const Strategy& strategy,
                                         const std::vector<std::string>& tips, std::string_view imageAddress);

// One trade row and the summary row, as the page writes them.
std::vector<std::string> tradeRows(const QuoteTable& table);
std::string summaryRow(const QuoteTable& table);

}  // namespace tavrix
