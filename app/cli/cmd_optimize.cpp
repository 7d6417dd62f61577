// tavrix-cli optimize: varies strategy parameters over a grid, chooses the
// best set on the earlier part of each history and reports how the choice
// does on the later part it never saw (or over walk-forward windows).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include "cli_common.h"
#include "command_application.h"
#include "commands.h"
#include "explore/metrics.h"
#include "explore/optimizer.h"
#include "explore_batch.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_system.h"

namespace {

using namespace tavrix;

// Filled by addOptimizeCommand's options. walkForward stays 0 unless --walk-forward is given,
// since that option only accepts 1 to 50. jobs 0 lets jobsFor choose one per core. objective must
// be a key that explore::findMetric knows.
struct OptimizeOptions {
    cli::SourceOptions source;
    std::string list;
    std::vector<std::string> vary;
    std::string objective = "net_gain";
    int oos = 30;
    int walkForward = 0;
    std::string from, to;
    std::string out;
    int jobs = 0;
    int show = 10;
};

// Every failure of this command exits with code 1. A stop by signal exits with 130 instead.
[[noreturn]] void failWith(const std::string& message) {
    cli::printError("optimize", message);
    throw CLI::RuntimeError(1);
}

// The report as a table on the standard output: the best sets, or the windows.
void printReport(const explore::OptimizeReport& report, const explore::ParamGrid& grid,
                 const explore::MetricInfo& objective, int show) {
    // Net gain columns are always formatted as the net_gain metric, whatever the objective is.
    const explore::MetricInfo& net = *explore::findMetric("net_gain");
    const std::string key(objective.key);
    std::printf("%d symbols, %zu parameter sets, objective %s\n", report.symbols, grid.size(), key.c_str());
    // Prints one row of figures for a set: objective in sample and out of sample, its
    // out-of-sample rank among all grid.size() sets, trade counts on each side, and net gain on
    // each side.
    auto figures = [&](const explore::SetScore& s) {
        std::printf("  %12s %12s %8d/%zu %9d %9d %10s %10s\n", explore::metricText(s.inSample, objective).c_str(),
                    explore::metricText(s.outOfSample, objective).c_str(), s.outRank, grid.size(), s.inTrades,
                    s.outTrades, explore::metricText(s.inNetGain, net).c_str(),
                    explore::metricText(s.outNetGain, net).c_str());
    };
    const char* heading = "  %12s %12s %10s %9s %9s %10s %10s\n";
    // With at most one window, the report is a ranked table of up to show sets. With walk-forward
    // windows, there is one row per window with its date spans and the set chosen in it, then the
    // mean out-of-sample objective.
    if (report.windows.size() <= 1) {
        std::printf("%-5s %-30s", "rank", "parameters");
        std::printf(heading, ("is " + key).c_str(), ("oos " + key).c_str(), "oos rank", "is trades", "oos trades",
                    "is net %", "oos net %");
        // Ranks are printed from 1, and printing stops after show rows.
        int rank = 0;
        for (const auto& s : report.ranked) {
            if (rank >= show) break;
            std::printf("%-5d %-30s", ++rank, grid.describe(s.set).c_str());
            figures(s);
        }
        return;
    }
    std::printf("%-7s %-23s %-23s %-30s", "window", "in sample", "out of sample", "chosen");
    std::printf(heading, ("is " + key).c_str(), ("oos " + key).c_str(), "oos rank", "is trades", "oos trades",
                "is net %", "oos net %");
    for (const auto& w : report.windows) {
        std::printf("%-7d %-23s %-23s %-30s", w.window, (w.inFrom + ".." + w.inTo).c_str(),
                    (w.outFrom + ".." + w.outTo).c_str(), grid.describe(w.chosen.set).c_str());
        figures(w.chosen);
    }
    std::printf("out of sample, chosen sets over %zu windows: %s %s\n", report.windows.size(), key.c_str(),
                explore::metricText(report.outOfSampleMean, objective).c_str());
}

void runOptimize(const OptimizeOptions& o) {
    const cli::CommandApplication<> app;
    QtEventPump events;
    QtSettingsStore userSettings;

    std::string error;
    // The objective is checked before any file or network work, so a misspelt key fails at once.
    const explore::MetricInfo* objective = explore::findMetric(o.objective);
    if (!objective) failWith("--objective " + o.objective + ": one of " + explore::metricKeys());
    explore::OptimizeSettings settings;
    settings.oosPercent = o.oos;
    settings.walkForward = o.walkForward;
    // The assignment stores parseDay's optional, and the negation tests it. parseDay has already
    // written the message into error.
    if (!o.from.empty() && !(settings.range.from = cli::parseDay(o.from, "--from", error))) failWith(error);
    if (!o.to.empty() && !(settings.range.to = cli::parseDay(o.to, "--to", error))) failWith(error);
    // Merges --symbol values with a watchlist. An empty result is refused unless --csv supplies
    // the data.
    auto symbols = cli::runSymbols(o.source, o.list, error);
    if (!symbols) failWith(error);

    cli::RunSettings fileSettings;
    auto strategy = cli::checkedRunStrategy(o.source.strategyFile, userSettings, fileSettings, error);
    if (!strategy) failWith(error);
    std::vector<explore::ParamAxis> axes;
    // Each --vary text is parsed against the loaded strategy into one axis. A second axis on the
    // same slot and parameter is refused: Ind1.p1=5..30:5 given twice fails with "varied twice".
    for (const std::string& v : o.vary) {
        auto axis = explore::parseVary(v, *strategy, error);
        if (!axis) failWith(error);
        for (const auto& other : axes)
            if (other.slot == axis->slot && other.param == axis->param) failWith("--vary " + v + ": varied twice");
        axes.push_back(std::move(*axis));
    }
    const explore::ParamGrid grid(std::move(axes));
    // The bound is checked before any run, so an oversized grid costs nothing.
    if (grid.size() > explore::kMaxParameterSets)
        failWith("more than " + std::to_string(explore::kMaxParameterSets) + " parameter sets; use larger steps");

    // From here on, SIGINT and SIGTERM only set the stop flag. Workers and loaders poll it and
    // finish early.
    cli::catchStopSignals();
    const std::atomic<bool>& stop = cli::stopRequested();
    // All workers share this counter of finished runs. The progress line reads it from the report
    // callback.
    std::atomic<long long> runs{0};
    std::vector<explore::SymbolGrid> results;
    // A CSV file is optimised on this thread as a single table, without the network or a progress
    // line.
    if (!o.source.csv.empty()) {
        cli::LoadedSymbol loaded = cli::loadCsvSymbol(o.source);
        if (!loaded.failure.empty()) failWith(loaded.failure);
        results.push_back(explore::optimizeTable(loaded.table, *strategy, grid, settings, &stop, &runs));
    } else {
        QtPageFetcher fetcher;
        auto config = cli::fetchRemoteConfiguration(o.source.server, fetcher, events, userSettings, error);
        if (!config) failWith(error);
        // Sized up front so each worker writes only the element of its own symbol index.
        results.resize(symbols->size());
        const int jobs = cli::jobsFor(o.jobs, static_cast<int>(symbols->size()));
        // The total runs are symbols times parameter sets: 40 symbols over 2,500 sets give
        // 100,000. ProgressLine takes an int, so the figure is capped at two billion.
        const long long total = static_cast<long long>(symbols->size()) * static_cast<long long>(grid.size());
        cli::ProgressLine progress(static_cast<int>(std::min<long long>(total, 2'000'000'000)), "runs");
        cli::loadAndRun(
            *symbols, jobs, *config, o.source.frequency, o.source.realTime,
            [&]() -> std::function<cli::ItemOutcome(int, cli::LoadedSymbol&)> {
                return [&](int i, cli::LoadedSymbol& loaded) {
                    auto& r = results[static_cast<std::size_t>(i)];
                    if (!loaded.failure.empty()) {
                        r.symbol = (*symbols)[static_cast<std::size_t>(i)];
                        r.failure = loaded.failure;
                        // A symbol that failed to load still counts its grid.size() runs, so the
                        // progress count can reach the total.
                        runs.fetch_add(static_cast<long long>(grid.size()));
                    } else {
                        r = explore::optimizeTable(loaded.table, *strategy, grid, settings, &stop, &runs);
                    }
                    return cli::ItemOutcome{};
                };
            },
            [&](int, const cli::ItemOutcome&) { progress.update(runs.load()); });
        progress.clear();
    }
    // On a stop, no table is printed and --out is not written, even for symbols that finished.
    // Exit code 130 follows.
    if (stop.load()) {
        cli::printError("optimize", "stopped; nothing written");
        throw CLI::RuntimeError(130);
    }
    // Failed symbols are reported, but the summary still uses every symbol that has results.
    for (const auto& r : results)
        if (!r.failure.empty()) cli::printError("optimize", r.symbol + ": " + r.failure);

    const explore::OptimizeReport report = explore::summarize(results, grid, *objective);
    // summarize counts only symbols with results, so a run where every symbol failed ends here.
    if (report.symbols == 0) failWith("no symbol has results");
    printReport(report, grid, *objective, o.show);
    if (!o.out.empty()) {
        const files::WriteResult written =
            files::writeTextLines(o.out, explore::reportLines(report, grid, *objective), files::Durability::Durable);
        if (!written) failWith(written.message());
    }
}

}  // namespace

void addOptimizeCommand(CLI::App& app) {
    auto options = std::make_shared<OptimizeOptions>();
    CLI::App* cmd = app.add_subcommand(
        "optimize", "Vary strategy parameters, choose them in sample and show how the choice does out of sample");
    cli::addSourceOptions(*cmd, options->source, true);
    // The server's options go with --list as well as with --symbol.
    for (const char* name : {"--server", "--freq", "--realtime"})
        cmd->get_option(name)->remove_needs(cmd->get_option("--symbol"));
    cmd->add_option("--list", options->list, "Watchlist file (.wch) whose symbols are used")->excludes("--csv");
    cmd->add_option("--vary", options->vary, "SLOT.PARAM=FROM..TO:STEP, e.g. Ind1.p1=5..30:5 or RSI.p1=7..21 (repeat)")
        ->required();
    cmd->add_option("--objective", options->objective,
                    "Metric the sets are chosen by: " + explore::metricKeys() + " (default net_gain)");
    cmd->add_option("--oos", options->oos, "Percent of each history kept out of sample (default 30)")
        ->check(CLI::Range(1, 90));
    cmd->add_option("--walk-forward", options->walkForward,
                    "Cut the out-of-sample part into K windows, each chosen on everything before it")
        ->check(CLI::Range(1, 50));
    cmd->add_option("--from", options->from, "First day of the period, YYYY-MM-DD");
    cmd->add_option("--to", options->to, "Last day of the period, YYYY-MM-DD");
    cmd->add_option("--out", options->out, "Write the table to this file (comma-separated)");
    cmd->add_option("--show", options->show, "Sets printed (default 10)")->check(CLI::Range(1, 1000000));
    cmd->add_option("--jobs", options->jobs, "Symbols worked on at once (default: one per core)")
        ->check(CLI::Range(1, 256));
    cmd->callback([options] {
        // Like history, this command needs one source, and the check has to happen in the
        // callback.
        if (options->list.empty() && options->source.csv.empty() && options->source.symbols.empty())
            throw CLI::RequiredError("--csv, --symbol or --list");
        runOptimize(*options);
    });
}
