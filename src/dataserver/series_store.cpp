/*
 * Serves each symbol's daily series from fixed bars, the upstream cache or the generator. Built
 * series are kept in a least-recently-used list bounded by symbol count and held bar capacity.
 * series() decides on upstream under the lock, fetches outside it, then looks in the cache. On a
 * miss it builds the series unlocked and caches it only if no put() ran meanwhile, which
 * generation_ tracks. recent_, index_ and cachedBars_ change together under mutex_.
 */
#include "dataserver/series_store.h"

#include <algorithm>
#include <atomic>

#include "dataserver/price_series.h"
#include "dataserver/symbols.h"
#include "dataserver/upstream_cache.h"

namespace tavrix::dataserver {
namespace {

// The bars a cached series holds memory for.
std::size_t held(const std::shared_ptr<const PriceSeries>& series) { return series->bars.capacity(); }

}  // namespace

SeriesStore::SeriesStore(std::vector<PriceFile> files, UpstreamCache* upstream, SeriesCacheLimits limits)
    : upstream_(upstream), limits_(limits) {
    for (auto& file : files) {
        // Two files naming one series (MSFT.csv, msft.csv): the first one wins.
        const std::string key = seriesKey(file.symbol);
        // emplace keeps the existing entry on a duplicate key, and the adjusted mark is taken only
        // from the file that was kept.
        if (fixed_.emplace(key, std::move(file.bars)).second && file.adjusted) adjustedFixed_.insert(key);
    }
}

// Upstream serves a key only when one exists and the key has no fixed bars.
bool SeriesStore::fromUpstream(const std::string& key) { return upstream_ && fixed_.count(key) == 0; }

void SeriesStore::put(const std::string& symbol, std::vector<DailyBar> bars) {
    // Sorted because series() takes a prefix with upper_bound, which needs the bars oldest first.
    std::sort(bars.begin(), bars.end(), [](const DailyBar& a, const DailyBar& b) { return a.date < b.date; });
    std::string key = seriesKey(symbol);
    std::lock_guard lock(mutex_);
    fixed_[key] = std::move(bars);
    adjustedFixed_.erase(key);
    // Dropping the cached series makes the next series() call rebuild from these bars.
    if (auto old = index_.find(key); old != index_.end()) {
        cachedBars_ -= held(old->second->series);
        recent_.erase(old->second);
        index_.erase(old);
    }
    // Any series() already computing from the old bars sees the changed generation and does not
    // cache its result.
    ++generation_;
}

void SeriesStore::keep(Entry entry) {
    // An older entry for the same key is removed first, so cachedBars_ and index_ count each key
    // once.
    if (auto old = index_.find(entry.key); old != index_.end()) {
        cachedBars_ -= held(old->second->series);
        recent_.erase(old->second);
        index_.erase(old);
    }
    cachedBars_ += held(entry.series);
    recent_.push_front(std::move(entry));
    index_[recent_.front().key] = recent_.begin();
    // The least recently used go first; the newest series always stays.
    while (recent_.size() > 1 && (recent_.size() > limits_.symbols || cachedBars_ > limits_.bars)) {
        cachedBars_ -= held(recent_.back().series);
        index_.erase(recent_.back().key);
        recent_.pop_back();
    }
}

std::shared_ptr<const PriceSeries> SeriesStore::series(const std::string& symbol, Date today) {
    std::string key = seriesKey(symbol);
    bool upstream = false;
    {
        std::lock_guard lock(mutex_);
        upstream = fromUpstream(key);
    }
    unsigned long stamp = 0;
    if (upstream) {
        // The wait happens without mutex_, so other symbols are not blocked; the stamp identifies
        // which stored file the series is built from.
        upstream_->refreshAndWait(key, today);
        stamp = upstream_->stamp(key);
    }
    std::vector<DailyBar> fixed;
    bool haveFixed = false, fixedAdjusted = false;
    unsigned long generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = generation_;
        if (auto cached = index_.find(key); cached != index_.end()) {
            const Entry& entry = *cached->second;
            // An entry is reused only for the same day and upstream stamp. A hit moves its node to
            // the front without copying.
            if (entry.today == today && entry.stamp == stamp) {
                recent_.splice(recent_.begin(), recent_, cached->second);
                return entry.series;
            }
        }
        auto f = fixed_.find(key);
        if (f != fixed_.end()) {
            // Copied under the lock, so a concurrent put() cannot change the vector while it is
            // read.
            fixed = f->second;
            haveFixed = true;
            fixedAdjusted = adjustedFixed_.count(key) > 0;
            // Fixed bars that appeared since the first check win over the upstream.
            upstream = false;
        }
    }
    // Computed outside the lock; two threads may compute the same series once each.
    auto made = std::make_shared<PriceSeries>();
    made->key = key;
    const auto through = [&](const std::vector<DailyBar>& bars) {
        auto end =
            std::upper_bound(bars.begin(), bars.end(), today, [](Date d, const DailyBar& bar) { return d < bar.date; });
        made->bars.assign(bars.begin(), end);
    };
    if (haveFixed) {
        through(fixed);
        made->adjusted = fixedAdjusted;
    } else if (upstream) {
        auto stored = upstream_->stored(key);
        if (stored) through(*stored);
        // With no stored file the series is empty and marked unavailable.
        made->available = stored.has_value();
        made->adjusted = upstream_->adjusted(key);
    } else if (generate_) {
        made->bars = generateDailySeries(key, today);
        made->sample = true;
    } else {
        made->available = false;
    }
    // An empty series keeps 2 decimals.
    made->decimals = decimalsNeeded(made->bars);

    std::lock_guard lock(mutex_);
    // A put() happened meanwhile: the result is returned but not cached.
    if (generation != generation_) return made;
    keep({key, today, stamp, made});
    return made;
}

void SeriesStore::prepare(const std::vector<std::string>& symbols, Date today, std::function<void()> done) {
    std::vector<std::string> wanted;
    if (upstream_) {
        std::lock_guard lock(mutex_);
        for (const auto& symbol : symbols) {
            std::string key = seriesKey(symbol);
            // Duplicates are removed, so each key is fetched once and counted once in left.
            if (fromUpstream(key) && std::find(wanted.begin(), wanted.end(), key) == wanted.end())
                wanted.push_back(std::move(key));
        }
    }
    // With no upstream_, wanted is already empty, so needsFetch is never called on null.
    std::erase_if(wanted, [&](const std::string& key) { return !upstream_->needsFetch(key, today); });
    if (wanted.empty()) {
        done();
        return;
    }
    // The last fetch to settle calls done.
    auto left = std::make_shared<std::atomic<std::size_t>>(wanted.size());
    // done is shared so that every callback holds it until the last one runs.
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    for (const auto& key : wanted) {
        upstream_->refresh(key, today, [left, finish] {
            // fetch_sub returns the value before the decrement, so only the callback that sees 1
            // runs done, and it runs once.
            if (left->fetch_sub(1) == 1) (*finish)();
        });
    }
}

bool SeriesStore::isCached(const std::string& symbol, Date today) {
    std::lock_guard lock(mutex_);
    auto cached = index_.find(seriesKey(symbol));
    // Compares only the day, not the upstream stamp.
    return cached != index_.end() && cached->second->today == today;
}

std::size_t SeriesStore::cachedSymbols() {
    std::lock_guard lock(mutex_);
    return recent_.size();
}

std::size_t SeriesStore::heldBars() {
    std::lock_guard lock(mutex_);
    std::size_t bars = 0;
    // Sums the capacities from the entries themselves rather than returning cachedBars_.
    for (const Entry& entry : recent_) bars += held(entry.series);
    return bars;
}

}  // namespace tavrix::dataserver
