#pragma once
// The figures of one symbol's trades over a span of bars: the trades the
// performance report lists, summed up as a strategy tester does.
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quotes/quote_table.h"
#include "quotes/trade_list.h"

namespace tavrix::explore {

// Bars first..last of a table (1-based rows), both included.
struct BarSpan {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
    int bars() const { return empty() ? 0 : last - first + 1; }
};

// What a metric without a value holds (no trades, no losing trade, ...).
inline constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
bool hasValue(double v);

struct Metrics {
    int trades = 0;             // the open trade included
    double winRate = kNoValue;  // % of trades with a gain above 0
    double netGain = 0;         // % of all trades compounded, the open one at the last close
    double averageTrade = kNoValue;
    double bestTrade = kNoValue;
    double worstTrade = kNoValue;
    double profitFactor = kNoValue;  // gains / losses (in %-points); infinite without losses
    double maxDrawdown = 0;          // % from a peak of the closed-trade equity, 0 or more
    double exposure = 0;             // % of the span's bar steps spent in a position
    double averageBars = kNoValue;
    double cagr = kNoValue;        // % a year over the span's calendar days
    double buyAndHold = kNoValue;  // % from the span's first close to its last
    std::string lastSignalDate;    // the newest SIGNAL mark of the span ("" when none)
    CellMark lastSignal = CellMark::None;
};

// The metrics of `trades` (tradesFromSignals over `span`) on the table they came from.
Metrics metricsOf(const QuoteTable& table, std::span<const Trade> trades, BarSpan span);

// The trades the performance report lists, as they would be if the table
// began at span.first and ended at span.last: the same scan (tradesFromSignals)
// over that span, an open trade valued at its last bar. The table is left as it was.
std::vector<Trade> tradesInSpan(QuoteTable& table, BarSpan span);

// The span the report scans (firstUsableBar..barCount), narrowed to the bars
// whose date lies within from..to (either may be absent).
struct DateRange {
    std::optional<std::chrono::sys_days> from, to;
};
BarSpan reportSpan(const QuoteTable& table, const DateRange& range = {});

// ---- the metric table: names, headings and which way is better ----

enum class MetricId : std::uint8_t {
    Trades,
    WinRate,
    NetGain,
    AverageTrade,
    BestTrade,
    WorstTrade,
    ProfitFactor,
    MaxDrawdown,
    Exposure,
    AverageBars,
    Cagr,
    BuyAndHold,
};
struct MetricInfo {
    MetricId id;
    std::string_view key;      // command-line and CSV name: "net_gain"
    std::string_view heading;  // table heading: "Net Gain %"
    bool higherIsBetter;
    int decimals;  // 0 or 2 decimals, halves to even
};
const std::array<MetricInfo, 12>& metricTable();
const MetricInfo* findMetric(std::string_view key);
// The keys joined by ", " (for messages).
std::string metricKeys();
double metricValue(const Metrics& m, MetricId id);

// True when a ranks before b for the metric: the better value first, values
// without a value last.
bool ranksBefore(double a, double b, const MetricInfo& metric);
// A metric's value as written in tables and files: fixed decimals, "inf", or "" without a value.
std::string metricText(double value, const MetricInfo& metric);

// "Buy", "Sell", "Close long", "Cover short", "".
std::string_view signalName(CellMark mark);

}  // namespace tavrix::explore
