/*
 * Wraps the data service with faults that can be switched on: withheld symbols, an HTML page in
 * place of a history, a 503 in place of an empty answer, and a replaced upgrade signature.
 * handle() logs each target, lets the base service answer, then rewrites that reply under the
 * lock. series() hides a withheld symbol's prices from every answer that reads them. Symbols are
 * stored as seriesKey() keys, so any form of a symbol matches, and one mutex of its own guards all
 * this state.
 */
#include "dataserver/fault_injecting_service.h"

#include "dataserver/symbols.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {

Reply FaultInjectingService::handle(const std::string& target) {
    {
        std::lock_guard lock(mutex_);
        // When the log is full, the oldest half is dropped at once, so it stays bounded without
        // trimming on every request.
        if (requestLog_.size() >= kRequestLogLimit)
            requestLog_.erase(requestLog_.begin(), requestLog_.begin() + kRequestLogLimit / 2);
        requestLog_.push_back(target.size() > kRequestLogTarget ? target.substr(0, kRequestLogTarget) : target);
    }
    // The base answer is built outside the lock: it calls series(), which takes mutex_ itself.
    Reply reply = DataService::handle(target);
    const auto request = parseTarget(target);
    // A malformed target keeps the base's reply untouched.
    if (!request) return reply;
    std::lock_guard lock(mutex_);
    return injected(*request, std::move(reply));
}

// The service's answer with the faults set: each applies to answers that
// passed the request's own checks (status 200), as a source's failure would.
Reply FaultInjectingService::injected(const Request& request, Reply reply) const {
    const auto s = request.params.find("s");
    const std::string symbol = s == request.params.end() ? std::string() : s->second;
    // The signature override answers whatever the base replied.
    if (request.path == "/download/maroth2.sig" && !signature_.empty()) return {200, "text/plain", signature_};
    // A lookup reads no prices, so withholding reaches it here.
    if (request.path == "/data/lookup" && reply.status == 200 && withheld(symbol)) reply = noDataReply();
    // Only an answer that holds prices becomes the page; an empty one stays empty.
    if (request.path == "/data/history" && reply.status == 200 && !reply.noData &&
        pageFor_.count(seriesKey(symbol)) > 0)
        reply = {200, "text/html",
                 "<html><head><title>Symbol Lookup</title></head>\n<body>\n<p>No historical quotes for " +
                     text::upper(symbol) + "</p>\n</body></html>\n"};
    // Every empty answer, withheld or failed at the source, becomes a 503 in this mode.
    if (reply.noData && withholdMode_ == WithholdMode::ServerError) {
        reply.status = 503;
        reply.contentType = "text/plain";
        reply.body = "Service Unavailable\n";
    }
    return reply;
}

std::shared_ptr<const PriceSeries> FaultInjectingService::series(const std::string& symbol, Date today) {
    {
        std::lock_guard lock(mutex_);
        // The lock is let go before the base lookup, which may wait on the upstream.
        if (withheld(symbol)) {
            auto none = std::make_shared<PriceSeries>();
            none->key = seriesKey(symbol);
            none->available = false;
            return none;
        }
    }
    return DataService::series(symbol, today);
}

// The caller must hold mutex_.
bool FaultInjectingService::withheld(const std::string& symbol) const {
    return withholdAll_ || withheld_.count(seriesKey(symbol)) > 0;
}

void FaultInjectingService::withhold(const std::string& symbol) {
    std::lock_guard lock(mutex_);
    withheld_.insert(seriesKey(symbol));
}

void FaultInjectingService::release(const std::string& symbol) {
    std::lock_guard lock(mutex_);
    withheld_.erase(seriesKey(symbol));
}

void FaultInjectingService::withholdAll(bool on) {
    std::lock_guard lock(mutex_);
    withholdAll_ = on;
}

void FaultInjectingService::answerPageFor(const std::string& symbol) {
    std::lock_guard lock(mutex_);
    pageFor_.insert(seriesKey(symbol));
}

void FaultInjectingService::setWithholdMode(WithholdMode mode) {
    std::lock_guard lock(mutex_);
    withholdMode_ = mode;
}

void FaultInjectingService::setUpgradeSignatureOverride(const std::string& signature) {
    std::lock_guard lock(mutex_);
    signature_ = signature;
}

std::vector<std::string> FaultInjectingService::requestLog() const {
    std::lock_guard lock(mutex_);
    return requestLog_;
}

void FaultInjectingService::clearRequestLog() {
    std::lock_guard lock(mutex_);
    requestLog_.clear();
}

}  // namespace tavrix::dataserver
