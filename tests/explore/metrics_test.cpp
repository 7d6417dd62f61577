// The metrics of a trade list worked out by hand: winning, losing, no trades,
// and a position still open at the newest bar.
#include "explore/metrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "quotes/trade_list.h"

namespace tavrix::explore {
namespace {

using namespace std::chrono;

// 40 bars closing at 100 unless `closes` says otherwise, with the given signals.
// Bar 10 is dated 2020-01-01 and bar 40 four years (1461 days) later; the bars
// between are 48 days apart, the bars before one day apart.
QuoteTable tableOf(const std::map<int, float>& closes, const std::map<int, const char*>& signals) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    const sys_days bar10 = 2020y / January / 1;
    for (int i = 1; i <= 40; ++i) {
        sys_days day = i <= 10 ? bar10 - days(10 - i) : bar10 + days(48 * (i - 10));
        if (i == 40) day = bar10 + days(1461);
        const year_month_day ymd{day};
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
        const auto c = closes.count(i) ? closes.at(i) : 100.0f;
        const std::string close = std::to_string(c);
        t.setRow(i, std::string(date) + "," + close + "," + close + "," + close + "," + close + ",1000");
        t.setCell(i, t.columns().signal, "");
    }
    for (auto [bar, s] : signals) t.setCell(bar, t.columns().signal, s);
    t.barCount = 40;
    t.firstUsableBar = 10;
    return t;
}

struct Expected {
    int trades;
    double winRate, netGain, averageTrade, best, worst, profitFactor, maxDrawdown, exposure, averageBars, cagr,
        buyAndHold;
    CellMark lastSignal;
    const char* lastSignalDate;
};

struct Case {
    const char* label;
    std::map<int, float> closes;
    std::map<int, const char*> signals;
    Expected expected;
};

void expectValue(double actual, double expected, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
    } else if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_NEAR(actual, expected, 1e-3) << what;
    }
}

constexpr double kNone = kNoValue;
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ExploreMetrics, HandComputedTradeLists) {
    // clang-format off
    const Case cases[] = {
        // Long 10 -> 20 at 100 -> 120: +20 %, over 10 of the span's 30 bar steps.
        {"one winning trade", {{20, 120.0f}}, {{10, "B"}, {20, "XB"}},
         {1, 100, 20, 20, 20, 20, kInf, 0, 100.0 * 10 / 30, 10, 100 * (std::pow(1.2, 0.25) - 1), 0, CellMark::CloseLong,
          "2021-04-25"}},
        // Short 10 -> 15 at 100 -> 105: -5 %; a profit factor of 0 (no gains), a 5 % drawdown.
        // The "S" at bar 5 comes before the report's first bar and opens nothing.
        {"one losing trade", {{15, 105.0f}, {40, 80.0f}}, {{5, "S"}, {10, "S"}, {15, "XS"}},
         {1, 0, -5, -5, -5, -5, 0, 5, 100.0 * 5 / 30, 5, 100 * (std::pow(0.95, 0.25) - 1), -20, CellMark::CoverShort,
          "2020-08-28"}},
        // No signal at all: nothing to average, a flat equity, buy and hold still known.
        {"no trades", {{40, 150.0f}}, {}, {0, kNone, 0, kNone, kNone, kNone, kNone, 0, 0, kNone, 0, 50, CellMark::None, ""}},
        // +10 (long 10 -> 14), -10 (short 20 -> 25 at 120 -> 132), then a long from bar 30
        // at 50 still open at bar 40 (45): -10. Compounded 1.1 * 0.9 * 0.9 = 0.891 over four
        // years; the closed-trade equity fell from 1.1 to 0.99 (10 %); the open trade's
        // loss is in the net gain but not in the drawdown. Bars held 4 + 5 + 10 = 19 of 30.
        {"open position at the end",
         {{14, 110.0f}, {20, 120.0f}, {25, 132.0f}, {30, 50.0f}, {40, 45.0f}},
         {{10, "B"}, {14, "XB"}, {20, "S"}, {25, "XS"}, {30, "B"}},
         {3, 100.0 / 3, -10.9, -10.0 / 3, 10, -10, 0.5, 10, 100.0 * 19 / 30, 19.0 / 3, 100 * (std::pow(0.891, 0.25) - 1),
          -55, CellMark::Buy, "2022-08-18"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QuoteTable t = tableOf(c.closes, c.signals);
        const BarSpan span = reportSpan(t);
        ASSERT_EQ(span.first, 10);
        ASSERT_EQ(span.last, 40);
        const std::vector<Trade> trades = tradesInSpan(t, span);
        // The same trades as the report's own scan of the whole table.
        ASSERT_EQ(trades.size(), tradesFromSignals(t).size());
        const Metrics m = metricsOf(t, trades, span);
        const Expected& e = c.expected;
        EXPECT_EQ(m.trades, e.trades);
        expectValue(m.winRate, e.winRate, "win rate");
        expectValue(m.netGain, e.netGain, "net gain");
        expectValue(m.averageTrade, e.averageTrade, "average trade");
        expectValue(m.bestTrade, e.best, "best trade");
        expectValue(m.worstTrade, e.worst, "worst trade");
        expectValue(m.profitFactor, e.profitFactor, "profit factor");
        expectValue(m.maxDrawdown, e.maxDrawdown, "max drawdown");
        expectValue(m.exposure, e.exposure, "exposure");
        expectValue(m.averageBars, e.averageBars, "average bars");
        expectValue(m.cagr, e.cagr, "CAGR");
        expectValue(m.buyAndHold, e.buyAndHold, "buy and hold");
        EXPECT_EQ(m.lastSignal, e.lastSignal);
        EXPECT_EQ(m.lastSignalDate, e.lastSignalDate);
    }
}

// A span is scanned as if the table began and ended there: a trade open at its
// end is valued at its last bar, and the table is left as it was.
TEST(ExploreMetrics, TradesOfASpanEndAtItsLastBar) {
    QuoteTable t = tableOf({{14, 110.0f}, {20, 120.0f}, {25, 132.0f}, {30, 50.0f}, {40, 55.0f}},
                           {{10, "B"}, {14, "XB"}, {20, "S"}, {25, "XS"}, {30, "B"}});
    const auto inSample = tradesInSpan(t, {10, 22});
    ASSERT_EQ(inSample.size(), 2u);
    EXPECT_FALSE(inSample[0].open);
    EXPECT_TRUE(inSample[1].open);  // the short from bar 20, valued at bar 22 (close 100)
    EXPECT_EQ(inSample[1].exitBar, 22);
    EXPECT_FLOAT_EQ(inSample[1].gain, 100.0f * (120.0f - 100.0f) / 120.0f);
    const auto outOfSample = tradesInSpan(t, {23, 40});
    ASSERT_EQ(outOfSample.size(), 1u);  // the cover at 25 closes nothing: the span starts flat
    EXPECT_EQ(outOfSample[0].entryBar, 30);
    EXPECT_EQ(t.barCount, 40);
    EXPECT_EQ(t.firstUsableBar, 10);
    EXPECT_TRUE(tradesInSpan(t, {30, 29}).empty());
}

TEST(ExploreMetrics, DateRangeNarrowsTheReportSpan) {
    QuoteTable t = tableOf({}, {});
    struct RangeCase {
        std::optional<sys_days> from, to;
        int first, last;
    };
    // clang-format off
    const RangeCase cases[] = {
        {std::nullopt, std::nullopt, 10, 40},
        {sys_days{2019y / December / 25}, std::nullopt, 10, 40},  // before the report's first bar
        {sys_days{2020y / February / 18}, std::nullopt, 11, 40},  // bar 11's day
        {sys_days{2020y / February / 19}, sys_days{2020y / May / 24}, 12, 13},
        {std::nullopt, sys_days{2020y / May / 23}, 10, 12},
        {sys_days{2030y / January / 1}, std::nullopt, 41, 40},  // nothing left
    };
    // clang-format on
    for (const RangeCase& c : cases) {
        const BarSpan span = reportSpan(t, {c.from, c.to});
        EXPECT_EQ(span.first, c.first);
        EXPECT_EQ(span.last, c.last);
    }
}

TEST(ExploreMetrics, MetricTableNamesAndRanks) {
    const MetricInfo* drawdown = findMetric("max_drawdown");
    ASSERT_NE(drawdown, nullptr);
    EXPECT_TRUE(ranksBefore(3, 5, *drawdown));  // a smaller drawdown is better
    const MetricInfo* net = findMetric("net_gain");
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(ranksBefore(5, 3, *net));
    EXPECT_TRUE(ranksBefore(-100, kNoValue, *net));
    EXPECT_FALSE(ranksBefore(kNoValue, -100, *net));
    EXPECT_EQ(findMetric("netgain"), nullptr);
    EXPECT_EQ(metricText(kInf, *findMetric("profit_factor")), "inf");
    EXPECT_EQ(metricText(kNoValue, *net), "");
    EXPECT_EQ(metricText(2.125, *net), "2.12");
    EXPECT_EQ(metricText(7, *findMetric("trades")), "7");
}

}  // namespace
}  // namespace tavrix::explore
