#pragma once
// Trades derived from the SIGNAL column: a long or short position from its entry
// bar to its exit bar, with the gain in percent (single precision).
#include <vector>

#include "quotes/quote_table.h"

namespace tavrix {

enum class TradePosition { Long, Short };

struct Trade {
    TradePosition position = TradePosition::Long;
    int entryBar = 0;
    int exitBar = 0;    // barCount for the open trade
    bool open = false;  // still open after the newest bar
    float gain = 0;     // percent, unrounded; 0 when a close has no value or is 0
};

// Scans bars firstUsableBar..barCount: "B"/"S" open, "S"/"XB" close a long,
// "B"/"XS" close a short, a reversal closes and opens on the same bar. Trades in
// the order they close; the open one last.
std::vector<Trade> tradesFromSignals(const QuoteTable& table);

struct TradeSummary {
    int count = 0;
    int totalBars = 0;    // sum of exitBar - entryBar
    float totalGain = 0;  // sum of the unrounded gains, single precision
};
TradeSummary summarizeTrades(const std::vector<Trade>& trades);

}  // namespace tavrix
