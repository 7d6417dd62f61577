// Speed of the trend and signal evaluation with every rule in use.
#include <benchmark/benchmark.h>

#include <cmath>

#include "quotes/quote_table.h"
#include "strategy/evaluation.h"

namespace {

using namespace tavrix;

// Builds a table of kMaxBars synthetic bars with sine-wave prices and eight indicator slots of
// three lines each, fills every bull, bear, buy and sell rule, then times repeated
// evaluateStrategy calls over the same table and strategy.
void BM_EvaluateAllRules(benchmark::State& state) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    // Rows are numbered from 1 to kMaxBars; setRow gives each a placeholder row whose price cells
    // are overwritten just below.
    for (int i = 1; i <= kMaxBars; ++i) {
        t.setRow(i, "2004-01-01,1,2,0.5,1,100");
        float x = static_cast<float>(i);
        t.setCell(i, t.columns().open, 50 + 10 * std::sin(x * 0.10f));
        t.setCell(i, t.columns().high, 55 + 10 * std::sin(x * 0.11f));
        t.setCell(i, t.columns().low, 45 + 10 * std::sin(x * 0.09f));
        t.setCell(i, t.columns().close, 50 + 10 * std::sin(x * 0.12f));
        // Each of the 8 slots times 3 lines gets its own frequency and phase, so the values,
        // between 10 and 90, differ from line to line and bar to bar.
        for (int k = 0; k < 8; ++k)
            for (int line = 1; line <= 3; ++line)
                t.setCell(i, t.slotColumn(k, line),
                          50 + 40 * std::sin(x * (0.05f + 0.01f * k) + static_cast<float>(line)));
    }
    t.barCount = kMaxBars;
    t.firstEvaluatedBar = 30;

    Strategy s;
    for (int k = 0; k < 8; ++k) s.indicatorSlots[static_cast<std::size_t>(k)] = {2, "10", "20", "30", 4};
    for (int r = 0; r < 3; ++r) {
        s.bullRules[static_cast<std::size_t>(r)] = {static_cast<std::int16_t>(r + 1), 1, 1,
                                                    static_cast<std::int16_t>(2 + r)};
        s.bearRules[static_cast<std::size_t>(r)] = {static_cast<std::int16_t>(r + 4), 7, 2,
                                                    static_cast<std::int16_t>(19 + r)};
    }
    for (int r = 0; r < 6; ++r) {
        // With r from 0 to 5 the slot is r + 1, so slots 1 to 6; the cap at 8 is not reached here.
        auto slot = static_cast<std::int16_t>(r + 1 > 8 ? 8 : r + 1);
        s.buyRules[static_cast<std::size_t>(r)] = {slot, static_cast<std::int16_t>(1 + r % 3), 1,
                                                   static_cast<std::int16_t>(8 + r)};
        s.sellRules[static_cast<std::size_t>(r)] = {slot, static_cast<std::int16_t>(1 + r % 7), 2,
                                                    static_cast<std::int16_t>(1 + r)};
    }
    s.buyOnlyInBullTrend = {true, false, true};
    s.sellOnlyInBearTrend = {false, true, false};
    for (auto _ : state) {
        evaluateStrategy(t, s);
        // Passing the newest bar's signal cell to DoNotOptimize keeps the evaluation's result in
        // use from one iteration to the next.
        benchmark::DoNotOptimize(t.textView(kMaxBars, t.columns().signal));
    }
}
BENCHMARK(BM_EvaluateAllRules)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
