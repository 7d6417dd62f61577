#pragma once
// The local data service: an HTTP server on loopback that stands in for the
// maker's server and the public quote sources. Tests start it in-process on an
// ephemeral port; the tavrix-dataserver program wraps it for the command line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataserver/service_options.h"

namespace tavrix::dataserver {

class DataService;

class DataServer {
public:
    // Loads the CSV files of options.dataDir (when set) at once; problems with
    // single files are kept in loadWarnings() and do not stop the server.
    explicit DataServer(DataServerOptions options = {});
    ~DataServer();  // stops the server
    DataServer(const DataServer&) = delete;
    DataServer& operator=(const DataServer&) = delete;

    // Listens in a background thread; returns once connections are accepted
    // (true) or the address could not be bound (false). port 0 picks a free port.
    bool start(const std::string& bind = "127.0.0.1", int port = 0);
    void stop();
    bool running() const;
    int port() const;             // the bound port; 0 before start
    std::string baseUrl() const;  // "http://127.0.0.1:PORT" (the bind address as given)

    // The answers without sockets: the same object the HTTP handlers call.
    // Every setter below forwards to it; all of them are safe while serving.
    DataService& service();

    const std::vector<std::string>& loadWarnings() const;

    // POST /tavrix/restart from this machine with the header
    // "X-Tavrix-Restart: 1": the server stops taking connections, answers 202
    // and calls `restart` (the program restarts itself). `fromSetup`: the
    // restarted service takes its data source from Setup › Data, which the
    // answer says. Without a handler such a request is answered 501. Set it
    // before start().
    void setRestartHandler(std::function<void()> restart, bool fromSetup);

    void setConfigOptions(const ConfigReplyOptions& options);
    ConfigReplyOptions configOptions() const;
    void setVersionText(const std::string& text);
    void setUpgradeBytes(const std::string& bytes);
    // Serves this text as the signature instead of the real one (empty: the real one).
    void setUpgradeSignatureOverride(const std::string& signature);
    // Signs the upgrade with this PEM private key; false when it holds no Ed25519 key.
    bool setUpdateKey(const std::string& pemText);
    void setToday(std::optional<Date> today);  // nullopt: the machine's local date
    void setHistoryIncludesToday(bool include);
    void withhold(const std::string& symbol);  // any form: msft, ^IXIC, NASDAQ:MSFT ...
    void release(const std::string& symbol);
    void withholdAll(bool on);
    // The historical table of this symbol answers a web page instead (a source that
    // knows no such symbol).
    void answerPageFor(const std::string& symbol);
    void setWithholdMode(WithholdMode mode);
    // Replaces the prices of a symbol (any form) by these bars, oldest first.
    void putSeries(const std::string& symbol, std::vector<DailyBar> bars);
    std::vector<std::string> requestLog() const;  // "path?query" of every request, in order
    void clearRequestLog();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavrix::dataserver
