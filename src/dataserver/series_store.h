#pragma once
// Where the prices of a symbol come from: bars put in by a test, else the
// data folder's CSV file, else the upstream source's cached file when the
// service has one, else the generator. Each symbol's series is made once per
// day and kept in a bounded least-recently-used cache, so a burst of requests
// computes it once and a long run over many symbols stays within its memory.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "dataserver/csv_prices.h"
#include "dataserver/service_options.h"

namespace tavrix::dataserver {

class UpstreamCache;

struct PriceSeries {
    std::string key;             // the series key (seriesKey)
    std::vector<DailyBar> bars;  // oldest first, dated at or before the day asked for
    int decimals = 2;            // decimals the answers write prices with
    bool available = true;       // false: the upstream has no prices for it (answered as no data)
    bool sample = false;         // made by the generator: not market data
    bool adjusted = false;       // scaled to the source's adjusted close
};

struct SeriesCacheLimits {
    std::size_t symbols = 5000;
    // About 290 MB of bars at most, whatever symbols are asked for: about 950
    // generated histories since 2000, so a run over 500 symbols stays in the cache.
    std::size_t bars = 6000000;
};

class SeriesStore {
public:
    // upstream (may be null) serves the symbols that have no fixed bars; it outlives the store.
    explicit SeriesStore(std::vector<PriceFile> files = {}, UpstreamCache* upstream = nullptr,
                         SeriesCacheLimits limits = {});

    // Symbols without fixed bars or an upstream get no prices instead of
    // generated ones (a source was chosen but cannot be used).
    void stopGenerating() { generate_ = false; }

    // Fixed bars (oldest first) for the series a symbol names; replaces a CSV file's.
    void put(const std::string& symbol, std::vector<DailyBar> bars);

    // The series a symbol names, through `today` inclusive. Never null. Waits
    // for an upstream fetch the symbol needs.
    std::shared_ptr<const PriceSeries> series(const std::string& symbol, Date today);

    // Gets what the symbols need from the upstream without waiting: `done` runs
    // once every fetch they need is settled (at once when none is).
    void prepare(const std::vector<std::string>& symbols, Date today, std::function<void()> done);

    // True when the series of this key for this day is in the cache (tests, benchmarks).
    bool isCached(const std::string& symbol, Date today);
    std::size_t cachedSymbols();
    // The bars the cache holds room for (what its memory is bounded by).
    std::size_t heldBars();

private:
    struct Entry {
        std::string key;
        Date today;
        unsigned long stamp = 0;  // the upstream file's stamp the series was made from
        std::shared_ptr<const PriceSeries> series;
    };
    bool fromUpstream(const std::string& key);  // under mutex_
    void keep(Entry entry);                     // under mutex_

    std::mutex mutex_;
    std::map<std::string, std::vector<DailyBar>> fixed_;  // by series key
    std::set<std::string> adjustedFixed_;                 // keys whose file had an adjusted close
    UpstreamCache* upstream_;
    bool generate_ = true;
    SeriesCacheLimits limits_;
    std::list<Entry> recent_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    std::size_t cachedBars_ = 0;    // bars recent_ holds memory for
    unsigned long generation_ = 0;  // counts put(); a series computed across a put is not cached
};

}  // namespace tavrix::dataserver
