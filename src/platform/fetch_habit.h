#pragma once
// The common way every caller fetches: cancel a busy request first, then up to
// three tries, letting window events run before each, stopping at the first
// non-empty answer.
#include <optional>
#include <string>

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

FetchOutcome fetchWithRetries(PageFetcher& fetcher, EventPump& events, const std::string& url,
                              BusyPolicy policy, int tries = 3);

}  // namespace tavrix
