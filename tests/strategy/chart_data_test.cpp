#include "strategy/chart_data.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "quotes/indicator_blocks.h"
#include "strategy/evaluation.h"
#include "table_builder.h"

namespace tavrix {
namespace {

Strategy eightSlots() {
    Strategy s;
    s.indicatorSlots[0] = {3, "13", "25", "50", 4};    // SMA
    s.indicatorSlots[1] = {2, "20", "50", "100", 4};   // EMA
    s.indicatorSlots[2] = {4, "20", "2", "---", 4};    // BBAND
    s.indicatorSlots[3] = {10, "12", "26", "9", 4};    // MACD
    s.indicatorSlots[4] = {3, "5", "", "", 11};        // SMA of slot 3's upper band... position 11 = slot 3 line 1
    s.indicatorSlots[5] = {6, "20", "---", "---", 4};  // PCHL
    s.indicatorSlots[6] = {5, "25", "10", "---", 4};   // PENV
    s.indicatorSlots[7] = {0, "", "", "", 0};
    s.bullRules[0] = {1, 1, 1, 2};
    s.bearRules[0] = {1, 1, 2, 2};
    return s;
}

TEST(ComputeChartData, ComputesEverySlotAndEvaluates) {
    QuoteTable t = test::makeTable(test::wavyBars(300));
    const Strategy s = eightSlots();
    test::CountingEventPump events;
    computeChartData(t, s, events);
    EXPECT_EQ(events.count, 8);
    EXPECT_EQ(t.firstUsableBar, 10);
    EXPECT_EQ(t.firstEvaluatedBar, 105);
    // Lines that were computed are marked; unused lines are not.
    EXPECT_TRUE(t.isMarked(t.slotColumn(0, 3)));
    EXPECT_TRUE(t.isMarked(t.slotColumn(3, 2)));
    EXPECT_TRUE(t.isMarked(t.slotColumn(4, 1)));
    EXPECT_FALSE(t.isMarked(t.slotColumn(4, 2)));
    EXPECT_FALSE(t.isMarked(t.slotColumn(7, 1)));
    // Slot 5 is an SMA 5 of slot 3's upper band.
    QuoteTable expected = t;
    sma(expected, 5, expected.slotColumn(7, 1), expected.slotColumn(2, 1));
    for (int row : {26, 100, 300})
        EXPECT_EQ(t.cellValue(row, t.slotColumn(4, 1)), expected.cellValue(row, expected.slotColumn(7, 1)));
    // Trend marks from bar 105 on only.
    for (int i = 1; i < 105; ++i) EXPECT_EQ(t.textView(i, t.columns().trend), "") << i;
    int marked = 0;
    for (int i = 105; i <= 300; ++i) marked += !t.textView(i, t.columns().trend).empty();
    EXPECT_GT(marked, 150);
}

TEST(ComputeChartData, AnEarlierChartLeavesNothingBehind) {
    QuoteTable t = test::makeTable(test::wavyBars(200));
    test::CountingEventPump events;
    computeChartData(t, eightSlots(), events);
    Strategy fewer;
    fewer.indicatorSlots[3] = {2, "10", "", "", 4};  // slot 4 now fills line 1 only
    fewer.bullRules[0] = {4, 2, 1, 8};               // its line 2 > 0: never, the line is empty
    fewer.buyOnTrendChange = true;
    computeChartData(t, fewer, events);
    EXPECT_EQ(t.firstEvaluatedBar, 15);
    EXPECT_FALSE(t.isMarked(t.slotColumn(0, 1)));
    for (int i = 1; i <= 200; ++i) {
        EXPECT_FALSE(t.hasValue(i, t.slotColumn(3, 2))) << i;
        EXPECT_FALSE(t.hasValue(i, t.slotColumn(0, 1))) << i;
        EXPECT_EQ(t.textView(i, t.columns().trend), "") << i;
        EXPECT_EQ(t.textView(i, t.columns().signal), "") << i;
    }
}

TEST(ComputeChartData, SlotInputs) {
    Strategy s = eightSlots();
    SlotInput in = slotInput(s, 4);
    EXPECT_EQ(in.code, "SMA");
    EXPECT_EQ(sourceText(in.source), "Indicator #3 - Line 1");
    EXPECT_EQ(slotInput(s, 7).code, "");
    EXPECT_EQ(slotInput(s, 8).code, "");
    s.indicatorSlots[0].indicator = 8;  // a group header computes nothing
    EXPECT_EQ(slotInput(s, 0).code, "");
}

}  // namespace
}  // namespace tavrix
