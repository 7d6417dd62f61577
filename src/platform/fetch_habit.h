#pragma once
// The common way every caller fetches: cancel a busy request first, then up to
// three tries, letting window events run before each, stopping at the first
// non-empty answer.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"

#include "platform/event_pump.h"
#include "platform/page_fetcher.h"

namespace tavrix {

enum class BusyPolicy {
    GiveUp,         // still busy after one cancel: give up (the caller shows its busy message)
    WaitUntilIdle,  // keep cancelling and letting events run until idle
};

struct FetchOutcome {
    bool gaveUpBusy = false;  // true when the fetcher stayed busy under BusyPolicy::GiveUp
    std::string text;         // the first non-empty answer, or empty
};

// `stopped`, when given, is asked after the events ran: true asks for nothing more.
FetchOutcome fetchWithRetries(PageFetcher& fetcher, EventPump& events, const std::string& url, BusyPolicy policy,
                              int tries = 3, const std::function<bool()>& stopped = {});

// Bounds for a fetch from a peer that may be hostile or dead.
struct FetchLimits {
    // All tries together end within this time: each try gets the seconds left
    // (rounded to whole ones) as its time-out, and no try starts with less
    // than half a second left.
    std::chrono::seconds total{10};
    // A longer answer is refused (empty) without a further try.
    std::size_t maxBytes = 64 * 1024;
    int tries = 3;
    // Where the time comes from; null: the system's steady clock.
    const Clock* clock = nullptr;
};

struct LimitedFetchOutcome {
    std::string text;        // the first non-empty answer within the limits, or empty
    bool tooLarge = false;   // an answer was refused for its size
    bool outOfTime = false;  // the time ran out before an answer came
};

// The same habit (waiting until the fetcher is idle) within the limits. The
// fetcher is told the size limit and each try's time-out.
LimitedFetchOutcome fetchWithinLimits(PageFetcher& fetcher, EventPump& events, const std::string& url,
                                      const FetchLimits& limits);

}  // namespace tavrix
