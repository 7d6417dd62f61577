// tavrix-cli explore: one strategy over many symbols; one row of metrics per
// symbol, best first, written as a comma-separated file.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

#include "cli_common.h"
#include "command_application.h"
#include "commands.h"
#include "explore/explore_row.h"
#include "explore/metrics.h"
#include "explore_batch.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_system.h"

namespace {

using namespace tavrix;

// Options of the explore command; `list` is a watchlist file, and `sort` names a metric key,
// net_gain by default.
struct ExploreOptions {
    cli::SourceOptions source;
    std::string list;
    std::string from, to;
    std::string sort = "net_gain";
    std::string out;
    std::string trades;
    int jobs = 0;
};

[[noreturn]] void failWith(const std::string& message) {
    cli::printError("explore", message);
    throw CLI::RuntimeError(1);
}

void runExplore(ExploreOptions o) {
    const cli::CommandApplication<> app;
    QtEventPump events;
    QtSettingsStore userSettings;

    std::string error;
    // The sort key is checked before anything is loaded, so a bad --sort fails at once and lists
    // the valid keys.
    const explore::MetricInfo* sortBy = explore::findMetric(o.sort);
    if (!sortBy) failWith("--sort " + o.sort + ": one of " + explore::metricKeys());
    explore::DateRange range;
    // Each bound is optional; parseDay sets `error` when the day is malformed.
    if (!o.from.empty() && !(range.from = cli::parseDay(o.from, "--from", error))) failWith(error);
    if (!o.to.empty() && !(range.to = cli::parseDay(o.to, "--to", error))) failWith(error);
    auto symbols = cli::runSymbols(o.source, o.list, error);
    if (!symbols) failWith(error);

    cli::RunSettings fileSettings;
    // A strategy that cannot be read or checked ends the command before any symbol is loaded.
    auto strategy = cli::checkedRunStrategy(o.source.strategyFile, userSettings, fileSettings, error);
    if (!strategy) failWith(error);

    std::vector<explore::ExploreRow> rows;
    // A failed load keeps only the symbol and its failure text; otherwise the row is replaced by
    // the metrics exploreTable computes.
    auto finish = [&](explore::ExploreRow& row, cli::LoadedSymbol& loaded) {
        if (!loaded.failure.empty()) {
            row.symbol = loaded.table.loadedSymbol;
            row.failure = loaded.failure;
        } else {
            row = explore::exploreTable(loaded.table, *strategy, range);
        }
    };
    // Installed before the long work so that a stop request can be checked once the batch ends.
    cli::catchStopSignals();
    if (!o.source.csv.empty()) {
        // A CSV source always gives exactly one row.
        cli::LoadedSymbol loaded = cli::loadCsvSymbol(o.source);
        rows.resize(1);
        finish(rows[0], loaded);
    } else {
        QtPageFetcher fetcher;
        auto config = cli::fetchRemoteConfiguration(o.source.server, fetcher, events, userSettings, error);
        if (!config) failWith(error);
        // Rows are sized up front so that each item writes into its own index i, and no extra
        // ordering is needed.
        rows.resize(symbols->size());
        const int jobs = cli::jobsFor(o.jobs, static_cast<int>(symbols->size()));
        cli::ProgressLine progress(static_cast<int>(symbols->size()), "symbols");
        cli::loadAndRun(
            *symbols, jobs, *config, o.source.frequency, o.source.realTime,
            [&]() -> std::function<cli::ItemOutcome(int, cli::LoadedSymbol&)> {
                // The item returns an empty outcome, so nothing is printed per symbol; only the
                // progress line advances.
                return [&](int i, cli::LoadedSymbol& loaded) {
                    finish(rows[static_cast<std::size_t>(i)], loaded);
                    return cli::ItemOutcome{};
                };
            },
            [&](int i, const cli::ItemOutcome&) { progress.update(i + 1); });
        // Cleared so that the messages that follow start on a clean line.
        progress.clear();
    }
    // After a stop, no file is written and the command exits with status 130.
    if (cli::stopRequested().load()) {
        cli::printError("explore", "stopped; nothing written");
        throw CLI::RuntimeError(130);
    }

    // Rows are sorted first, so failures are reported in sorted order.
    explore::sortRows(rows, *sortBy);
    int failed = 0;
    for (const auto& row : rows)
        if (!row.failure.empty()) {
            ++failed;
            cli::printError("explore", row.symbol + ": " + row.failure);
        }
    files::WriteResult written = files::writeTextLines(o.out, explore::resultLines(rows), files::Durability::Durable);
    // The trades file is written only when the results file was written.
    if (written && !o.trades.empty())
        written = files::writeTextLines(o.trades, explore::tradeLines(rows), files::Durability::Durable);
    if (!written) failWith(written.message());
    // The explored count leaves out the symbols that failed.
    std::printf("%d symbols explored, %d without data, sorted by %s: %s\n", static_cast<int>(rows.size()) - failed,
                failed, std::string(sortBy->key).c_str(), o.out.c_str());
    // Exits with status 1 only when every row failed, which includes having no rows.
    if (failed == static_cast<int>(rows.size())) throw CLI::RuntimeError(1);
}

}  // namespace

void addExploreCommand(CLI::App& app) {
    auto options = std::make_shared<ExploreOptions>();
    CLI::App* cmd = app.add_subcommand("explore", "Run a strategy over many symbols and rank them by a metric");
    cli::addSourceOptions(*cmd, options->source, true);
    // The server's options go with --list as well as with --symbol.
    for (const char* name : {"--server", "--freq", "--realtime"})
        cmd->get_option(name)->remove_needs(cmd->get_option("--symbol"));
    auto* list = cmd->add_option("--list", options->list, "Watchlist file (.wch) whose symbols are explored");
    list->excludes("--csv");
    cmd->add_option("--from", options->from, "First day of the period, YYYY-MM-DD");
    cmd->add_option("--to", options->to, "Last day of the period, YYYY-MM-DD");
    cmd->add_option("--sort", options->sort, "Metric to sort by: " + explore::metricKeys() + " (default net_gain)");
    cmd->add_option("--out", options->out, "Results file (comma-separated)")->required();
    cmd->add_option("--trades", options->trades, "Also write every symbol's trades to this file");
    cmd->add_option("--jobs", options->jobs, "Symbols worked on at once (default: one per core)")
        ->check(CLI::Range(1, 256));
    cmd->callback([options] {
        // Replaces requireSource, since explore also accepts --list as a source.
        if (options->list.empty() && options->source.csv.empty() && options->source.symbols.empty())
            throw CLI::RequiredError("--csv, --symbol or --list");
        runExplore(*options);
    });
}
