#pragma once
// Every answer of the data service, without sockets: a request target
// ("/path?query") in, status, content type and body out. Thread-safe: the
// HTTP server calls handle() from its worker threads while tests change the
// options.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dataserver/series_store.h"
#include "dataserver/upstream_cache.h"
#include "platform/ed25519.h"
#include "dataserver/service_options.h"

namespace tavrix::dataserver {

struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    bool samplePrices = false;  // built from generated prices, not market data
    bool adjustedPrices = false;  // scaled to the source's adjusted close
    std::string noDataReason = {};  // why an empty answer holds no prices (the source's failure)
};

using QueryParams = std::multimap<std::string, std::string>;

// Splits "a=1&b=x+y&msft" into decoded pairs ("+" is a blank, %XX a byte);
// nullopt when an escape is malformed.
std::optional<QueryParams> parseQuery(const std::string& query);

class DataService {
public:
    explicit DataService(DataServerOptions options = {});

    // The base address written into configuration values and pages' absolute links.
    void setBaseUrl(const std::string& base);
    std::string baseUrl() const;

    Reply handle(const std::string& target);
    // Gets from the upstream source what the request will need, without
    // waiting: `done` runs once that is settled (at once when nothing is to be
    // fetched). handle() afterwards answers without waiting for the upstream.
    void prepare(const std::string& target, std::function<void()> done);
    bool hasUpstream() const { return upstream_ != nullptr; }
    // Returns once no upstream fetch is under way (before the server's threads stop).
    void waitForUpstream();

    const std::vector<std::string>& loadWarnings() const { return warnings_; }

    void setConfigOptions(const ConfigReplyOptions& options);
    ConfigReplyOptions configOptions() const;
    void setVersionText(const std::string& text);
    void setUpgradeBytes(const std::string& bytes);
    // Serves this text as the signature instead of the real one (empty: the real one).
    void setUpgradeSignatureOverride(const std::string& signature);
    // The signing key (PEM private key); false when the text holds no Ed25519 key.
    bool setUpdateKey(const std::string& pemText);
    void setToday(std::optional<Date> today);
    Date today() const;
    void setHistoryIncludesToday(bool include);
    void withhold(const std::string& symbol);
    void release(const std::string& symbol);
    void withholdAll(bool on);
    void answerPageFor(const std::string& symbol);
    void setWithholdMode(WithholdMode mode);
    void putSeries(const std::string& symbol, std::vector<DailyBar> bars);
    std::vector<std::string> requestLog() const;
    void clearRequestLog();

private:
    // What one request reads of the options, copied under the lock.
    struct Snapshot {
        std::string base;
        ConfigReplyOptions config;
        std::string versionText;
        std::string upgradeBytes;
        std::string upgradeSignature;  // a signature text that replaces the real one
        std::optional<Ed25519Signer> signer;
        Date today;
        bool historyIncludesToday;
        int plainIntradayBars;
        int exchangeIntradayBars;
        std::set<std::string> withheld;
        bool withholdAll;
        std::set<std::string> pageFor;
        WithholdMode withholdMode;
    };
    Snapshot snapshot() const;
    Reply route(const std::string& path, const QueryParams& params, const Snapshot& s);

    // Request handlers: path, parameters, options of this request.
    Reply configuration(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply libraryList(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply makersFile(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply dailyHistory(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply historicalTable(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply sameDay(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply quotes(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply intraday(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply lookup(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply quotePageFor(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply chartImage(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply indexComponents(const std::string& path, const QueryParams& params, const Snapshot& s);
    Reply marketActivity(const std::string& path, const QueryParams& params, const Snapshot& s);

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

    // The symbols whose series a request reads.
    std::vector<std::string> seriesSymbols(const std::string& path, const QueryParams& params) const;

    bool isWithheld(const std::string& symbol, const Snapshot& s) const;
    Reply withheldReply(const Snapshot& s) const;
    // The answer for a series the upstream has no prices for, with the reason.
    Reply unavailableReply(const std::string& key, const Snapshot& s) const;

    mutable std::mutex mutex_;
    DataServerOptions options_;
    std::string base_ = "http://127.0.0.1";
    std::string upgradeSignatureOverride_;
    std::optional<Ed25519Signer> signer_;
    std::set<std::string> withheld_;  // series keys
    bool withholdAll_ = false;
    std::set<std::string> pageFor_;  // series keys whose historical table is a page
    WithholdMode withholdMode_ = WithholdMode::EmptyBody;
    std::vector<std::string> requestLog_;
    std::vector<std::string> warnings_;
    std::unique_ptr<UpstreamCache> upstream_;  // before store_, which uses it
    std::unique_ptr<SeriesStore> store_;
};

}  // namespace tavrix::dataserver
