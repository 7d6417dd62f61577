// Historical quote files: a batch of 500 symbols, daily, one year, from the
// local data service over HTTP, and its parts (the requests alone, the layout
// and writing alone) to show where the time goes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_service.h"
#include "fakes.h"
#include "histqt/history_batch.h"
#include "platform/fetch_habit.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "temp_folder.h"

namespace {

using namespace tavrix;

constexpr int kSymbols = 500;
// One year up to the service's today (15 Mar 2024): the history ends the day
// before, so every daily file also asks for the same-day quote.
const HistoryRange kYear{2023, 2, 15, 2024, 2, 15, 'd', {}};

std::vector<std::string> symbols() {
    std::vector<std::string> out;
    for (int i = 0; i < kSymbols; ++i) out.push_back("S" + std::to_string(i));
    return out;
}

void report(benchmark::State& state, int filesPerIteration) {
    state.counters["files_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * filesPerIteration, benchmark::Counter::kIsRate);
}

// The whole batch: requests, layout, same-day quotes and files. Argument 1:
// the service has made the 500 series before (a warm service); 0: the batch
// also waits for the service to generate each series from 2000 on.
void BM_Batch500DailyOneYear(benchmark::State& state) {
    bench::coreApplication();
    bench::ConfiguredService service;
    test::TempFolder out;
    HistoryRange range = kYear;
    range.folder = out.path();
    QtPageFetcher fetcher;
    QtEventPump events;
    HistoryDownloader downloader(fetcher, events, service.config.HIS, service.config.SDY);
    BatchObserver quiet;
    const auto list = symbols();
    if (state.range(0) == 1) runHistoryBatch(downloader, list, range, quiet);
    for (auto _ : state) {
        BatchResult result = runHistoryBatch(downloader, list, range, quiet);
        if (result.written.size() != static_cast<std::size_t>(kSymbols)) {
            state.SkipWithError("not every file was written");
            break;
        }
    }
    report(state, kSymbols);
}
BENCHMARK(BM_Batch500DailyOneYear)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Batch500DailyOneYear)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The requests alone: the history table and the same-day quote of each symbol.
void BM_Requests500(benchmark::State& state) {
    bench::coreApplication();
    bench::ConfiguredService service;
    QtPageFetcher fetcher;
    QtEventPump events;
    const auto list = symbols();
    for (const auto& s : list) fetcher.fetch(historyUrl(service.config.HIS, s, 2023, 2, 15, 2024, 2, 15, 'd'));
    for (auto _ : state) {
        for (const auto& s : list) {
            std::string table =
                fetchWithRetries(fetcher, events, historyUrl(service.config.HIS, s, 2023, 2, 15, 2024, 2, 15, 'd'),
                                 BusyPolicy::WaitUntilIdle)
                    .text;
            std::string quote =
                fetchWithRetries(fetcher, events, service.config.SDY.substr(0, service.config.SDY.find("(symbol)")) + s,
                                 BusyPolicy::GiveUp)
                    .text;
            benchmark::DoNotOptimize(table.size() + quote.size());
        }
    }
    report(state, kSymbols);
}
BENCHMARK(BM_Requests500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The layout and the files alone: the same answers from memory.
void BM_LayoutAndWrite500(benchmark::State& state) {
    bench::coreApplication();
    bench::ConfiguredService service;
    QtPageFetcher http;
    const std::string table = http.fetch(historyUrl(service.config.HIS, "IBM", 2023, 2, 15, 2024, 2, 15, 'd'));
    const std::string quote = http.fetch(service.config.SDY.substr(0, service.config.SDY.find("(symbol)")) + "IBM");
    test::ScriptedFetcher fetcher;
    fetcher.handler = [&](const std::string& url) { return url.find("sameday") != std::string::npos ? quote : table; };
    test::CountingEventPump events;
    test::TempFolder out;
    HistoryRange range = kYear;
    range.folder = out.path();
    HistoryDownloader downloader(fetcher, events, service.config.HIS, service.config.SDY);
    BatchObserver quiet;
    const auto list = symbols();
    for (auto _ : state) {
        fetcher.requests.clear();
        runHistoryBatch(downloader, list, range, quiet);
    }
    report(state, kSymbols);
}
BENCHMARK(BM_LayoutAndWrite500)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
