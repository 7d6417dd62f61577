#include "platform/fetch_habit.h"

namespace tavrix {

namespace {

// Cancels a running request; true when the fetcher is idle afterwards.
bool makeIdle(PageFetcher& fetcher, EventPump& events, BusyPolicy policy) {
    if (!fetcher.isBusy()) return true;
    fetcher.cancel();
    if (policy == BusyPolicy::GiveUp) {
        events.processEvents();
        return !fetcher.isBusy();
    }
    // A cancelled request is abandoned at once by every fetcher here; the bound only
    // keeps a fetcher that never turns idle from hanging the caller.
    for (int i = 0; i < 100000 && fetcher.isBusy(); ++i) {
        events.processEvents();
        if (fetcher.isBusy()) fetcher.cancel();
    }
    return !fetcher.isBusy();
}

// The time for the limits: the caller's clock, else a steady one.
std::chrono::steady_clock::time_point limitNow(const Clock* clock) {
    if (!clock) return std::chrono::steady_clock::now();
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(clock->now().time_since_epoch()));
}

}  // namespace

FetchOutcome fetchWithRetries(PageFetcher& fetcher, EventPump& events, const std::string& url, BusyPolicy policy,
                              int tries, const std::function<bool()>& stopped) {
    FetchOutcome outcome;
    if (!makeIdle(fetcher, events, policy)) {
        outcome.gaveUpBusy = true;
        return outcome;
    }
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (fetcher.isBusy()) fetcher.cancel();
        events.processEvents();
        if (stopped && stopped()) break;
        outcome.text = fetcher.fetch(url);
        if (!outcome.text.empty()) break;
    }
    return outcome;
}

LimitedFetchOutcome fetchWithinLimits(PageFetcher& fetcher, EventPump& events, const std::string& url,
                                      const FetchLimits& limits) {
    LimitedFetchOutcome outcome;
    const auto deadline = limitNow(limits.clock) + limits.total;
    fetcher.setMaxBodySize(limits.maxBytes);
    makeIdle(fetcher, events, BusyPolicy::WaitUntilIdle);
    for (int attempt = 0; attempt < limits.tries; ++attempt) {
        if (fetcher.isBusy()) fetcher.cancel();
        events.processEvents();
        // Whole seconds, rounded: a try never outlasts the total by more than half a second.
        const auto left = std::chrono::round<std::chrono::seconds>(deadline - limitNow(limits.clock));
        if (left.count() < 1) {
            outcome.outOfTime = true;
            break;
        }
        fetcher.setTimeout(static_cast<int>(left.count()));
        std::string answer = fetcher.fetch(url);
        if (answer.size() > limits.maxBytes) {
            outcome.tooLarge = true;
            break;
        }
        if (!answer.empty()) {
            outcome.text = std::move(answer);
            break;
        }
    }
    fetcher.setMaxBodySize(0);
    return outcome;
}

}  // namespace tavrix
