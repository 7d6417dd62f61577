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
#include <fstream>
#include <iterator>
#include <iostream>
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tavrix local data service: configuration, quotes and pages on loopback"};
    app.set_version_flag("--version", std::string("tavrix-dataserver ") + tavrix::kVersionText);
    int port = 8642;
    std::string bind = "127.0.0.1";
    std::string dataDir;
    std::string today;
    std::string updateKey;
    DataServerOptions options;
    std::vector<std::string> omit;
    std::vector<std::string> withheld;
    std::vector<std::string> pages;
    bool noAck = false;
    bool mseAfterAck = false;
    bool serverErrors = false;
    std::string cacheDir;
    std::vector<std::string> imports;

    // The last --port counts: a restart adds the port a first run picked.
    app.add_option("--port", port, "port to listen on; 0 picks a free port")
        ->check(CLI::Range(0, 65535))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--bind", bind, "address to listen on");
    app.add_option("--data", dataDir, "folder of SYMBOL.csv price files")->check(CLI::ExistingDirectory);
    app.add_option("--today", today, "the date answers end at (YYYY-MM-DD); default: the local date");
    app.add_flag("--history-includes-today", options.historyIncludesToday,
                 "daily and historical tables include today's bar");
    app.add_option("--src", options.config.src, "SRC value: 1 exchange intraday, 2 plain intraday");
    app.add_option("--rt3", options.config.rt3, "RT3 value");
    app.add_option("--ur2", options.config.ur2, "UR2 value (GOHOME)");
    app.add_option("--version-text", options.versionText, "text of /download/marothversion.htm");
    app.add_option("--update-key", updateKey, "PEM Ed25519 private key that signs /download/maroth2")
        ->check(CLI::ExistingFile);
    app.add_flag("--no-ack", noAck, "leave the acknowledgement out of the configuration reply");
    app.add_flag("--crlf", options.config.crlf, "end configuration lines with CR LF");
    app.add_option("--msg", options.config.msg, "send this MSG text");
    app.add_option("--mse", options.config.mse, "send this MSE text");
    app.add_flag("--mse-after-ack", mseAfterAck, "send MSE after the acknowledgement");
    app.add_option("--omit", omit, "leave this configuration key out (repeatable)");
    app.add_option("--withhold", withheld, "answer no data for this symbol (repeatable)");
    app.add_option("--history-page", pages, "the historical table of this symbol is a web page (repeatable)");
    app.add_flag("--withhold-errors", serverErrors, "withheld data answers 503 instead of an empty body");
    app.add_option("--upstream", options.upstream.source,
                   "take daily histories of symbols without a file from this source: a preset (" +
                       upstreamPresetNames() + ") or an address template with {symbol} (and {from}, {to}, {key})");
    app.add_option("--cache", cacheDir, "folder of the upstream's SYMBOL.csv files (default: " + defaultCacheFolder() + ")");
    app.add_option("--columns", options.upstream.columns,
                   "the source's header names: Date=timestamp,Close=adj_close (for a template whose columns differ)");
    std::string dateOrder;
    app.add_option("--date-order", dateOrder, "numeric dates of price files and answers day first (dmy), month first "
                                              "(mdy) or year first (ymd); default: decided by each file")
        ->check(CLI::IsMember({"dmy", "mdy", "ymd"}, CLI::ignore_case));
    app.add_flag("--premium", options.upstream.premium,
                 "the upstream key is a paid one: ask for the whole history where a free key gets less");
    app.add_flag("--raw", options.upstream.raw, "raw prices where a file or an answer has an adjusted close too");
    bool userSettings = false;
    app.add_flag("--user-settings", userSettings,
                 "take the data source the user chose in the program (Setup > Data) where --upstream and --data "
                 "do not give one; read again at every restart");
    // Tests point a preset at a stand-in of its source on loopback.
    app.add_option("--upstream-origin", options.upstream.origin)->group("");
    auto* importOption =
        app.add_option("--import", imports, "check these price files, put them into the cache folder and exit");
    std::string importSymbol;
    app.add_option("--symbol", importSymbol, "the symbol of the one --import file (default: from its name)")
        ->needs(importOption);
    CLI11_PARSE(app, argc, argv);
    if (!dateOrder.empty()) options.upstream.dateOrder = *tavrix::parseDateOrder(dateOrder);

    options.upstream.cacheDir = cacheDir.empty() ? defaultCacheFolder() : cacheDir;
    if (!imports.empty()) {
        if (!importSymbol.empty() && imports.size() > 1) {
            std::cerr << "--symbol names the symbol of one --import file\n";
            return 2;
        }
        tavrix::PriceReadOptions read;
        read.dateOrder = options.upstream.dateOrder;
        read.raw = options.upstream.raw;
        if (!options.upstream.columns.empty()) {
            std::string error;
            auto columns = tavrix::parseColumnMap(options.upstream.columns, error);
            if (!columns) {
                std::cerr << "--columns: " << error << "\n";
                return 2;
            }
            read.columns = *columns;
        }
        int failures = 0;
        for (const auto& file : imports) {
            ImportResult result = importPriceFile(file, options.upstream.cacheDir, importSymbol, read);
            for (const auto& line : result.refused) std::cout << file << ": refused " << line << "\n";
            for (const auto& line : result.notes) std::cout << file << ": " << line << "\n";
            if (result.ok) {
                std::cout << file << ": " << result.bars << " bars into " << result.target << "\n";
            } else {
                std::cout << file << ": not imported: " << result.error << "\n";
                ++failures;
            }
        }
        return failures == 0 ? 0 : 1;
    }
    options.dataDir = dataDir;
    UserDataSource userSource;
    if (userSettings) {
        const tavrix::IniFileSettings settings(tavrix::userSettingsFile());
        userSource = applyUserDataSource(tavrix::loadDataSource(settings, tavrix::files::programFolder()), options,
                                         [](const char* name) { return std::getenv(name); });
    }
    if (!options.upstream.source.empty()) {
        std::string error;
        auto source = upstreamSource(options.upstream.source, error);
        if (source && !options.upstream.columns.empty() && !tavrix::parseColumnMap(options.upstream.columns, error))
            source.reset();
        if (!source) {
            std::cerr << "--upstream: " << error << "\n";
            return 2;
        }
        if (source->needsKey() && options.upstream.apiKey.empty()) {
            const char* key = std::getenv(source->keyVariable.c_str());
            if (!key || !*key) {
                std::cerr << "--upstream " << source->name << ": set its key in the environment variable "
                          << source->keyVariable << "\n";
                return 2;
            }
        }
    } else if (!userSettings && (!cacheDir.empty() || !options.upstream.columns.empty())) {
        std::cerr << "--cache and --columns go with --upstream (or --import)\n";
        return 2;
    }

    if (!today.empty()) {
        auto date = parseCsvDate(today);
        if (!date) {
            std::cerr << "--today: expected YYYY-MM-DD, got " << today << "\n";
            return 2;
        }
        options.today = *date;
    }
    if (!updateKey.empty()) {
        const tavrix::files::ReadResult key = tavrix::files::readBounded(updateKey, tavrix::files::FileKind::Keys);
        if (!key.ok()) {
            std::cerr << "--update-key: " << key.message() << "\n";
            return 2;
        }
        const std::string& pem = *key.bytes;
        if (!tavrix::Ed25519Signer::fromPem(pem)) {
            std::cerr << "--update-key: " << updateKey << " holds no Ed25519 private key\n";
            return 2;
        }
        options.updateKeyPem = pem;
    }
    options.config.acknowledge = !noAck;
    options.config.mseAfterAck = mseAfterAck;
    options.config.omitKeys.insert(omit.begin(), omit.end());

    // Signals go to sigwait below, not to the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    DataServer server(options);
    for (const auto& symbol : withheld) server.withhold(symbol);
    for (const auto& symbol : pages) server.answerPageFor(symbol);
    server.setWithholdMode(serverErrors ? WithholdMode::ServerError : WithholdMode::EmptyBody);
    server.setRestartHandler([] { ::kill(::getpid(), SIGHUP); }, userSource.fromSetup);
    if (!server.start(bind, port)) {
        std::cerr << "cannot listen on " << bind << ":" << port << "\n";
        return 1;
    }
    std::printf("listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);
    for (const auto& line : userSource.log) std::cerr << line << "\n";
    for (const auto& warning : server.loadWarnings()) std::cerr << "warning: " << warning << "\n";
    if (!options.upstream.source.empty())
        std::cerr << "upstream: " << options.upstream.source.substr(0, options.upstream.source.find('?'))
                  << ", cache " << options.upstream.cacheDir << "\n";

    int signal = 0;
    sigwait(&stopSignals, &signal);
    const int boundPort = server.port();
    server.stop();
    return signal == SIGHUP ? restartInPlace(argc, argv, port, boundPort) : 0;
}
