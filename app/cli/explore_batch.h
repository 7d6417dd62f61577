#pragma once
// What tavrix-cli explore and optimize share: the symbols of --symbol and
// --list, dates, a progress line, Ctrl-C as a stop, and the batch that loads
// each symbol once (several fetchers on their own threads, as chart does) and
// hands the loaded table to a worker.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli_common.h"
#include "config/remote_config.h"
#include "ordered_batch.h"
#include "quotes/quote_table.h"

namespace tavrix::cli {

// The --symbol values followed by the symbols of a watchlist file (blank-separated,
// any number of lines; list references such as "@File@--name" are left out).
// nullopt with `error` when the file cannot be read.
std::optional<std::vector<std::string>> batchSymbols(const std::vector<std::string>& symbols,
                                                     const std::string& listFile, std::string& error);

// batchSymbols, with an error too when they name no symbol and no price file is given.
std::optional<std::vector<std::string>> runSymbols(const SourceOptions& source, const std::string& listFile,
                                                   std::string& error);

// The run's strategy (loadRunStrategy), refused with `error` when a signal rule is incomplete.
std::optional<Strategy> checkedRunStrategy(const std::string& file, const SettingsStore& userSettings,
                                           RunSettings& fileSettings, std::string& error);

// "YYYY-MM-DD"; nullopt with `error` naming the option otherwise.
std::optional<std::chrono::sys_days> parseDay(const std::string& text, const std::string& option, std::string& error);

// "done/total UNIT, N UNIT/s, S s left" on the error stream when it is a terminal.
class ProgressLine {
public:
    ProgressLine(int total, std::string unit);
    void clear();
    void update(long long done);

private:
    long long total_;
    std::string unit_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

// Turns on SIGINT and SIGTERM as a request to stop; the flag is set when one came.
const std::atomic<bool>& stopRequested();
void catchStopSignals();

// One symbol as its loader left it.
struct LoadedSymbol {
    QuoteTable table;
    std::string failure;  // why it could not be loaded
};

// Loads every symbol with `jobs` fetchers and runs `makeWorker()`'s function on
// each loaded one with `jobs` workers; `report` gets the outcomes in symbol order.
// A stop request ends the loads early (the rest fail with "stopped").
int loadAndRun(const std::vector<std::string>& symbols, int jobs, const RemoteConfig& config, int frequency,
               bool realTime, const std::function<std::function<ItemOutcome(int, LoadedSymbol&)>()>& makeWorker,
               const std::function<void(int, const ItemOutcome&)>& report);

// One --csv price file as a loaded symbol.
LoadedSymbol loadCsvSymbol(const SourceOptions& o);

// The jobs to run: --jobs, else one per core, no more than the items.
int jobsFor(int requested, int items);

}  // namespace tavrix::cli
