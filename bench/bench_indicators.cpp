// Speed of the indicator engine: each of the thirty codes at its catalogue
// defaults over a full table of 530 bars, in the form the engine picks and in
// the reference form alone (what each fast form saves), and a strategy of eight
// pane indicators (RSI, STOC, MACD, ADX, MFI, CCI, ULT, OBV) computed slot by
// slot and through the chart computation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "fakes.h"
#include "quotes/indicator_engine.h"
#include "quotes/kernel_set.h"
#include "quotes/number_text.h"
#include "quotes/quote_table.h"
#include "strategy/chart_data.h"
#include "strategy/strategy.h"

namespace {

using namespace tavrix;

// 530 bars of a noisy deterministic price path with varying volume.
QuoteTable fullTable() {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    std::uint32_t seed = 12345;
    auto noise = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65536.0f - 0.5f;
    };
    float close = 40.0f;
    for (int i = 1; i <= kMaxBars; ++i) {
        float open = close + 0.4f * noise();
        close = std::max(5.0f, close + 0.05f * std::sin(i * 0.05f) + noise());
        float high = std::max(open, close) + 0.4f * (noise() + 0.5f);
        float low = std::min(open, close) - 0.4f * (noise() + 0.5f);
        int volume = 20000 + static_cast<int>(15000.0f * (noise() + 0.5f));
        t.setRow(i, "2004-01-01," + shortestText(round5(open)) + "," + shortestText(round5(high)) + "," +
                        shortestText(round5(low)) + "," + shortestText(round5(close)) + "," + std::to_string(volume));
    }
    t.barCount = kMaxBars;
    return t;
}

SlotInput defaultsOf(std::string_view code) {
    const CatalogueItem& item = indicatorCatalogue()[static_cast<std::size_t>(cataloguePosition(code))];
    return SlotInput{std::string(code), std::string(item.p1), std::string(item.p2), std::string(item.p3),
                     parseSlotSource("Close")};
}

void BM_Indicator(benchmark::State& state, std::string_view code) {
    QuoteTable table = fullTable();
    const SlotInput slot = defaultsOf(code);
    for (auto _ : state) {
        computeSlot(table, 0, slot);
        benchmark::DoNotOptimize(table.cellValue(kMaxBars, table.slotColumn(0, 1)));
    }
}

// The same with every routine in its reference form (no fast form, no chains).
void BM_IndicatorReference(benchmark::State& state, std::string_view code) {
    if (!kernels::force(kernels::KernelSet::Reference)) {
        state.SkipWithError("no reference choice");
        return;
    }
    BM_Indicator(state, code);
    kernels::unforce();
}

constexpr std::string_view kPaneCodes[] = {"RSI", "STOC", "MACD", "ADX", "MFI", "CCI", "ULT", "OBV"};

// The eight slots as the driver computes them: headers and indicator rows
// cleared, then slots 1..8 in order.
void BM_EightPaneSlots(benchmark::State& state) {
    QuoteTable table = fullTable();
    SlotInput slots[8];
    for (int k = 0; k < 8; ++k) slots[k] = defaultsOf(kPaneCodes[k]);
    for (auto _ : state) {
        table.clearIndicatorHeaders();
        table.clearIndicatorColumns();
        for (int k = 0; k < 8; ++k) computeSlot(table, k, slots[k]);
        benchmark::DoNotOptimize(table.cellValue(kMaxBars, table.slotColumn(7, 1)));
    }
}
BENCHMARK(BM_EightPaneSlots)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same strategy through the chart computation (with its event pump and an
// evaluation without rules).
void BM_EightPaneChartData(benchmark::State& state) {
    QuoteTable table = fullTable();
    Strategy strategy;
    for (int k = 0; k < 8; ++k) {
        auto& slot = strategy.indicatorSlots[static_cast<std::size_t>(k)];
        slot.indicator = static_cast<std::int16_t>(cataloguePosition(kPaneCodes[k]));
        applyDefaults(slot, kPaneCodes[k]);
    }
    test::CountingEventPump events;
    for (auto _ : state) {
        computeChartData(table, strategy, events);
        benchmark::DoNotOptimize(table.cellValue(kMaxBars, table.slotColumn(7, 1)));
    }
}
BENCHMARK(BM_EightPaneChartData)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

const bool kRegistered = [] {
    for (const auto& def : indicatorTable())
        benchmark::RegisterBenchmark(("BM_Indicator/" + std::string(def.code)).c_str(), BM_Indicator, def.code)
            ->Unit(benchmark::kMicrosecond);
    for (const auto& def : indicatorTable())
        benchmark::RegisterBenchmark(("BM_IndicatorReference/" + std::string(def.code)).c_str(), BM_IndicatorReference,
                                     def.code)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
