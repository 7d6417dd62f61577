#pragma once
// Exploration: one strategy over many symbols, one row of metrics per symbol.
#include <string>
#include <vector>

#include "explore/metrics.h"
#include "quotes/quote_table.h"
#include "quotes/trade_list.h"
#include "strategy/strategy.h"

namespace tavrix::explore {

// A trade as the performance report lists it, with the table's own texts.
struct TradeRecord {
    TradePosition position = TradePosition::Long;
    std::string entryDate, exitDate;  // exitDate "" for the open trade
    float entryPrice = 0, exitPrice = 0;
    int bars = 0;
    float gain = 0;
    bool open = false;
};

struct ExploreRow {
    std::string symbol;
    std::string failure;  // why the symbol has no figures; empty when it has
    int bars = 0;         // bars of the span
    std::string firstDate, lastDate;
    Metrics metrics;
    std::vector<TradeRecord> trades;
};

// Computes the strategy on a loaded table as a chart does and sums up the
// report's trades over the date range.
ExploreRow exploreTable(QuoteTable& table, const Strategy& strategy, const DateRange& range);
// The records of trades found on a table.
std::vector<TradeRecord> tradeRecords(const QuoteTable& table, const std::vector<Trade>& trades);

// Best first by the metric; rows with the same value keep their order; failed rows last.
void sortRows(std::vector<ExploreRow>& rows, const MetricInfo& by);

// The results file: a heading line, then one line per row (failed rows with their reason).
std::vector<std::string> resultLines(const std::vector<ExploreRow>& rows);
// The trades file: symbol, position, entry date and price, exit date and price, bars, gain %.
std::vector<std::string> tradeLines(const std::vector<ExploreRow>& rows);

// A field for a comma-separated line: quoted when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

}  // namespace tavrix::explore
