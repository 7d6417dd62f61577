/*
 * Shared helpers of the batch commands: building the symbol list from options and watchlist files,
 * loading and validating the run strategy, reading dates, a rate-limited progress line on stderr,
 * and a stop flag set by signals. loadAndRun loads each symbol's series on loader threads, passes
 * each table to a worker that the caller builds, and reports each outcome through runOrderedBatch.
 * A command calls catchStopSignals first, resolves symbols and the strategy, then calls loadAndRun
 * with ProgressLine::update in its report callback and clear at the end. The signal handler, the
 * loaders and the callers share gStop.
 */
#include "explore_batch.h"

#include <QThread>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "chart/chart_layout.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "quotes/chart_loaders.h"
#include "quotes/price_date.h"
#include "quotes/symbol_forms.h"
#include "watchlists/watch_files.h"

namespace tavrix::cli {

namespace {

// Written only by onStopSignal and never reset, so one signal stops the rest of the run. It is
// atomic because the handler and several threads use it.
std::atomic<bool> gStop{false};

// Has C linkage so it can be passed to std::signal.
extern "C" void onStopSignal(int) { gStop.store(true); }

}  // namespace

std::optional<std::vector<std::string>> batchSymbols(const std::vector<std::string>& symbols,
                                                     const std::string& listFile, std::string& error) {
    // The --symbol values come first, and the list's symbols are appended after them.
    std::vector<std::string> out = symbols;
    if (listFile.empty()) return out;
    const std::filesystem::path path = std::filesystem::absolute(listFile);
    const std::string folder = path.parent_path().string() + "/";
    std::string name = path.filename().string();
    // readWatchFile takes the folder and the bare name. Only a full lowercase or uppercase ".wch"
    // is stripped, so "list.Wch" or a file named just ".wch" is refused.
    if (name.size() > 4 && (name.ends_with(".wch") || name.ends_with(".WCH"))) name.resize(name.size() - 4);
    else {
        error = listFile + ": a watchlist file ends in .wch";
        return std::nullopt;
    }
    std::string problem;
    const std::string text = readWatchFile(folder, name, &problem);
    // Fails either on a problem reported by readWatchFile or on a path that does not exist.
    if (!problem.empty() || !std::filesystem::exists(path)) {
        error = problem.empty() ? listFile + ": No such file or directory" : problem;
        return std::nullopt;
    }
    std::istringstream words(text);
    for (std::string w; words >> w;)
        if (w.front() != '@') out.push_back(w);
    return out;
}

std::optional<std::vector<std::string>> runSymbols(const SourceOptions& source, const std::string& listFile,
                                                   std::string& error) {
    auto symbols = batchSymbols(source.symbols, listFile, error);
    // An empty list is accepted only when --csv provides the data.
    if (symbols && symbols->empty() && source.csv.empty()) {
        error = "the watchlist holds no symbols";
        return std::nullopt;
    }
    return symbols;
}

std::optional<Strategy> checkedRunStrategy(const std::string& file, const SettingsStore& userSettings,
                                           RunSettings& fileSettings, std::string& error) {
    auto strategy = loadRunStrategy(file, userSettings, fileSettings, error);
    ConsoleDialogs dialogs;
    // A strategy that loads but fails validate is refused with a fixed message. A load failure
    // keeps the error text written by loadRunStrategy.
    if (strategy && !validate(*strategy, dialogs)) {
        error = "the strategy has an incomplete rule";
        return std::nullopt;
    }
    return strategy;
}

std::optional<std::chrono::sys_days> parseDay(const std::string& text, const std::string& option, std::string& error) {
    const DateField field = readDateField(text);
    // Besides being a day to readDateField, the text must be exactly ten characters with '-' at
    // index 4. "2024-03-07" passes, while other layouts that readDateField might accept are
    // refused.
    if (field.kind == DateField::Kind::Day && text.size() == 10 && text[4] == '-') return field.day;
    error = option + " " + text + ": a date is written YYYY-MM-DD";
    return std::nullopt;
}

ProgressLine::ProgressLine(int total, std::string unit)
    : total_(total), unit_(std::move(unit)), shown_(::isatty(STDERR_FILENO) == 1) {}

void ProgressLine::clear() {
    if (!drawn_) return;
    // Returns to column 0 and erases the line, but only if a line is currently drawn.
    std::fputs("\r\033[K", stderr);
    drawn_ = false;
}

void ProgressLine::update(long long done) {
    if (!shown_) return;
    std::fflush(stdout);
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 100 ms. The first draw and the final count always get through.
    if (drawn_ && done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    // The final line ends with a newline, so it no longer counts as drawn, and clear() then leaves
    // it alone.
    drawn_ = done < total_;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // 300 runs after 6 s give 50 per second. With a total of 1000, that leaves 700 / 50 = 14 s.
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(total_ - done) / rate : 0;
    std::fprintf(stderr, "\r\033[K%lld/%lld %s, %.0f %s/s, %.0f s left", done, total_, unit_.c_str(), rate,
                 unit_.c_str(), left);
    if (done == total_) std::fputc('\n', stderr);
    std::fflush(stderr);
}

const std::atomic<bool>& stopRequested() { return gStop; }

void catchStopSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

int jobsFor(int requested, int items) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Uses the requested count or the number of cores, capped at the item count and at least 1.
    // With no request, 8 cores and 3 items give 3, and 0 items give 1.
    return std::max(1, std::min(items, requested > 0 ? requested : cores));
}

int loadAndRun(const std::vector<std::string>& symbols, int jobs, const RemoteConfig& config, int frequency,
               bool realTime, const std::function<std::function<ItemOutcome(int, LoadedSymbol&)>()>& makeWorker,
               const std::function<void(int, const ItemOutcome&)>& report) {
    const int count = static_cast<int>(symbols.size());
    BatchStages<LoadedSymbol> stages;
    stages.makeLoader = [&]() -> std::function<LoadedSymbol(int)> {
        struct Loader {
            QtPageFetcher fetcher;
            NoEvents events;
            SystemClock clock;
            SystemRandom random;
        };
        // Each loader gets its own fetcher, clock and random source, kept alive by the shared_ptr
        // in its lambda. Loader threads therefore share none of them.
        auto own = std::make_shared<Loader>();
        own->fetcher.setTimeout(10);
        return [&, own](int i) {
            LoadedSymbol loaded;
            const std::string& symbol = symbols[static_cast<std::size_t>(i)];
            // Once stopped, the remaining symbols fail with "stopped" without touching the
            // network.
            if (gStop.load()) {
                loaded.failure = "stopped";
                return loaded;
            }
            LoadEnvironment env{own->fetcher, own->events, own->clock, own->random, config, frequency, realTime};
            const std::string s = chartSymbol(symbol);
            // A series with fewer than chart::kMinimumBars bars counts as a load failure, like a
            // failed download.
            if (!loadSeriesForFrequency(loaded.table, env, s) || loaded.table.barCount < chart::kMinimumBars)
                loaded.failure = loadFailureText(loaded.table, s);
            // Set even on failure, so the worker always knows which symbol the entry is for.
            loaded.table.loadedSymbol = symbol;
            return loaded;
        };
    };
    stages.makeDrawer = makeWorker;
    stages.spawn = [](std::function<void()> work) -> std::function<void()> {
        // Starts a QThread on the work and returns a joiner that waits for it. The shared_ptr
        // keeps the thread object alive while the joiner exists.
        std::shared_ptr<QThread> thread(QThread::create(std::move(work)));
        thread->start();
        return [thread] { thread->wait(); };
    };
    return runOrderedBatch<LoadedSymbol>(count, jobs, 2 * jobs + 2, stages, report);
}

LoadedSymbol loadCsvSymbol(const SourceOptions& o) {
    LoadedSymbol loaded;
    std::string error;
    const auto read = priceReadOptions(o, error);
    // The failure holds whichever step failed first, reading the options or loading the file.
    if (!read || !loadCsvFile(loaded.table, o.csv, *read, error)) loaded.failure = error;
    // The symbol name is the file's stem: "data/IBM.csv" gives "IBM".
    loaded.table.loadedSymbol = std::filesystem::path(o.csv).stem().string();
    return loaded;
}

}  // namespace tavrix::cli
