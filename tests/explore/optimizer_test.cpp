// Column reuse and the optimiser's choice, checked against the chart's own
// computation run afresh for every parameter set.
#include "explore/optimizer.h"

#include <gtest/gtest.h>

#include "explore/strategy_run.h"
#include "platform/event_pump.h"
#include "quotes/trade_list.h"
#include "strategy/chart_data.h"
#include "table_builder.h"

namespace tavrix::explore {
namespace {

class NoEvents final : public EventPump {
public:
    void processEvents() override {}
};

IndicatorSlot slotOf(const char* code, const char* p1, const char* p2, const char* p3, std::int16_t source = 4) {
    IndicatorSlot s;
    s.indicator = static_cast<std::int16_t>(cataloguePosition(code));
    s.param1 = p1;
    s.param2 = p2;
    s.param3 = p3;
    s.source = source;
    return s;
}

// SMA on the close, an RSI computed on the SMA's first line, and a MACD: the
// RSI depends on the SMA, the MACD on nothing varied.
Strategy layeredStrategy() {
    Strategy s;
    s.indicatorSlots[0] = slotOf("SMA", "10", "---", "---");
    s.indicatorSlots[1] = slotOf("RSI", "14", "---", "---", 5);  // "Indicator #1 - Line 1"
    s.indicatorSlots[2] = slotOf("MACD", "12", "26", "9");
    s.buyRules[0] = {1, 7, 1, 1};   // Close crosses up SMA line 1
    s.sellRules[0] = {1, 7, 2, 1};  // Close crosses down SMA line 1
    s.buyRules[3] = {2, 1, 2, 12};  // RSI crosses down 70: close the long
    return s;
}

QuoteTable loaded() { return test::makeTable(test::wavyBars(530)); }

std::string signalColumn(const QuoteTable& t) {
    std::string marks;
    for (int i = 1; i <= t.barCount; ++i) marks += std::string(t.textView(i, t.columns().signal)) + ",";
    return marks;
}

std::vector<std::string> lineTexts(const QuoteTable& t) {
    std::vector<std::string> cells;
    for (int k = 0; k < kSlotCount; ++k)
        for (int line = 1; line <= 3; ++line)
            for (int i = 0; i <= t.barCount; ++i) cells.push_back(t.cellText(i, t.slotColumn(k, line)));
    return cells;
}

TEST(StrategyRun, ReusedColumnsGiveWhatAFreshComputationGives) {
    std::string error;
    const Strategy base = layeredStrategy();
    auto sma = parseVary("SMA.p1=5..25:10", base, error);
    auto rsi = parseVary("Ind1.p1=7..14:7", base, error);
    auto macd = parseVary("Ind2.p3=5..9:4", base, error);
    ASSERT_TRUE(sma && rsi && macd) << error;
    const ParamGrid grid({*rsi, *macd, *sma});  // the SMA changes fastest
    ASSERT_EQ(grid.size(), 3u * 2u * 2u);

    QuoteTable reused = loaded();
    StrategyRun run(reused);
    Strategy strategy = base;
    std::vector<int> computed;
    for (std::size_t set = 0; set < grid.size(); ++set) {
        SCOPED_TRACE(grid.describe(set));
        grid.apply(set, strategy);
        run.compute(strategy);
        computed.push_back(run.slotsComputed());
        QuoteTable fresh = loaded();
        NoEvents events;
        computeChartData(fresh, strategy, events);
        EXPECT_EQ(lineTexts(reused), lineTexts(fresh));
        EXPECT_EQ(signalColumn(reused), signalColumn(fresh));
        EXPECT_EQ(reused.firstEvaluatedBar, fresh.firstEvaluatedBar);
        const auto a = tradesFromSignals(reused), b = tradesFromSignals(fresh);
        ASSERT_EQ(a.size(), b.size());
        EXPECT_FALSE(a.empty());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].entryBar, b[i].entryBar);
            EXPECT_EQ(a[i].exitBar, b[i].exitBar);
            EXPECT_EQ(a[i].gain, b[i].gain);
        }
    }
    // The first run computes all eight slots; a change of the SMA alone computes it
    // and the RSI on its line, not the MACD; the MACD's change adds the MACD.
    EXPECT_EQ(computed[0], kSlotCount);
    EXPECT_EQ(computed[1], 2);  // SMA 5 -> 15
    EXPECT_EQ(computed[2], 2);  // SMA 15 -> 25
    EXPECT_EQ(computed[3], 3);  // MACD p3 5 -> 9, SMA 25 -> 5
    EXPECT_EQ(computed[6], 3);  // RSI 7 -> 14, MACD p3 9 -> 5, SMA 25 -> 5
}

TEST(StrategyRun, ANewLoadIsComputedInFull) {
    QuoteTable t = loaded();
    StrategyRun run(t);
    run.compute(layeredStrategy());
    t = test::makeTable(test::wavyBars(300));
    run.compute(layeredStrategy());
    EXPECT_EQ(run.slotsComputed(), kSlotCount);
}

TEST(ParseVary, FormsAndRefusals) {
    const Strategy s = layeredStrategy();
    struct Case {
        const char* text;
        int slot, param;
        std::vector<int> values;
        const char* error;  // part of the message when refused
    };
    // clang-format off
    const Case cases[] = {
        {"Ind0.p1=5..20:5", 0, 1, {5, 10, 15, 20}, nullptr},
        {"ind2.P3=9", 2, 3, {9}, nullptr},
        {"RSI.p1=7..9", 1, 1, {7, 8, 9}, nullptr},
        {"macd.p2=20..30:7", 2, 2, {20, 27}, nullptr},
        {"Ind5.p1=5..9", 0, 0, {}, "holds no indicator"},
        {"Ind1.p2=5..9", 0, 0, {}, "RSI does not use p2"},
        {"EMA.p1=5..9", 0, 0, {}, "no slot is named EMA"},
        {"Ind0.p4=5..9", 0, 0, {}, "p1, p2 or p3"},
        {"Ind0.p1=9..5", 0, 0, {}, "FROM not above TO"},
        {"Ind0.p1=5..600", 0, 0, {}, "from 1 to 529"},
        {"Ind0.p1=5..9:0", 0, 0, {}, "STEP at least 1"},
        {"Ind0.p1=five", 0, 0, {}, "SLOT.PARAM=FROM..TO:STEP"},
        {"Ind0=5..9", 0, 0, {}, "SLOT.PARAM=FROM..TO:STEP"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto axis = parseVary(c.text, s, error);
        if (c.error) {
            EXPECT_FALSE(axis);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(axis) << error;
        EXPECT_EQ(axis->slot, c.slot);
        EXPECT_EQ(axis->param, c.param);
        EXPECT_EQ(axis->values, c.values);
    }
    Strategy twice = s;
    twice.indicatorSlots[3] = slotOf("RSI", "5", "---", "---");
    std::string error;
    EXPECT_FALSE(parseVary("RSI.p1=5..9", twice, error));
    EXPECT_NE(error.find("more than one slot holds RSI"), std::string::npos) << error;
}

TEST(SampleWindows, SplitsAndWalksForward) {
    // 100 bars from 11: 70 in sample, 30 out.
    auto one = sampleWindows({11, 110}, 30, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].inSample.first, 11);
    EXPECT_EQ(one[0].inSample.last, 80);
    EXPECT_EQ(one[0].outOfSample.first, 81);
    EXPECT_EQ(one[0].outOfSample.last, 110);
    // Three windows of 10 out-of-sample bars, each chosen on everything before it.
    auto three = sampleWindows({11, 110}, 30, 3);
    ASSERT_EQ(three.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(three[k].outOfSample.first, 81 + 10 * k);
        EXPECT_EQ(three[k].outOfSample.last, 90 + 10 * k);
        EXPECT_EQ(three[k].inSample.first, 11);
        EXPECT_EQ(three[k].inSample.last, 80 + 10 * k);
    }
    EXPECT_TRUE(sampleWindows({11, 12}, 30, 0).empty());  // no out-of-sample bar
    EXPECT_TRUE(sampleWindows({11, 20}, 30, 4).empty());  // 3 bars cannot make 4 windows
}

// The choice in every window is the set whose in-sample objective, averaged over
// the symbols, is best; its out-of-sample figure is that set's over the later bars.
TEST(Optimizer, ChoosesTheBestInSampleSetOfEveryWindow) {
    std::string error;
    const Strategy base = layeredStrategy();
    const ParamGrid grid({*parseVary("Ind0.p1=4..40:4", base, error)});
    const MetricInfo& objective = *findMetric("net_gain");
    OptimizeSettings settings;
    settings.walkForward = 2;
    std::vector<QuoteTable> tables;
    tables.push_back(loaded());
    tables.push_back(test::makeTable(test::wavyBars(400)));
    std::vector<SymbolGrid> grids;
    for (auto& t : tables) grids.push_back(optimizeTable(t, base, grid, settings));
    const OptimizeReport report = summarize(grids, grid, objective);
    ASSERT_EQ(report.symbols, 2);
    ASSERT_EQ(report.windows.size(), 2u);

    for (std::size_t w = 0; w < 2; ++w) {
        SCOPED_TRACE(w);
        double bestIn = -1e300, chosenOut = 0;
        std::size_t best = 0;
        for (std::size_t set = 0; set < grid.size(); ++set) {
            double in = 0, out = 0;
            for (auto& t : tables) {
                QuoteTable fresh = t;
                Strategy s = base;
                grid.apply(set, s);
                NoEvents events;
                computeChartData(fresh, s, events);
                const auto windows = sampleWindows(reportSpan(fresh), settings.oosPercent, settings.walkForward);
                const auto& win = windows[w];
                in += metricsOf(fresh, tradesInSpan(fresh, win.inSample), win.inSample).netGain / 2;
                out += metricsOf(fresh, tradesInSpan(fresh, win.outOfSample), win.outOfSample).netGain / 2;
            }
            if (in > bestIn) bestIn = in, best = set, chosenOut = out;
        }
        EXPECT_EQ(report.windows[w].chosen.set, best);
        EXPECT_NEAR(report.windows[w].chosen.inSample, bestIn, 1e-9);
        EXPECT_NEAR(report.windows[w].chosen.outOfSample, chosenOut, 1e-9);
    }
    // The ranked sets of the last window: best in sample first, each with its out-of-sample rank.
    ASSERT_EQ(report.ranked.size(), grid.size());
    for (std::size_t i = 1; i < report.ranked.size(); ++i)
        EXPECT_GE(report.ranked[i - 1].inSample, report.ranked[i].inSample);
    std::vector<int> ranks;
    for (const auto& s : report.ranked) ranks.push_back(s.outRank);
    std::sort(ranks.begin(), ranks.end());
    EXPECT_EQ(ranks.front(), 1);
    const auto lines = reportLines(report, grid, objective);
    ASSERT_EQ(lines.size(), 4u);  // heading, two windows, "all"
    EXPECT_EQ(lines[0],
              "window,is_from,is_to,oos_from,oos_to,Ind0.p1,is_net_gain,oos_net_gain,oos_rank,is_trades,"
              "oos_trades");
    EXPECT_EQ(lines[3].rfind("all,", 0), 0u);
}

TEST(Optimizer, AStopEndsTheSymbolWithoutResults) {
    std::string error;
    const Strategy base = layeredStrategy();
    const ParamGrid grid({*parseVary("Ind0.p1=4..40:4", base, error)});
    std::atomic<bool> stop{true};
    QuoteTable t = loaded();
    const SymbolGrid g = optimizeTable(t, base, grid, {}, &stop);
    EXPECT_EQ(g.failure, "stopped");
    EXPECT_TRUE(g.results.empty());
    EXPECT_EQ(summarize({g}, grid, *findMetric("net_gain")).symbols, 0);
}

}  // namespace
}  // namespace tavrix::explore
