#include "dataserver/series_store.h"

#include <algorithm>

#include "dataserver/price_series.h"
#include "dataserver/symbols.h"

namespace tavrix::dataserver {
namespace {
// The cache holds at most this many bars (about 20 MB), whatever symbols are asked for.
constexpr std::size_t kCacheBars = 400000;
}

SeriesStore::SeriesStore(std::vector<PriceFile> files) {
    for (auto& file : files) {
        // Two files naming one series (MSFT.csv, msft.csv): the first one wins.
        fixed_.emplace(seriesKey(file.symbol), std::move(file.bars));
    }
}

void SeriesStore::put(const std::string& symbol, std::vector<DailyBar> bars) {
    std::sort(bars.begin(), bars.end(), [](const DailyBar& a, const DailyBar& b) { return a.date < b.date; });
    std::string key = seriesKey(symbol);
    std::lock_guard lock(mutex_);
    fixed_[key] = std::move(bars);
    if (auto old = cache_.find(key); old != cache_.end()) {
        cachedBars_ -= old->second.series->bars.size();
        cache_.erase(old);
    }
    ++generation_;
}

std::shared_ptr<const PriceSeries> SeriesStore::series(const std::string& symbol, Date today) {
    std::string key = seriesKey(symbol);
    std::vector<DailyBar> fixed;
    bool haveFixed = false;
    unsigned long generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
        auto cached = cache_.find(key);
        if (cached != cache_.end() && cached->second.today == today) return cached->second.series;
        auto f = fixed_.find(key);
        if (f != fixed_.end()) {
            fixed = f->second;
            haveFixed = true;
        }
    }
    // Computed outside the lock; two threads may compute the same series once each.
    auto made = std::make_shared<PriceSeries>();
    made->key = key;
    if (haveFixed) {
        auto end = std::upper_bound(fixed.begin(), fixed.end(), today,
                                    [](Date d, const DailyBar& bar) { return d < bar.date; });
        made->bars.assign(fixed.begin(), end);
    } else {
        made->bars = generateDailySeries(key, today);
    }
    made->decimals = decimalsNeeded(made->bars);

    std::lock_guard lock(mutex_);
    if (generation != generation_) return made;
    if (cachedBars_ + made->bars.size() > kCacheBars) {
        cache_.clear();
        cachedBars_ = 0;
    }
    if (auto old = cache_.find(key); old != cache_.end()) cachedBars_ -= old->second.series->bars.size();
    cache_[key] = {today, made};
    cachedBars_ += made->bars.size();
    return made;
}

}  // namespace tavrix::dataserver
