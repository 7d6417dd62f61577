// tavrix-dataserver: the local data service on loopback. Prints
// "listening on http://HOST:PORT" as its first line and serves until
// interrupted (SIGINT or SIGTERM). SIGHUP, or a restart request of the
// desktop program, restarts it in place: the same process, port and
// arguments, with the user's settings read again.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "config/data_source_settings.h"
#include "dataserver/calendar.h"
#include "dataserver/data_server.h"
#include "dataserver/price_import.h"
#include "dataserver/upstream_source.h"
#include "dataserver/user_data_source.h"
#include "platform/ed25519.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/version.h"

using namespace tavrix::dataserver;

namespace {

// Exit codes: 2 for a command line that cannot be used.
constexpr int kBadCommandLine = 2;

// Everything the command line gives.
struct CommandLine {
    int port = 8642;
    std::string bind = "127.0.0.1";
    std::string dataDir;
    std::string today;
    std::string updateKey;
    DataServerOptions options;
    std::vector<std::string> omit;
    bool noAck = false;
    bool mseAfterAck = false;
    std::string cacheDir;
    std::string dateOrder;
    bool userSettings = false;
    std::vector<std::string> imports;
    std::string importSymbol;
    // Faults for tests of the desktop program.
    std::vector<std::string> withheld;
    std::vector<std::string> pages;
    bool serverErrors = false;
};

void addServiceOptions(CLI::App& app, CommandLine& line) {
    DataServerOptions& options = line.options;
    // The last --port counts: a restart adds the port a first run picked.
    app.add_option("--port", line.port, "port to listen on; 0 picks a free port")
        ->check(CLI::Range(0, 65535))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--bind", line.bind, "address to listen on");
    app.add_option("--data", line.dataDir, "folder of SYMBOL.csv price files")->check(CLI::ExistingDirectory);
    app.add_option("--today", line.today, "the date answers end at (YYYY-MM-DD); default: the local date");
    app.add_flag("--history-includes-today", options.historyIncludesToday,
                 "daily and historical tables include today's bar");
    app.add_option("--src", options.config.src, "SRC value: 1 exchange intraday, 2 plain intraday");
    app.add_option("--rt3", options.config.rt3, "RT3 value");
    app.add_option("--ur2", options.config.ur2, "UR2 value (GOHOME)");
    app.add_option("--version-text", options.versionText, "text of /download/marothversion.htm");
    app.add_option("--update-key", line.updateKey, "PEM Ed25519 private key that signs /download/maroth2")
        ->check(CLI::ExistingFile);
    app.add_flag("--no-ack", line.noAck, "leave the acknowledgement out of the configuration reply");
    app.add_flag("--crlf", options.config.crlf, "end configuration lines with CR LF");
    app.add_option("--msg", options.config.msg, "send this MSG text");
    app.add_option("--mse", options.config.mse, "send this MSE text");
    app.add_flag("--mse-after-ack", line.mseAfterAck, "send MSE after the acknowledgement");
    app.add_option("--omit", line.omit, "leave this configuration key out (repeatable)");
    app.add_option("--withhold", line.withheld, "answer no data for this symbol (repeatable)");
    app.add_option("--history-page", line.pages, "the historical table of this symbol is a web page (repeatable)");
    app.add_flag("--withhold-errors", line.serverErrors, "withheld data answers 503 instead of an empty body");
}

void addUpstreamOptions(CLI::App& app, CommandLine& line) {
    UpstreamOptions& upstream = line.options.upstream;
    app.add_option("--upstream", upstream.source,
                   "take daily histories of symbols without a file from this source: a preset (" +
                       upstreamPresetNames() + ") or an address template with {symbol} (and {from}, {to}, {key})");
    app.add_option("--cache", line.cacheDir,
                   "folder of the upstream's SYMBOL.csv files (default: " + defaultCacheFolder() + ")");
    app.add_option("--columns", upstream.columns,
                   "the source's header names: Date=timestamp,Close=adj_close (for a template whose columns differ)");
    app.add_option("--date-order", line.dateOrder,
                   "numeric dates of price files and answers day first (dmy), month first (mdy) or year first "
                   "(ymd); default: decided by each file")
        ->check(CLI::IsMember({"dmy", "mdy", "ymd"}, CLI::ignore_case));
    app.add_flag("--premium", upstream.premium,
                 "the upstream key is a paid one: ask for the whole history where a free key gets less");
    app.add_flag("--raw", upstream.raw, "raw prices where a file or an answer has an adjusted close too");
    app.add_flag("--user-settings", line.userSettings,
                 "take the data source the user chose in the program (Setup > Data) where --upstream and --data "
                 "do not give one; read again at every restart");
    // Tests point a preset at a stand-in of its source on loopback.
    app.add_option("--upstream-origin", upstream.origin)->group("");
    auto* importOption =
        app.add_option("--import", line.imports, "check these price files, put them into the cache folder and exit");
    app.add_option("--symbol", line.importSymbol, "the symbol of the one --import file (default: from its name)")
        ->needs(importOption);
}

// --import: each file checked and put into the cache folder; 1 when one was not.
int importFiles(const CommandLine& line) {
    const UpstreamOptions& upstream = line.options.upstream;
    if (!line.importSymbol.empty() && line.imports.size() > 1) {
        std::cerr << "--symbol names the symbol of one --import file\n";
        return kBadCommandLine;
    }
    tavrix::PriceReadOptions read;
    read.dateOrder = upstream.dateOrder;
    read.raw = upstream.raw;
    if (!upstream.columns.empty()) {
        std::string error;
        auto columns = tavrix::parseColumnMap(upstream.columns, error);
        if (!columns) {
            std::cerr << "--columns: " << error << "\n";
            return kBadCommandLine;
        }
        read.columns = *columns;
    }
    int failures = 0;
    for (const auto& file : line.imports) {
        ImportResult result;
        try {
            result = importPriceFile(file, upstream.cacheDir, line.importSymbol, read);
        } catch (const std::exception& e) {
            result.error = e.what();  // whatever the file is, a message and the next one
        }
        for (const auto& refused : result.refused) std::cout << file << ": refused " << refused << "\n";
        for (const auto& note : result.notes) std::cout << file << ": " << note << "\n";
        if (result.ok) {
            std::cout << file << ": " << result.bars << " bars into " << result.target << "\n";
        } else {
            std::cout << file << ": not imported: " << result.error << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// The upstream given on the command line (or by the user's settings) can be
// used: its name or template is known and its key is at hand. The message, or empty.
std::string upstreamProblem(const CommandLine& line) {
    const UpstreamOptions& upstream = line.options.upstream;
    if (upstream.source.empty()) {
        if (!line.userSettings && (!line.cacheDir.empty() || !upstream.columns.empty()))
            return "--cache and --columns go with --upstream (or --import)";
        return {};
    }
    std::string error;
    auto source = upstreamSource(upstream.source, error);
    if (source && !upstream.columns.empty() && !tavrix::parseColumnMap(upstream.columns, error)) source.reset();
    if (!source) return "--upstream: " + error;
    if (source->needsKey() && upstream.apiKey.empty()) {
        const char* key = std::getenv(source->keyVariable.c_str());
        if (!key || !*key)
            return "--upstream " + source->name + ": set its key in the environment variable " + source->keyVariable;
    }
    return {};
}

// The options that need reading or checking after the command line is parsed;
// the message of the first that cannot be used, or empty.
std::string completeOptions(CommandLine& line, UserDataSource& userSource) {
    DataServerOptions& options = line.options;
    options.dataDir = line.dataDir;
    if (line.userSettings) {
        const tavrix::IniFileSettings settings(tavrix::userSettingsFile());
        userSource = applyUserDataSource(tavrix::loadDataSource(settings, tavrix::files::programFolder()), options,
                                         [](const char* name) { return std::getenv(name); });
    }
    if (std::string problem = upstreamProblem(line); !problem.empty()) return problem;
    if (!line.today.empty()) {
        auto date = parseCsvDate(line.today);
        if (!date) return "--today: expected YYYY-MM-DD, got " + line.today;
        options.today = *date;
    }
    if (!line.updateKey.empty()) {
        const tavrix::files::ReadResult key = tavrix::files::readBounded(line.updateKey, tavrix::files::FileKind::Keys);
        if (!key.ok()) return "--update-key: " + key.message();
        if (!tavrix::Ed25519Signer::fromPem(*key.bytes))
            return "--update-key: " + line.updateKey + " holds no Ed25519 private key";
        options.updateKeyPem = *key.bytes;
    }
    options.config.acknowledge = !line.noAck;
    options.config.mseAfterAck = line.mseAfterAck;
    options.config.omitKeys.insert(line.omit.begin(), line.omit.end());
    return {};
}

// Replaces this process by a fresh start of the same program with the same
// arguments; a port the system picked (--port 0) is kept. Returns only when
// that fails.
int restartInPlace(int argc, char** argv, int requestedPort, int boundPort) {
    std::vector<std::string> arguments(argv, argv + argc);
    if (requestedPort == 0 && boundPort != 0) {
        arguments.push_back("--port");
        arguments.push_back(std::to_string(boundPort));
    }
    std::vector<char*> pointers;
    for (auto& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    std::cerr << "restarting\n";
    std::cout.flush();
    std::fflush(nullptr);
    // Nothing of this run is handed on: the new run opens what it needs.
    ::close_range(3, ~0U, 0);
    ::execv("/proc/self/exe", pointers.data());
    std::cerr << "cannot restart: " << std::strerror(errno) << "\n";
    return 1;
}

// Serves until a signal: SIGINT or SIGTERM end the program, SIGHUP restarts it.
int serve(const CommandLine& line, const UserDataSource& userSource, int argc, char** argv) {
    // Signals go to sigwait below, not to the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DataServer server(line.options);
    FaultInjectingService& faults = server.service();
    for (const auto& symbol : line.withheld) faults.withhold(symbol);
    for (const auto& symbol : line.pages) faults.answerPageFor(symbol);
    faults.setWithholdMode(line.serverErrors ? WithholdMode::ServerError : WithholdMode::EmptyBody);
    server.setRestartHandler([] { ::kill(::getpid(), SIGHUP); }, userSource.fromSetup);
    if (!server.start(line.bind, line.port)) {
        std::cerr << "cannot listen on " << line.bind << ":" << line.port << "\n";
        return 1;
    }
    std::printf("listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    for (const auto& message : userSource.log) std::cerr << message << "\n";
    for (const auto& warning : server.loadWarnings()) std::cerr << "warning: " << warning << "\n";
    const UpstreamOptions& upstream = line.options.upstream;
    if (!upstream.source.empty())
        std::cerr << "upstream: " << upstream.source.substr(0, upstream.source.find('?')) << ", cache "
                  << upstream.cacheDir << "\n";

    int signal = 0;
    sigwait(&stopSignals, &signal);
    const int boundPort = server.port();
    server.stop();
    return signal == SIGHUP ? restartInPlace(argc, argv, line.port, boundPort) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tavrix local data service: configuration, quotes and pages on loopback"};
    app.set_version_flag("--version", std::string("tavrix-dataserver ") + tavrix::kVersionText);
    CommandLine line;
    addServiceOptions(app, line);
    addUpstreamOptions(app, line);
    CLI11_PARSE(app, argc, argv);
    if (!line.dateOrder.empty()) line.options.upstream.dateOrder = *tavrix::parseDateOrder(line.dateOrder);
    line.options.upstream.cacheDir = line.cacheDir.empty() ? defaultCacheFolder() : line.cacheDir;

    if (!line.imports.empty()) return importFiles(line);
    UserDataSource userSource;
    if (const std::string problem = completeOptions(line, userSource); !problem.empty()) {
        std::cerr << problem << "\n";
        return kBadCommandLine;
    }
    return serve(line, userSource, argc, argv);
}
