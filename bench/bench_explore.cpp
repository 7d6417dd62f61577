// Exploring and optimising: strategy runs a second (one run = one symbol, one
// parameter set, 530 bars: indicators, signals, trades and the metrics of the
// in-sample and out-of-sample spans), and exploring 500 symbols of the local
// data service. bench/explore_pandas.py runs the same SMA strategy in pandas.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "bench_service.h"
#include "fakes.h"
#include "explore/explore_row.h"
#include "explore/optimizer.h"
#include "explore/series_load.h"
#include "platform/event_pump.h"
#include "quotes/chart_choices.h"
#include "quotes/number_text.h"
#include "strategy/chart_data.h"

namespace {

using namespace tavrix;

// 530 daily bars of a random walk (fixed seed per symbol).
QuoteTable walkTable(int symbol) {
    std::mt19937 random(static_cast<unsigned>(1000 + symbol));
    std::normal_distribution<double> step(0.0003, 0.018);
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    double close = 50 + symbol % 50;
    std::chrono::sys_days day = std::chrono::year{2022} / 1 / 3;
    for (int i = 1; i <= kMaxBars; ++i, day += std::chrono::days{1}) {
        const double open = close;
        close = open * std::exp(step(random));
        const double high = std::max(open, close) * 1.004, low = std::min(open, close) * 0.996;
        const std::chrono::year_month_day ymd{day};
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
        t.setRow(i, std::string(date) + "," + shortestText(float(open)) + "," + shortestText(float(high)) + "," +
                        shortestText(float(low)) + "," + shortestText(float(close)) + ",100000");
    }
    t.barCount = kMaxBars;
    t.lastShownBar = t.barCount;
    return t;
}

IndicatorSlot slotOf(const char* code, const char* p1, const char* p2, const char* p3) {
    IndicatorSlot s;
    s.indicator = static_cast<std::int16_t>(cataloguePosition(code));
    s.param1 = p1;
    s.param2 = p2;
    s.param3 = p3;
    s.source = 4;
    return s;
}

// Close crossing SMA(p): up buys, down sells and reverses (the pandas script's strategy).
Strategy smaCross() {
    Strategy s;
    s.indicatorSlots[0] = slotOf("SMA", "20", "---", "---");
    s.buyRules[0] = {1, 7, 1, 1};
    s.sellRules[0] = {1, 7, 2, 1};
    return s;
}

// The same, with an RSI and a MACD that the varied SMA leaves alone, a close-long rule on the RSI.
Strategy smaWithRsiMacd() {
    Strategy s = smaCross();
    s.indicatorSlots[1] = slotOf("RSI", "14", "---", "---");
    s.indicatorSlots[2] = slotOf("MACD", "12", "26", "9");
    s.buyRules[3] = {2, 1, 2, 12};
    return s;
}

class NoEvents final : public EventPump {
public:
    void processEvents() override {}
};

// 100 symbols x 100 SMA periods (5..104) on both cores; `fresh`: every run computes all
// columns again (computeChartData) instead of reusing the untouched ones.
void runGrid(benchmark::State& state, const Strategy& base, bool fresh) {
    const int symbols = 100;
    std::vector<QuoteTable> tables;
    for (int i = 0; i < symbols; ++i) tables.push_back(walkTable(i));
    std::string error;
    const explore::ParamGrid grid({*explore::parseVary("Ind0.p1=5..104", base, error)});
    const explore::OptimizeSettings settings;
    const unsigned workers = 2;
    long long runs = 0;
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::atomic<long long> done{0};
        std::vector<std::thread> threads;
        for (unsigned w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                for (int i; (i = next++) < symbols;) {
                    QuoteTable t = tables[static_cast<std::size_t>(i)];
                    if (!fresh) {
                        benchmark::DoNotOptimize(explore::optimizeTable(t, base, grid, settings, nullptr, &done));
                        continue;
                    }
                    Strategy s = base;
                    for (std::size_t set = 0; set < grid.size(); ++set) {
                        grid.apply(set, s);
                        NoEvents events;
                        computeChartData(t, s, events);
                        const auto w = explore::sampleWindows(explore::reportSpan(t), 30, 0).front();
                        benchmark::DoNotOptimize(
                            explore::metricsOf(t, explore::tradesInSpan(t, w.inSample), w.inSample));
                        benchmark::DoNotOptimize(
                            explore::metricsOf(t, explore::tradesInSpan(t, w.outOfSample), w.outOfSample));
                        ++done;
                    }
                }
            });
        for (auto& th : threads) th.join();
        runs += done.load();
    }
    state.counters["runs/s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}

void BM_OptimizeSmaCross100x100(benchmark::State& state) { runGrid(state, smaCross(), false); }
void BM_OptimizeSmaRsiMacd100x100(benchmark::State& state) { runGrid(state, smaWithRsiMacd(), false); }
void BM_OptimizeSmaRsiMacd100x100FreshColumns(benchmark::State& state) { runGrid(state, smaWithRsiMacd(), true); }
BENCHMARK(BM_OptimizeSmaCross100x100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptimizeSmaRsiMacd100x100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OptimizeSmaRsiMacd100x100FreshColumns)->Unit(benchmark::kMillisecond)->UseRealTime();

// One symbol explored from its loaded table: compute as a chart does, trades, metrics.
void BM_ExploreLoadedTable(benchmark::State& state) {
    const QuoteTable loaded = walkTable(7);
    const Strategy s = smaWithRsiMacd();
    for (auto _ : state) {
        QuoteTable t = loaded;
        benchmark::DoNotOptimize(explore::exploreTable(t, s, {}));
    }
}
BENCHMARK(BM_ExploreLoadedTable)->Unit(benchmark::kMicrosecond);

// 500 symbols of the local data service, loaded one after another through one
// page fetcher and explored: what the Explore window does.
void BM_Explore500SymbolsOfTheService(benchmark::State& state) {
    bench::coreApplication();
    static bench::ConfiguredService service;
    QtPageFetcher fetcher;
    QtEventPump events;
    test::ManualClock clock;  // the service's day
    clock.local.tm_year = 124;
    clock.local.tm_mon = 2;
    clock.local.tm_mday = 15;
    SystemRandom random;
    fetcher.setTimeout(10);
    const auto load = explore::chartSeriesLoader(fetcher, events, clock, random,
                                                 []() -> const RemoteConfig& { return service.config; });
    std::vector<std::string> symbols;
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 500; ++i) symbols.push_back(std::string("X") + letters[i / 26 % 26] + letters[i % 26]);
    const Strategy s = smaWithRsiMacd();
    int failed = 0;
    for (auto _ : state) {
        for (const auto& symbol : symbols) {
            QuoteTable t;
            std::string failure;
            if (!load(t, symbol, kDailyFrequency, failure)) {
                ++failed;
                continue;
            }
            benchmark::DoNotOptimize(explore::exploreTable(t, s, {}));
        }
    }
    if (failed) state.SkipWithError("symbols failed to load");
    state.counters["symbols/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 500, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Explore500SymbolsOfTheService)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
