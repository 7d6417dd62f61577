/*
 * Implements the helpers the tavrix-cli commands share. A command registers its source options
 * with addSourceOptions, calls requireSource once parsing is done, and turns the CSV reading flags
 * into PriceReadOptions. It then either loads a price file through loadCsvFile or fetches a
 * server's remote configuration before loading symbols. A strategy comes from a given file, read
 * through the caller's separate fileSettings store, or else from the saved strategy in the user's
 * settings, which are only read. Failures come back through a string out-parameter, often several
 * lines long, which printError writes one prefixed line at a time.
 */
#include "cli_common.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "chart/load_error_text.h"
#include "config/remote_config_parse.h"
#include "config/remote_config_protocol.h"
#include "config/server_address.h"
#include "chart/chart_layout.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "quotes/price_file.h"
#include "quotes/quote_csv.h"
#include "strategy/strategy_store.h"

namespace tavrix::cli {

std::string RunSettings::get(const std::string& section, const std::string& key,
                             const std::string& defaultValue) const {
    // find is used rather than operator[], so looking up a missing pair returns defaultValue
    // without adding an entry.
    auto it = values_.find({section, key});
    return it == values_.end() ? defaultValue : it->second;
}

void RunSettings::set(const std::string& section, const std::string& key, const std::string& value) {
    // operator[] inserts or overwrites, so the last value set for a section and key wins.
    values_[{section, key}] = value;
}

// Erasing a pair that was never set does nothing.
void RunSettings::remove(const std::string& section, const std::string& key) { values_.erase({section, key}); }

// Only the text is shown; the icon and the title are dropped.
void ConsoleDialogs::message(const std::string& text, MessageIcon, const std::string&) {
    std::string line = text;
    // Line breaks become spaces so a message stays on one "warning:" line, e.g. "a\r\nb" becomes
    // "a  b".
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    std::cerr << "warning: " << line << "\n";
}

void addSourceOptions(CLI::App& cmd, SourceOptions& o, bool batch) {
    auto* csv = cmd.add_option("--csv", o.csv, "Price file with Date, Open, High, Low, Close, Volume columns");
    auto* symbol = cmd.add_option("--symbol", o.symbols,
                                  batch ? "Symbol to load from the server's data sources (repeat for a batch)"
                                        : "Symbol to load from the server's data sources");
    // In single-symbol commands, --symbol takes one value, and giving it twice is an error instead
    // of silently keeping one.
    if (!batch) symbol->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    // --csv and --symbol exclude each other, so a command reads from exactly one kind of source.
    csv->excludes(symbol);
    symbol->excludes(csv);
    auto* server = cmd.add_option("--server", o.server, "Server base address (default: the configured one)");
    auto* freq = cmd.add_option("--freq", o.frequency, "Frequency: 0..4 = 5, 10, 15, 30, 60 minutes, 5 = daily")
                     ->check(CLI::Range(0, 5));
    auto* realTime = cmd.add_flag("--realtime", o.realTime, "Merge the real-time quote into the newest bar");
    // CLI11 rejects --server, --freq and --realtime unless --symbol is also given.
    for (auto* option : {server, freq, realTime}) option->needs(symbol);
    auto* columns = cmd.add_option("--columns", o.columns,
                                   "The file's names of our columns: Date=timestamp,Close=last (Date, Open, High, "
                                   "Low, Close, Volume, Adj Close)");
    auto* order = cmd.add_option("--date-order", o.dateOrder,
                                 "Numeric dates day first (dmy), month first (mdy) or "
                                 "year first (ymd); default: decided by the file")
                      ->check(CLI::IsMember({"dmy", "mdy", "ymd"}, CLI::ignore_case));
    auto* raw = cmd.add_flag("--raw", o.raw, "Raw prices where the file has an adjusted close too");
    // The CSV reading flags are rejected unless --csv is given.
    for (auto* option : {columns, order, raw}) option->needs(csv);
    cmd.add_option("--strategy", o.strategyFile, "Strategy file (.SIG); default: the saved strategy");
}

std::optional<PriceReadOptions> priceReadOptions(const SourceOptions& o, std::string& error) {
    PriceReadOptions read;
    read.raw = o.raw;
    if (!o.columns.empty()) {
        // parseColumnMap sets `error` itself, so it is passed on unchanged.
        auto columns = parseColumnMap(o.columns, error);
        if (!columns) return std::nullopt;
        read.columns = std::move(*columns);
    }
    if (!o.dateOrder.empty()) {
        auto order = parseDateOrder(o.dateOrder);
        if (!order) {
            error = "--date-order is dmy, mdy or ymd";
            return std::nullopt;
        }
        read.dateOrder = *order;
    }
    return read;
}

void requireSource(const SourceOptions& o) {
    // Checked after parsing because neither option is required on its own; CLI11 reports the
    // RequiredError as a missing option.
    if (o.csv.empty() && o.symbols.empty()) throw CLI::RequiredError("--csv or --symbol");
}

std::string loadFailureText(const QuoteTable& table, const std::string& symbol) {
    return loadFailureLine(table.loadError, symbol, table.noDataReason);
}

std::optional<RemoteConfig> fetchRemoteConfiguration(std::string server, PageFetcher& fetcher, EventPump& events,
                                                     const SettingsStore& settings, std::string& error) {
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.empty()) server = serverBaseAddress(settings);
    FetchOutcome reply = fetchWithRetries(fetcher, events, server + "/cgi-bin/" + protocol::configurationQuery(),
                                          BusyPolicy::WaitUntilIdle);
    ParsedRemoteConfiguration config = parseRemoteConfiguration(reply.text);
    // On rejection the error is MSE, followed by a space and MSG when MSG is not empty.
    if (!config.accepted) {
        error = config.values.MSE + (config.values.MSG.empty() ? "" : " " + config.values.MSG);
        return std::nullopt;
    }
    // The timeout is set only after the configuration is accepted, so it applies to the requests
    // this fetcher makes afterwards.
    fetcher.setTimeout(10);
    return config.values;
}

bool loadCsvFile(QuoteTable& table, const std::string& path, const PriceReadOptions& read, std::string& error) {
    // A folder, a device or a pipe is refused before it is opened; the file is then read as a stream.
    if (std::string problem = files::readProblem(path, files::FileKind::Prices); !problem.empty()) {
        error = path + ": " + problem;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // errno still holds the reason the open failed.
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // Read as a stream and bounded: an endless input ends with an error.
    const PriceFile file = readPriceFile(in, {.keep = kMaxBars}, read);
    // bad() means a read error partway through, which differs from the content problems checked
    // next.
    if (in.bad()) {
        error = path + ": the file could not be read to its end";
        return false;
    }
    if (!file.ok()) {
        // Each problem goes on its own line, so printError prints one prefixed line per problem.
        error = joinLines(describeProblems(path, file.errors, file.errorCount));
        return false;
    }
    // Warnings are printed but do not stop the load.
    for (const std::string& w : describeProblems(path, file.warnings, file.warningCount))
        std::cerr << "warning: " << w << "\n";
    // e.g. a file with one bar gives "PATH: 1 bar; a signal chart needs at least " followed by the
    // minimum.
    if (file.barLines < chart::kMinimumBars) {
        error = path + ": " + std::to_string(file.barLines) + (file.barLines == 1 ? " bar" : " bars") +
                "; a signal chart needs at least " + std::to_string(chart::kMinimumBars);
        return false;
    }
    loadPriceBars(table, file);
    // The path stands in as the loaded symbol so that later messages name the file.
    table.loadedSymbol = path;
    return true;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    // A newline is added only between lines; an empty vector gives an empty string.
    for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + l;
    return text;
}

void printError(const std::string& command, const std::string& message) {
    std::size_t start = 0;
    // The `<=` test makes an empty message still print one prefixed line, and "a\nb" print two.
    while (start <= message.size()) {
        const std::size_t end = message.find('\n', start);
        std::cerr << "tavrix-cli " << command << ": " << message.substr(start, end - start) << "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

std::optional<Strategy> loadRunStrategy(const std::string& file, const SettingsStore& userSettings,
                                        SettingsStore& fileSettings, std::string& error) {
    Strategy strategy;
    // With no file, the saved strategy is loaded from the user's settings, and this branch never
    // fails.
    if (file.empty()) {
        loadStrategy(userSettings, strategy);
        return strategy;
    }
    const StrategyFileLoad load = loadStrategyFile(fileSettings, strategy, file);
    if (!load.loaded()) {
        error = load.message();
        // Carriage returns become newlines so that printError puts each part of the message on its
        // own line.
        for (char& c : error)
            if (c == '\r') c = '\n';
        return std::nullopt;
    }
    return strategy;
}

}  // namespace tavrix::cli
