#pragma once
// The local data service: an HTTP server on loopback that stands in for the
// maker's server and the public quote sources. Tests start it in-process on an
// ephemeral port; the tavrix-dataserver program wraps it for the command line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataserver/fault_injecting_service.h"
#include "dataserver/service_options.h"

namespace tavrix::dataserver {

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

    // The answers without sockets: the same object the HTTP handlers call. Its
    // options and its injected faults may be changed while serving.
    FaultInjectingService& service();
    const FaultInjectingService& service() const;

    const std::vector<std::string>& loadWarnings() const;

    // POST /tavrix/restart from this machine with the header
    // "X-Tavrix-Restart: 1": the server stops taking connections, answers 202
    // and calls `restart` (the program restarts itself). `fromSetup`: the
    // restarted service takes its data source from Setup › Data, which the
    // answer says. Without a handler such a request is answered 501. Set it
    // before start().
    void setRestartHandler(std::function<void()> restart, bool fromSetup);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tavrix::dataserver
