#pragma once
// What the chart loaders run on in the fuzz targets: answers scripted by the
// target, no waiting, a clock fixed at 10 December 2004 and a fixed random sequence.
#include "quotes/chart_loaders.h"
#include "support/fakes.h"

namespace tavrix::fuzz {

struct LoaderSurroundings {
    test::ScriptedFetcher fetcher;  // the target sets its handler
    test::CountingEventPump events;
    test::ManualClock clock;
    test::SequenceRandom random;

    LoaderSurroundings() {
        clock.local.tm_year = 2004 - 1900;
        clock.local.tm_mon = 11;
        clock.local.tm_mday = 10;
    }
    LoadEnvironment environment(const RemoteConfig& config, int frequency, bool realTime) {
        return {fetcher, events, clock, random, config, frequency, realTime};
    }
};

}  // namespace tavrix::fuzz
