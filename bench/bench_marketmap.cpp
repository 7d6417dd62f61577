// The market map: a refresh of a 2,000-symbol map from the local data service
// over HTTP (40 batches of 51 symbols) and its page, and the parts alone (the
// requests, the answers read into the map, the sort and page).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "dataserver/calendar.h"
#include "bench_service.h"
#include "fakes.h"
#include "marketmap/map_page.h"
#include "marketmap/map_sort.h"
#include "marketmap/market_map.h"
#include "marketmap/quote_answer.h"
#include "marketmap/quote_batches.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "temp_folder.h"

namespace {

using namespace tavrix;

constexpr int kSymbols = 2000;

// The map file: 2,000 symbols, ten a line.
std::string mapFile() {
    std::string text;
    for (int i = 1; i <= kSymbols; ++i) text += "M" + std::to_string(i) + (i % 10 ? " " : "\r\n");
    return text;
}

// A quote needs only the last two bars: short series keep every symbol in
// the service's cache, as a real quote source keeps quotes.
void putShortSeries(dataserver::DataServer& s) {
    for (int i = 1; i <= kSymbols; ++i) {
        const double previous = 20.0 + i % 97, close = previous * (1.0 + ((i * 37) % 21 - 10) / 100.0);
        s.service().putSeries("M" + std::to_string(i),
                              {{*dataserver::makeDate(2024, 3, 14), previous, previous, previous, previous, 1e6},
                               {*dataserver::makeDate(2024, 3, 15), previous, close, close, close, 2e6}});
    }
}

class QuietView : public MarketMapView {
public:
    void setCaption(const std::string&) override {}
    void setRefreshEnabled(bool) override {}
    void setBusyPointer(bool) override {}
    bool docked() const override { return false; }
    void applyLayout(bool) override {}
    int columns() const override { return 16; }
    int fontSize() const override { return 8; }
    int sortChoice() const override { return 2; }  // percent change: a real reordering
    int widthPixels() const override { return 1400; }
};

int quoted(const MapList& l) {
    int n = 0;
    for (std::size_t i = 0; i < l.symbols.size(); ++i) n += !l.symbols[i].empty() && l.change[i] != kNoQuote;
    return n;
}

// The whole refresh as the Refresh button runs it: 40 requests, the answers,
// the sort and "TEMK.htm" written and handed to the pane.
void BM_Refresh2000(benchmark::State& state) {
    bench::coreApplication();
    bench::ConfiguredService service(putShortSeries);
    test::TempFolder folder;
    folder.write("marketmap.wch", mapFile());
    QtPageFetcher fetcher;
    QtEventPump events;
    test::ScriptedDialogs dialogs;
    test::SequenceRandom random;
    random.values = {0.37, 0.81, 0.05, 0.63};
    SystemClock clock;
    test::ScriptedBrowserPane pane;
    QuietView view;
    const std::string yrt = service.config.YRT;
    MarketMap map(MarketMapHost{fetcher, events, dialogs, random, clock, folder.path(), [&] { return yrt; },
                                [] { return std::string(); }, [] { return std::string(); }, [](const std::string&) {},
                                [](const std::string&) {}, [](const std::string&) { return std::string(); },
                                [](const std::string&) {}},
                  view, pane);
    map.open();
    map.refresh();  // connections open
    for (auto _ : state) {
        map.refresh();
        if (quoted(map.list()) != kSymbols || !dialogs.messages.empty()) {
            state.SkipWithError("not every symbol was quoted");
            break;
        }
    }
    state.counters["requests_per_refresh"] = static_cast<double>(quoteBatches(map.list()).size());
}
BENCHMARK(BM_Refresh2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The 40 requests alone.
void BM_Requests2000(benchmark::State& state) {
    bench::coreApplication();
    bench::ConfiguredService service(putShortSeries);
    QtPageFetcher fetcher;
    QtEventPump events;
    MapList list = splitMapText(normaliseMapText(files::splitLines(mapFile())));
    const auto batches = quoteBatches(list);
    for (const auto& b : batches) fetcher.fetch(quoteBatchUrl(service.config.YRT, list, b));
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const auto& b : batches)
            bytes +=
                fetchWithRetries(fetcher, events, quoteBatchUrl(service.config.YRT, list, b), BusyPolicy::WaitUntilIdle)
                    .text.size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Requests2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The answers read into the map, its sort and page, from answers in memory.
void BM_ReadSortAndPage2000(benchmark::State& state) {
    bench::coreApplication();
    bench::ConfiguredService service(putShortSeries);
    QtPageFetcher fetcher;
    MapList list = splitMapText(normaliseMapText(files::splitLines(mapFile())));
    std::vector<std::string> answers;
    for (const auto& b : quoteBatches(list))
        answers.push_back(fetcher.fetch(quoteBatchUrl(service.config.YRT, list, b)));
    test::SequenceRandom random;
    random.values = {0.37, 0.81, 0.05, 0.63};
    test::TempFolder folder;
    MapPageOptions options;
    options.windowWidthPx = 1400;
    options.colourScale = true;
    options.refreshedAt = "12:00:00";
    for (auto _ : state) {
        MapList fresh = list;
        clearQuotes(fresh);
        const SymbolIndex index = indexSymbols(fresh);
        for (const auto& a : answers) applyQuoteAnswer(fresh, index, a);
        sortMap(fresh, MapSortKey::ChangePct, random);
        if (!files::writeTextLines(folder.file("TEMK.htm"), mapPageLines(fresh, options))) state.SkipWithError("write");
    }
}
BENCHMARK(BM_ReadSortAndPage2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
