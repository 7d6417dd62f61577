#pragma once
// The cache folder of an upstream source: DIR/KEY.csv per symbol, fetched
// when first asked for and refreshed at most once per trading day (only the
// missing days when the source takes a date range). An answer is taken only
// when it is a whole, valid price table; anything else leaves the file as it
// was and is written to the log with the reason. One fetch per symbol at a
// time: a caller either waits (refreshAndWait) or is called back (refresh).
// Fetches wait for the source without holding a thread, so a slow or stalled
// source never holds up the fetches of other symbols; reading and writing
// the files runs on a few threads of its own.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dataserver/http_fetch.h"
#include "dataserver/service_options.h"
#include "dataserver/upstream_source.h"

namespace tavrix::dataserver {

using UpstreamLog = std::function<void(const std::string& line)>;

class UpstreamCache {
public:
    // apiKey fills the source's {key}; it never reaches the log. `get` empty:
    // the cache fetches with an HttpClient of its own.
    UpstreamCache(UpstreamSource source, std::string apiKey, UpstreamOptions options, HttpGet get = {});
    ~UpstreamCache();  // waits for the fetches under way
    UpstreamCache(const UpstreamCache&) = delete;
    UpstreamCache& operator=(const UpstreamCache&) = delete;

    // True when the key's file must be fetched or refreshed before it is served today.
    bool needsFetch(const std::string& key, Date today);
    // Fetches the key when it needs it (or joins the fetch under way) and calls
    // `done` once that is settled, on a fetch thread; at once when nothing is to be fetched.
    void refresh(const std::string& key, Date today, std::function<void()> done);
    void refreshAndWait(const std::string& key, Date today);
    // Returns once no fetch is under way (and every waiter of one has been called).
    void waitIdle();

    // Changes whenever the key's file is replaced (0: never in this run).
    unsigned long stamp(const std::string& key);
    // The bars of the key's file, oldest first; nullopt when there is none (or it is unreadable).
    std::optional<std::vector<DailyBar>> stored(const std::string& key) const;
    std::string fileOf(const std::string& key) const;
    // Why the key's last fetch brought no prices (empty: it did, or none was made).
    std::string problem(const std::string& key);
    // Whether the key's file holds prices scaled to the source's adjusted close.
    bool adjusted(const std::string& key) const;
    // How many symbols' fetch states are kept (at most options.trackedSymbols, plus fetches under way).
    std::size_t trackedSymbols();

private:
    struct Flight;
    struct State {
        std::optional<Date> checkedDay;  // the trading day of the last settled fetch
        std::optional<std::chrono::steady_clock::time_point> failedAt;
        unsigned long stamp = 0;
        std::string problem;             // the reason of the last failed fetch
        std::shared_ptr<Flight> flight;  // the fetch under way
        unsigned long lastAsked = 0;     // when the symbol was last asked for (a count)
    };
    // What one answer of the source brought.
    struct Asked {
        std::optional<std::vector<DailyBar>> bars;  // nullopt: `reason` says why
        bool empty = false;                         // the source says it has no prices in the range
        bool adjusted = false;
        std::string reason;
    };
    struct Job;
    using AnswerStep = void (UpstreamCache::*)(const std::shared_ptr<Job>& job, Asked asked);

    State& stateOf(const std::string& key);          // under mutex_; made when missing
    void forgetLeastAsked(const std::string& keep);  // under mutex_
    bool needsFetchLocked(const std::string& key, State& state, Date tradingDay);
    // The steps of one fetch, each on the file threads.
    void begin(const std::string& key, Date tradingDay);
    // Asks the source for the days from `from` (nullopt: all it has); `then` takes the answer.
    void ask(const std::shared_ptr<Job>& job, std::optional<Date> from, AnswerStep then);
    void firstAnswer(const std::shared_ptr<Job>& job, Asked fresh);
    void wholeHistory(const std::shared_ptr<Job>& job, Asked whole);
    void merge(const std::shared_ptr<Job>& job, const Asked& fresh);
    void finish(const std::shared_ptr<Job>& job);
    // Sends a request to the source, or queues it while fetchesAtOnce are under way.
    void send(const std::string& url, HttpDone done);
    void sendNext();
    // The bars of an answer, or why there are none.
    Asked interpret(const HttpAnswer& answer) const;
    void log(const std::string& line) const;

    UpstreamSource source_;
    std::string apiKey_;
    UpstreamOptions options_;
    std::unique_ptr<HttpClient> client_;  // when no `get` was given
    HttpGet get_;
    std::mutex mutex_;
    std::map<std::string, State> states_;
    unsigned long nextStamp_ = 0;
    unsigned long forgottenStamp_ = 0;  // the stamp of every symbol without a state
    unsigned long askCount_ = 0;
    int inFlight_ = 0;
    int sending_ = 0;  // requests at the source
    std::deque<std::pair<std::string, HttpDone>> unsent_;
    std::condition_variable idle_;
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

// How many of the newest cached bars a refresh asks for again, to see whether
// the source still has the same prices for them.
inline constexpr std::size_t kOverlapBars = 5;

// The cached bars with the answer's: the answer's bar wins on a day both
// have; days only the cache has (older fetches, imported files, days a stale
// answer does not reach) are kept. Both oldest first.
std::vector<DailyBar> mergeBars(const std::vector<DailyBar>& cached, const std::vector<DailyBar>& answer);

// Whether the days both have carry the same prices (to a relative 1e-6): a
// split adjusted since, or a corrected series, shows as a difference.
bool sameOverlap(const std::vector<DailyBar>& cached, const std::vector<DailyBar>& answer);

// A cache file's bars scaled to the source's adjusted close are marked by an
// empty file beside it, KEY.adjusted, so the mark outlives the run.
std::string adjustedMarkOf(const std::string& cacheFile);
// Sets or clears the mark of a cache file just written; the error, or empty.
std::string markAdjusted(const std::string& cacheFile, bool adjusted);

// The canonical text of a cache file: "Date,Open,High,Low,Close,Volume" and
// one line per bar, oldest first, numbers written exactly.
std::string priceFileText(const std::vector<DailyBar>& bars);

}  // namespace tavrix::dataserver
