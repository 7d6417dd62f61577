#pragma once
// Where the prices of a symbol come from: bars put in by a test, else the
// data folder's CSV file, else the generator. Answers are cached per symbol
// and day, so a burst of requests computes a series once.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dataserver/csv_prices.h"
#include "dataserver/service_options.h"

namespace tavrix::dataserver {

struct PriceSeries {
    std::string key;              // the series key (seriesKey)
    std::vector<DailyBar> bars;   // oldest first, dated at or before the day asked for
    int decimals = 2;             // decimals the answers write prices with
};

class SeriesStore {
public:
    explicit SeriesStore(std::vector<PriceFile> files = {});

    // Fixed bars (oldest first) for the series a symbol names; replaces a CSV file's.
    void put(const std::string& symbol, std::vector<DailyBar> bars);

    // The series a symbol names, through `today` inclusive. Never null.
    std::shared_ptr<const PriceSeries> series(const std::string& symbol, Date today);

private:
    struct Cached {
        Date today;
        std::shared_ptr<const PriceSeries> series;
    };
    std::mutex mutex_;
    std::map<std::string, std::vector<DailyBar>> fixed_;  // by series key
    std::map<std::string, Cached> cache_;
    std::size_t cachedBars_ = 0;  // bars held by cache_
    unsigned long generation_ = 0;  // counts put(); a series computed across a put is not cached
};

}  // namespace tavrix::dataserver
