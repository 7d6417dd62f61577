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

}  // namespace

FetchOutcome fetchWithRetries(PageFetcher& fetcher, EventPump& events, const std::string& url,
                              BusyPolicy policy, int tries) {
    FetchOutcome outcome;
    if (!makeIdle(fetcher, events, policy)) {
        outcome.gaveUpBusy = true;
        return outcome;
    }
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (fetcher.isBusy()) fetcher.cancel();
        events.processEvents();
        outcome.text = fetcher.fetch(url);
        if (!outcome.text.empty()) break;
    }
    return outcome;
}

}  // namespace tavrix
