// The common fetch habit over a scripted fetcher.
#include "platform/fetch_habit.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace tavrix {
namespace {

TEST(FetchHabit, TriesUpToThreeTimesAndStopsAtTheFirstAnswer) {
    struct Case {
        std::vector<std::string> answers;  // in order of the tries
        std::size_t expectedRequests;
        std::string expectedText;
    } cases[] = {
        {{"a"}, 1, "a"},
        {{"", "b"}, 2, "b"},
        {{"", "", "c"}, 3, "c"},
        {{"", "", "", "d"}, 3, ""},
    };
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

}  // namespace
}  // namespace tavrix
