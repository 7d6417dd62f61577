#pragma once
// A batch of numbered items run in two stages on worker threads: loaders fetch
// items ahead (several requests in flight) while drawers work on loaded ones, and
// the outcomes are handed to the caller strictly in item order, so what the
// batch reports reads the same whatever the number of workers.
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavrix::cli {

// What one item produced: text for the standard output and error streams, in
// the order a one-at-a-time run prints them, and whether it succeeded.
struct ItemOutcome {
    std::string out;
    std::string err;
    bool ok = true;
};

template <typename Loaded>
struct BatchStages {
    // Called once on each loader thread; the function it returns loads item i
    // with that thread's own resources (a fetcher).
    std::function<std::function<Loaded(int)>()> makeLoader;
    // Called once on each drawer thread; the function it returns finishes item i
    // with that thread's own resources (a canvas).
    std::function<std::function<ItemOutcome(int, Loaded&)>()> makeDrawer;
    // Items that write the same files as an earlier item: sameAs[i] is that
    // earlier item or -1. Item i's drawer starts only when that one is done, so
    // the last item to write a file is the one a one-at-a-time run ends with.
    std::vector<int> sameAs;
    // Runs a function on a new thread; returns a function that waits for it.
    std::function<std::function<void()>(std::function<void()>)> spawn;
};

// Runs `count` items with `jobs` loaders and `jobs` drawers (at least one of
// each), keeping at most `ahead` loaded items waiting for a drawer. `report` is
// called on the calling thread with each outcome in item order. Returns the
// number of items that did not succeed.
template <typename Loaded>
int runOrderedBatch(int count, int jobs, int ahead, const BatchStages<Loaded>& stages,
                    const std::function<void(int, const ItemOutcome&)>& report) {
    if (count <= 0) return 0;
    jobs = std::max(1, jobs);
    ahead = std::max(jobs, ahead);
    std::mutex m;
    std::condition_variable changed;
    std::vector<std::optional<Loaded>> loaded(static_cast<std::size_t>(count));
    std::vector<std::optional<ItemOutcome>> outcomes(static_cast<std::size_t>(count));
    std::vector<char> done(static_cast<std::size_t>(count), 0);
    int nextLoad = 0, nextDraw = 0;

    auto loaderThread = [&] {
        auto load = stages.makeLoader();
        std::unique_lock lock(m);
        for (;;) {
            // Bounded look-ahead: loaded tables wait for a drawer, and each is large.
            changed.wait(lock, [&] { return nextLoad >= count || nextLoad < nextDraw + ahead; });
            if (nextLoad >= count) return;
            const int i = nextLoad++;
            lock.unlock();
            Loaded item = load(i);
            lock.lock();
            loaded[static_cast<std::size_t>(i)] = std::move(item);
            changed.notify_all();
        }
    };
    auto drawerThread = [&] {
        auto draw = stages.makeDrawer();
        std::unique_lock lock(m);
        for (;;) {
            // Items are taken in order, so an earlier item sharing files is always taken first.
            changed.wait(lock, [&] { return nextDraw >= count || loaded[static_cast<std::size_t>(nextDraw)]; });
            if (nextDraw >= count) return;
            const int i = nextDraw++;
            Loaded item = std::move(*loaded[static_cast<std::size_t>(i)]);
            loaded[static_cast<std::size_t>(i)].reset();
            changed.notify_all();
            const int earlier =
                static_cast<std::size_t>(i) < stages.sameAs.size() ? stages.sameAs[static_cast<std::size_t>(i)] : -1;
            if (earlier >= 0) changed.wait(lock, [&] { return done[static_cast<std::size_t>(earlier)] != 0; });
            lock.unlock();
            ItemOutcome outcome = draw(i, item);
            lock.lock();
            outcomes[static_cast<std::size_t>(i)] = std::move(outcome);
            done[static_cast<std::size_t>(i)] = 1;
            changed.notify_all();
        }
    };

    std::vector<std::function<void()>> joins;
    for (int k = 0; k < jobs; ++k) joins.push_back(stages.spawn(loaderThread));
    for (int k = 0; k < jobs; ++k) joins.push_back(stages.spawn(drawerThread));

    int failures = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return outcomes[static_cast<std::size_t>(i)].has_value(); });
        ItemOutcome outcome = std::move(*outcomes[static_cast<std::size_t>(i)]);
        outcomes[static_cast<std::size_t>(i)].reset();
        lock.unlock();
        if (!outcome.ok) ++failures;
        report(i, outcome);
    }
    for (auto& join : joins) join();
    return failures;
}

}  // namespace tavrix::cli
