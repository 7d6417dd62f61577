/*
 * Tests turn a table's signal column into trades and totals. The helper builds n bars whose close
 * rises by one per bar and writes signal marks at chosen bars. tradesFromSignals reads those marks
 * into position, entry, exit, open flag and percent gain, and summarizeTrades adds the trades up.
 */
#include "quotes/trade_list.h"

#include <gtest/gtest.h>

#include <map>

#include "table_builder.h"

namespace tavrix {
namespace {

// A table of n bars closing at 100 + bar, with the given signals.
QuoteTable withSignals(int n, const std::map<int, const char*>& signals) {
    // Bar i closes at 100 + i, so an entry at bar 20 is priced 120 and every expected gain can be
    // worked out by hand.
    std::vector<float> closes;
    for (int i = 1; i <= n; ++i) closes.push_back(100.0f + static_cast<float>(i));
    QuoteTable t = test::makeCloses(closes);
    // Each signal cell is cleared first, so bars without a mark hold empty text.
    for (int i = 1; i <= n; ++i) t.setCell(i, t.columns().signal, "");
    for (auto [bar, s] : signals) t.setCell(bar, t.columns().signal, s);
    // Marks before bar 10 are expected to be ignored (the "before bar 10" case), while a mark on
    // bar 10 itself still opens a trade ("close then reopen").
    t.firstUsableBar = 10;
    return t;
}

// Percent change from entry to exit, e.g. gain(120, 130) = 100 * 10 / 120 ≈ 8.33; short trades are
// expected with the negated value.
float gain(float entry, float exit) { return 100.0f * (exit - entry) / entry; }

// From the cases: "B" opens a long, "S" opens a short and closes a long on the same bar, "XB"
// closes a long and "XS" closes a short. Repeats and mismatched closes are ignored. A trade still
// open runs to bar 60, with open set and the gain taken at the last close.
TEST(TradeList, SignalsBecomeTrades) {
    struct Case {
        const char* what;
        std::map<int, const char*> signals;
        std::vector<Trade> trades;
    };
    // clang-format off
    const Case cases[] = {
        {"long then short",
         {{20, "B"}, {30, "S"}, {40, "XS"}},
         {{TradePosition::Long, 20, 30, false, gain(120, 130)}, {TradePosition::Short, 30, 40, false, -gain(130, 140)}}},
        {"open long", {{50, "B"}}, {{TradePosition::Long, 50, 60, true, gain(150, 160)}}},
        {"before bar 10", {{5, "B"}, {9, "S"}, {12, "XB"}}, {}},
        {"a buy while long and a cover while long are ignored",
         {{15, "B"}, {18, "B"}, {19, "XS"}, {25, "XB"}},
         {{TradePosition::Long, 15, 25, false, gain(115, 125)}}},
        {"open short", {{11, "S"}, {12, "S"}}, {{TradePosition::Short, 11, 60, true, -gain(111, 160)}}},
        {"close then reopen", {{10, "S"}, {20, "XS"}, {30, "B"}, {40, "XB"}},
         {{TradePosition::Short, 10, 20, false, -gain(110, 120)}, {TradePosition::Long, 30, 40, false, gain(130, 140)}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        QuoteTable t = withSignals(60, c.signals);
        auto trades = tradesFromSignals(t);
        ASSERT_EQ(trades.size(), c.trades.size()) << c.what;
        for (std::size_t i = 0; i < trades.size(); ++i) {
            EXPECT_EQ(trades[i].position, c.trades[i].position) << c.what << " " << i;
            EXPECT_EQ(trades[i].entryBar, c.trades[i].entryBar) << c.what << " " << i;
            EXPECT_EQ(trades[i].exitBar, c.trades[i].exitBar) << c.what << " " << i;
            EXPECT_EQ(trades[i].open, c.trades[i].open) << c.what << " " << i;
            EXPECT_FLOAT_EQ(trades[i].gain, c.trades[i].gain) << c.what << " " << i;
        }
    }
}

TEST(TradeList, Summary) {
    QuoteTable t = withSignals(60, {{20, "B"}, {30, "S"}, {40, "XS"}});
    TradeSummary s = summarizeTrades(tradesFromSignals(t));
    // Trades 20→30 and 30→40 give 10 + 10 = 20 bars.
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.totalBars, 20);
    EXPECT_EQ(s.totalGain, gain(120, 130) + -gain(130, 140));
    // An empty list summarises to zero trades.
    EXPECT_EQ(summarizeTrades({}).count, 0);
}

// An entry close with no number ("n/a"), or a close of zero, is expected to give a gain of 0
// rather than a computed percentage.
TEST(TradeList, ClosesWithoutValueGiveNoGain) {
    QuoteTable t = withSignals(40, {{20, "B"}, {30, "XB"}});
    t.setCell(20, t.columns().close, "n/a");
    auto trades = tradesFromSignals(t);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades[0].gain, 0.0f);
    t.setCell(20, t.columns().close, 0.0f);
    EXPECT_EQ(tradesFromSignals(t)[0].gain, 0.0f);
}

}  // namespace
}  // namespace tavrix
