#pragma once
// Pieces the tavrix-cli commands share: a settings store for one run, console
// dialogs, the remote configuration of a server, price files and strategies.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "config/remote_config.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/page_fetcher.h"
#include "platform/settings_store.h"
#include "quotes/chart_loaders.h"
#include "quotes/price_file.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::cli {

// Settings held only for this run (a strategy file is read through it, so the
// user's own settings stay as they are).
class RunSettings final : public SettingsStore {
public:
    std::string get(const std::string& section, const std::string& key, const std::string& defaultValue) const override;
    void set(const std::string& section, const std::string& key, const std::string& value) override;
    void remove(const std::string& section, const std::string& key) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

// Messages go to the error stream; questions and file dialogs are declined.
class ConsoleDialogs final : public Dialogs {
public:
    void message(const std::string& text, MessageIcon icon, const std::string& title) override;
    bool question(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> openFile(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFile(const std::string&, const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
};

class NoEvents final : public EventPump {
public:
    void processEvents() override {}
};

// Where a command's prices and strategy come from.
struct SourceOptions {
    std::string csv;
    std::vector<std::string> symbols;
    std::string server;
    int frequency = kDailyFrequency;
    bool realTime = false;
    std::string strategyFile;
    // How a --csv file is read where its names and forms do not settle it.
    std::string columns;    // "Date=timestamp,Close=last"
    std::string dateOrder;  // dmy, mdy or ymd
    bool raw = false;       // raw prices beside an adjusted close
};

// Adds --csv | --symbol, --server, --freq and --realtime (these three need
// --symbol), --columns, --date-order and --raw (these need --csv) and
// --strategy; --symbol may be repeated when `batch`.
void addSourceOptions(CLI::App& cmd, SourceOptions& o, bool batch);
// Stops the command unless --csv or --symbol was given.
void requireSource(const SourceOptions& o);

// Why a series could not be loaded, as plain text: the data service's reason,
// else the loader's words, else "Cannot get Signal Chart for " + the symbol.
std::string loadFailureText(const QuoteTable& table, const std::string& symbol);

// The remote configuration of a server (empty: the configured server address);
// nullopt with `error` set when it is not accepted.
std::optional<RemoteConfig> fetchRemoteConfiguration(std::string server, PageFetcher& fetcher, EventPump& events,
                                                     const SettingsStore& settings, std::string& error);

// A price file into the table, checked line by line; its warnings go to the
// error stream. False with `error` set, one problem per line, each naming the
// file and the line, when it cannot be used (also with fewer than 30 bars).
bool loadCsvFile(QuoteTable& table, const std::string& path, const PriceReadOptions& read, std::string& error);

// The reading options of --columns, --date-order and --raw; nullopt with
// `error` when one is malformed.
std::optional<PriceReadOptions> priceReadOptions(const SourceOptions& o, std::string& error);

std::string joinLines(const std::vector<std::string>& lines);
// Each line of a message on the error stream, after "tavrix-cli COMMAND: ".
void printError(const std::string& command, const std::string& message);

// The strategy of a ".SIG" file (read through `fileSettings`), or the saved one
// when no file is given; nullopt with `error` when the file cannot be read,
// is not a strategy file or holds values out of range (one per line).
std::optional<Strategy> loadRunStrategy(const std::string& file, const SettingsStore& userSettings,
                                        SettingsStore& fileSettings, std::string& error);

}  // namespace tavrix::cli
