#pragma once
// What the benchmarks that talk to the local data service share: a core Qt
// application for the page fetcher, and a started service (its day fixed at
// 15 Mar 2024) with the remote configuration it hands out.
#include <QCoreApplication>
#include <cstdlib>
#include <functional>

#include "config/remote_config_parse.h"
#include "config/remote_config_protocol.h"
#include "dataserver/calendar.h"
#include "dataserver/data_server.h"
#include "platform/fetch_habit.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"

namespace tavrix::bench {

inline QCoreApplication& coreApplication() {
    static int argc = 1;
    static char name[] = "tavrix-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct ConfiguredService {
    dataserver::DataServer server;
    RemoteConfig config;

    // `prepare` runs before the service starts (to put in fixed series).
    explicit ConfiguredService(const std::function<void(dataserver::DataServer&)>& prepare = {})
        : server([] {
              dataserver::DataServerOptions o;
              o.today = *dataserver::makeDate(2024, 3, 15);
              return o;
          }()) {
        if (prepare) prepare(server);
        if (!server.start()) std::abort();
        QtPageFetcher fetcher;
        QtEventPump events;
        FetchOutcome reply =
            fetchWithRetries(fetcher, events, server.baseUrl() + "/cgi-bin/" + protocol::configurationQuery(),
                             BusyPolicy::WaitUntilIdle);
        config = parseRemoteConfiguration(reply.text).values;
    }
};

}  // namespace tavrix::bench
