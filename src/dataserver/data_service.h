#pragma once
// Every answer of the data service, without sockets: a request target
// ("/path?query") in, status, content type and body out. Thread-safe: the
// HTTP server calls handle() from its worker threads while its options change.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dataserver/market_universe.h"
#include "dataserver/series_store.h"
#include "dataserver/service_options.h"
#include "dataserver/upstream_cache.h"
#include "dataserver/web_pages.h"
#include "platform/ed25519.h"

namespace tavrix::dataserver {

struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    bool samplePrices = false;      // built from generated prices, not market data
    bool adjustedPrices = false;    // scaled to the source's adjusted close
    std::string noDataReason = {};  // why an empty answer holds no prices (the source's failure)
    bool noData = false;            // the symbol's prices are not to be had: an empty answer
};

using QueryParams = std::multimap<std::string, std::string>;

// Splits "a=1&b=x+y&msft" into decoded pairs ("+" is a blank, %XX a byte);
// nullopt when an escape is malformed.
std::optional<QueryParams> parseQuery(const std::string& query);

// A request target as the service reads it.
struct Request {
    std::string path;  // decoded
    QueryParams params;
};
// nullopt when an escape of the path or the query is malformed.
std::optional<Request> parseTarget(const std::string& target);

class DataService {
public:
    explicit DataService(DataServerOptions options = {});
    virtual ~DataService() = default;
    DataService(const DataService&) = delete;
    DataService& operator=(const DataService&) = delete;

    // The base address written into configuration values and pages' absolute links.
    void setBaseUrl(const std::string& base);
    std::string baseUrl() const;

    virtual Reply handle(const std::string& target);
    // Gets from the upstream source what the request will need, without
    // waiting: `done` runs once that is settled (at once when nothing is to be
    // fetched). handle() afterwards answers without waiting for the upstream.
    void prepare(const std::string& target, std::function<void()> done);
    bool hasUpstream() const { return upstream_ != nullptr; }
    // Returns once no upstream fetch is under way (before the server's threads stop).
    void waitForUpstream();
    // The paths of the route table, prefixes with their final "/" (tests).
    static std::vector<std::string> routePaths();

    const std::vector<std::string>& loadWarnings() const { return warnings_; }

    void setConfigOptions(const ConfigReplyOptions& options);
    ConfigReplyOptions configOptions() const;
    void setVersionText(const std::string& text);
    void setUpgradeBytes(const std::string& bytes);
    // The signing key (PEM private key); false when the text holds no Ed25519 key.
    bool setUpdateKey(const std::string& pemText);
    void setToday(std::optional<Date> today);  // nullopt: the machine's local date
    Date today() const;
    void setHistoryIncludesToday(bool include);
    // Replaces the prices of a symbol (any form) by these bars, oldest first.
    void putSeries(const std::string& symbol, std::vector<DailyBar> bars);

protected:
    // The prices of a symbol as of `today`: every answer reads them here.
    virtual std::shared_ptr<const PriceSeries> series(const std::string& symbol, Date today);
    // The answer for a symbol whose prices are not to be had.
    static Reply noDataReply();

private:
    // What one request reads of the options, copied under the lock.
    struct Snapshot {
        std::string base;
        ConfigReplyOptions config;
        std::string versionText;
        std::string upgradeBytes;
        std::optional<Ed25519Signer> signer;
        Date today;
        bool historyIncludesToday;
        int plainIntradayBars;
        int exchangeIntradayBars;
    };
    Snapshot snapshot() const;

    // One row of the route table: a path, how it is answered, and the symbols
    // whose prices the answer reads (the upstream fetches those first).
    using Answer = Reply (DataService::*)(const Request& request, const Snapshot& s);
    using SymbolsOf = std::vector<std::string> (*)(const Request& request);
    struct Route {
        const char* path;
        bool prefix;  // the path starts with `path` (which ends in "/")
        Answer answer;
        SymbolsOf symbols;  // null: no prices are read
    };
    static const std::vector<Route>& routes();
    static const Route* routeOf(const std::string& path);
    Reply route(const Request& request, const Snapshot& s);

    // The answers, one per route.
    Reply configuration(const Request& request, const Snapshot& s);
    Reply libraryList(const Request& request, const Snapshot& s);
    Reply banner(const Request& request, const Snapshot& s);
    Reply versionText(const Request& request, const Snapshot& s);
    Reply upgrade(const Request& request, const Snapshot& s);
    Reply upgradeSignature(const Request& request, const Snapshot& s);
    Reply home(const Request& request, const Snapshot& s);
    Reply help(const Request& request, const Snapshot& s);
    Reply startPages(const Request& request, const Snapshot& s);
    Reply dailyHistory(const Request& request, const Snapshot& s);
    Reply historicalTable(const Request& request, const Snapshot& s);
    Reply sameDay(const Request& request, const Snapshot& s);
    Reply quotes(const Request& request, const Snapshot& s);
    template <bool exchangeForm>
    Reply intraday(const Request& request, const Snapshot& s);
    Reply lookup(const Request& request, const Snapshot& s);
    template <bool chartOnly>
    Reply stockPage(const Request& request, const Snapshot& s);
    Reply chartImage(const Request& request, const Snapshot& s);
    template <ComponentStyle style>
    Reply indexComponents(const Request& request, const Snapshot& s);
    template <ActivityKind kind>
    Reply marketActivity(const Request& request, const Snapshot& s);

    // The daily bars a history request asks for (dates a-c to d-f; today left out
    // unless the options include it), or the reply to send instead.
    struct HistoryBars {
        std::vector<DailyBar> bars;
        int decimals = 2;
        bool sample = false;
        bool adjusted = false;
        std::optional<Reply> refusal;
    };
    HistoryBars historyBars(const QueryParams& params, const Snapshot& s);

    // The answer for a series the upstream has no prices for, with the reason.
    Reply unavailableReply(const std::string& key) const;

    mutable std::mutex mutex_;
    DataServerOptions options_;
    std::string base_ = "http://127.0.0.1";
    std::optional<Ed25519Signer> signer_;
    std::vector<std::string> warnings_;
    std::unique_ptr<UpstreamCache> upstream_;  // before store_, which uses it
    std::unique_ptr<SeriesStore> store_;
};

}  // namespace tavrix::dataserver
