// tavrix-cli compute: loads a price series (a CSV file or the data sources of a
// server), computes the strategy's indicators and signals, writes the whole table
// as CSV and prints the trades.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include "cli_common.h"
#include "command_application.h"
#include "commands.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_system.h"
#include "quotes/chart_loaders.h"
#include "quotes/number_text.h"
#include "quotes/quote_csv.h"
#include "quotes/source_date.h"
#include "quotes/symbol_forms.h"
#include "quotes/trade_list.h"
#include "strategy/chart_data.h"
#include "strategy/strategy_store.h"

namespace {

using namespace tavrix;

// Options of the compute command; `out` is the required path of the CSV table.
struct ComputeOptions {
    cli::SourceOptions source;
    std::string out;
};

// Prints the message with the "compute" prefix, then ends the command with exit status 1.
[[noreturn]] void failWith(const std::string& message) {
    cli::printError("compute", message);
    throw CLI::RuntimeError(1);
}

// Rounds half to even at two decimals before printing, e.g. 0.125 becomes 0.12, then formats the
// result with shortestText.
std::string figure(double value) { return shortestText(roundHalfEven(value, 2)); }

// Dates the parser recognizes are shown as month-day-year; any other cell text is shown as it
// stands.
std::string barDate(const QuoteTable& t, int bar) {
    std::string text = t.cellText(bar, t.columns().date);
    auto day = parseSourceDate(text);
    return day ? formatMonthDayYear(*day) : text;
}

void loadFromServer(QuoteTable& table, const ComputeOptions& o, PageFetcher& fetcher, EventPump& events,
                    SettingsStore& settings) {
    std::string error;
    std::optional<RemoteConfig> config =
        cli::fetchRemoteConfiguration(o.source.server, fetcher, events, settings, error);
    if (!config) failWith(error);
    SystemClock clock;
    SystemRandom random;
    LoadEnvironment env{fetcher, events, clock, random, *config, o.source.frequency, o.source.realTime};
    // compute uses the single-symbol form of --symbol, so the first entry is the only one.
    const std::string symbol = chartSymbol(o.source.symbols.front());
    // Reset before loading so that the failure text describes this load and not an earlier one.
    table.loadError = LoadError::None;
    // Both a failed load and a series of fewer than 30 bars end the command, with the loader's or
    // the service's reason.
    if (!loadSeriesForFrequency(table, env, symbol) || table.barCount < 30)
        failWith(cli::loadFailureText(table, symbol));
    // The prices are made up: said before anything is computed from them.
    if (table.samplePrices)
        std::cerr << "tavrix-cli compute: " << symbol << ": SAMPLE PRICES - generated, not market data\n";
    else if (table.adjustedPrices)
        std::cerr << "tavrix-cli compute: " << symbol << ": prices adjusted for splits and dividends\n";
}

void printTrades(const QuoteTable& table) {
    const auto trades = tradesFromSignals(table);
    const int close = table.columns().close;
    // Entry and exit prices are the close column at those bars; a missing value prints as an empty
    // field.
    auto price = [&](int bar) {
        auto v = table.cellValue(bar, close);
        return v ? figure(*v) : std::string();
    };
    std::printf("%-9s %-10s %10s %6s %-10s %10s %9s\n", "Position", "Open Date", "Price", "Bars", "Close Date", "Price",
                "Gain %");
    for (const auto& t : trades) {
        // Bars held is exitBar minus entryBar; an open trade shows " --- " in place of a close
        // date.
        std::printf("%-9s %-10s %10s %6d %-10s %10s %9s\n", t.position == TradePosition::Long ? "Long" : "Short",
                    barDate(table, t.entryBar).c_str(), price(t.entryBar).c_str(), t.exitBar - t.entryBar,
                    t.open ? " --- " : barDate(table, t.exitBar).c_str(), price(t.exitBar).c_str(),
                    figure(t.gain).c_str());
    }
    TradeSummary s = summarizeTrades(trades);
    // Average bars per trade, rounded to a whole number; left empty when there are no trades,
    // which avoids dividing by zero.
    std::string average = s.count ? shortestText(roundHalfEven(double(s.totalBars) / s.count, 0)) : std::string();
    std::printf("Summary: %d Trades, Avg: %s, Total Gain: %s %%\n", s.count, average.c_str(),
                figure(s.totalGain).c_str());
}

void runCompute(const ComputeOptions& o) {
    const cli::CommandApplication<> app;
    QtEventPump events;
    QtSettingsStore userSettings;

    QuoteTable table;
    std::string error;
    if (!o.source.csv.empty()) {
        const auto read = cli::priceReadOptions(o.source, error);
        if (!read || !cli::loadCsvFile(table, o.source.csv, *read, error)) failWith(error);
    } else {
        QtPageFetcher fetcher;
        loadFromServer(table, o, fetcher, events, userSettings);
    }

    // The strategy is loaded only after the prices, so a bad source fails before the strategy is
    // read.
    cli::RunSettings fileSettings;
    std::optional<Strategy> strategy = cli::loadRunStrategy(o.source.strategyFile, userSettings, fileSettings, error);
    if (!strategy) failWith(error);
    cli::ConsoleDialogs dialogs;
    if (!validate(*strategy, dialogs)) failWith("the strategy has an incomplete rule");

    cli::NoEvents noEvents;
    // Fills the indicator, trend and signal columns that tableToCsv and tradesFromSignals then
    // read.
    computeChartData(table, *strategy, noEvents);
    // The table is written durably in one piece; a failed write ends the command before any trades
    // are printed.
    if (const files::WriteResult written = files::writeFileAtomic(o.out, tableToCsv(table), files::Durability::Durable);
        !written)
        failWith(written.message());
    printTrades(table);
}

}  // namespace

void addComputeCommand(CLI::App& app) {
    auto options = std::make_shared<ComputeOptions>();
    CLI::App* cmd = app.add_subcommand("compute", "Compute indicators, trend bars and signals of a price series");
    cli::addSourceOptions(*cmd, options->source, false);
    cmd->add_option("--out", options->out, "CSV file to write the table to")->required();
    // Runs after parsing, so requireSource sees the final values of --csv and --symbol.
    cmd->callback([options] {
        cli::requireSource(options->source);
        runCompute(*options);
    });
}
