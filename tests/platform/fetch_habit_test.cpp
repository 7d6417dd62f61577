// The common fetch habit over a scripted fetcher.
#include "platform/fetch_habit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakes.h"

namespace tavrix {
namespace {

TEST(FetchHabit, TriesUpToThreeTimesAndStopsAtTheFirstAnswer) {
    struct Case {
        std::vector<std::string> answers;  // in order of the tries
        std::size_t expectedRequests;
        std::string expectedText;
        // clang-format off
    } cases[] = {
        {{"a"}, 1, "a"},
        {{"", "b"}, 2, "b"},
        {{"", "", "c"}, 3, "c"},
        {{"", "", "", "d"}, 3, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        test::ScriptedFetcher fetcher;
        std::size_t n = 0;
        fetcher.handler = [&](const std::string&) { return n < c.answers.size() ? c.answers[n++] : std::string(); };
        test::CountingEventPump events;
        FetchOutcome out = fetchWithRetries(fetcher, events, "http://x/", BusyPolicy::GiveUp);
        EXPECT_EQ(out.text, c.expectedText);
        EXPECT_EQ(fetcher.requests.size(), c.expectedRequests);
        // Events run before every try.
        EXPECT_GE(events.count, static_cast<int>(c.expectedRequests));
    }
}

TEST(FetchHabit, ABusyFetcherIsCancelledFirst) {
    test::ScriptedFetcher fetcher;
    fetcher.busy = true;
    fetcher.answers["http://x/"] = "ok";
    test::CountingEventPump events;
    FetchOutcome out = fetchWithRetries(fetcher, events, "http://x/", BusyPolicy::GiveUp);
    EXPECT_EQ(fetcher.cancels, 1);
    EXPECT_FALSE(out.gaveUpBusy);
    EXPECT_EQ(out.text, "ok");
}

TEST(FetchHabit, GiveUpPolicyStopsWhenStillBusyAfterACancel) {
    test::ScriptedFetcher fetcher;
    fetcher.busy = true;
    fetcher.busyAfterCancel = true;
    test::CountingEventPump events;
    FetchOutcome out = fetchWithRetries(fetcher, events, "http://x/", BusyPolicy::GiveUp);
    EXPECT_TRUE(out.gaveUpBusy);
    EXPECT_TRUE(fetcher.requests.empty());
}

TEST(FetchHabit, WaitPolicyKeepsCancellingAndLettingEventsRunUntilIdle) {
    test::ScriptedFetcher fetcher;
    fetcher.busy = true;
    fetcher.busyAfterCancel = true;
    fetcher.answers["http://x/"] = "ok";
    test::CountingEventPump events;
    events.onEvents = [&] {
        if (events.count == 5) fetcher.busy = false;  // the running request ends while events run
    };
    FetchOutcome out = fetchWithRetries(fetcher, events, "http://x/", BusyPolicy::WaitUntilIdle);
    EXPECT_FALSE(out.gaveUpBusy);
    EXPECT_EQ(out.text, "ok");
    EXPECT_GE(fetcher.cancels, 4);
}

// A peer that never answers: each try lasts its whole time-out (or `fails`
// seconds when the connection fails sooner), then gives nothing.
struct SilentPeer {
    test::ScriptedFetcher fetcher;
    test::ManualClock clock;
    test::CountingEventPump events;
    int fails = 0;  // 0: each try waits for its time-out
    SilentPeer() {
        fetcher.handler = [this](const std::string&) {
            const int lasts = fails > 0 ? std::min(fails, fetcher.timeoutSeconds) : fetcher.timeoutSeconds;
            clock.current += std::chrono::seconds(lasts);
            return std::string();
        };
    }
};

TEST(FetchWithinLimits, AllTriesTogetherEndWithinTheTotalTime) {
    struct Case {
        int failsAfter;             // seconds each try lasts; 0 = its time-out
        std::vector<int> timeouts;  // the time-out of each try
        // clang-format off
    } cases[] = {
        {0, {10}},          // one try uses the whole budget
        {4, {10, 6, 2}},    // three quick failures
        {3, {10, 7, 4}},
        {6, {10, 4}},       // the third would start with nothing left
    };
    // clang-format on
    for (const auto& c : cases) {
        SilentPeer peer;
        peer.fails = c.failsAfter;
        FetchLimits limits;
        limits.clock = &peer.clock;
        const auto start = peer.clock.current;
        LimitedFetchOutcome out = fetchWithinLimits(peer.fetcher, peer.events, "http://x/", limits);
        SCOPED_TRACE(c.failsAfter);
        EXPECT_EQ(out.text, "");
        EXPECT_EQ(peer.fetcher.timeouts, c.timeouts);
        EXPECT_LE(peer.clock.current - start, std::chrono::seconds(10));
    }
}

TEST(FetchWithinLimits, AnOversizedAnswerIsRefusedWithoutAnotherTry) {
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    FetchLimits limits;
    limits.maxBytes = 100;
    fetcher.answers["http://x/"] = std::string(101, 'a');
    LimitedFetchOutcome out = fetchWithinLimits(fetcher, events, "http://x/", limits);
    EXPECT_TRUE(out.tooLarge);
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(fetcher.requests.size(), 1u);
    // The fetcher is told the limit during the request and its own limit afterwards.
    EXPECT_EQ(fetcher.maxBodySizes, (std::vector<std::size_t>{100, 0}));

    fetcher.answers["http://x/"] = std::string(100, 'a');
    out = fetchWithinLimits(fetcher, events, "http://x/", limits);
    EXPECT_FALSE(out.tooLarge);
    EXPECT_EQ(out.text.size(), 100u);
}

}  // namespace
}  // namespace tavrix
