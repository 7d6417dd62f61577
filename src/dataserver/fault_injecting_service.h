#pragma once
// The data service with faults injected on demand, for tests of the
// program's failure paths: symbols whose prices are withheld, a historical
// table answered by a web page, a forged upgrade signature, "no data"
// answered as 503, and a log of the requests. The HTTP server serves through
// it (the command line's --withhold options set it too); with no fault set
// it answers exactly as the service does.
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "dataserver/data_service.h"

namespace tavrix::dataserver {

// How withheld data (and any other "no data" answer) is refused.
enum class WithholdMode {
    EmptyBody,    // 200 with an empty body (the program sees an empty answer)
    ServerError,  // 503 Service Unavailable
};

class FaultInjectingService : public DataService {
public:
    using DataService::DataService;

    Reply handle(const std::string& target) override;

    // A symbol in any form: msft, ^IXIC, NASDAQ:MSFT ... Its answers say "no data".
    void withhold(const std::string& symbol);
    void release(const std::string& symbol);
    void withholdAll(bool on);
    // The historical table of this symbol answers a web page instead (a source
    // that knows no such symbol).
    void answerPageFor(const std::string& symbol);
    void setWithholdMode(WithholdMode mode);
    // Serves this text as the upgrade's signature instead of the real one (empty: the real one).
    void setUpgradeSignatureOverride(const std::string& signature);
    // "path?query" of every request, in order (the newest kRequestLogLimit,
    // each cut to kRequestLogTarget bytes: clients cannot make it grow without bound).
    std::vector<std::string> requestLog() const;
    void clearRequestLog();

    static constexpr std::size_t kRequestLogLimit = 20000;
    static constexpr std::size_t kRequestLogTarget = 1024;

protected:
    std::shared_ptr<const PriceSeries> series(const std::string& symbol, Date today) override;

private:
    bool withheld(const std::string& symbol) const;             // under mutex_
    Reply injected(const Request& request, Reply reply) const;  // under mutex_

    mutable std::mutex mutex_;
    std::set<std::string> withheld_;  // series keys
    bool withholdAll_ = false;
    std::set<std::string> pageFor_;  // series keys whose historical table is a page
    WithholdMode withholdMode_ = WithholdMode::EmptyBody;
    std::string signature_;
    std::vector<std::string> requestLog_;
};

}  // namespace tavrix::dataserver
