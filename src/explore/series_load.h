#pragma once
// Loading one symbol's series for exploring: the chart's loaders at a
// frequency, with the chart's failure wording.
#include <functional>
#include <string>

#include "config/remote_config.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/page_fetcher.h"
#include "platform/random.h"
#include "quotes/quote_table.h"

namespace tavrix::explore {

// Loads `symbol` into the table; false with `failure` set (the loader's reason,
// or too few bars for a chart).
using SeriesLoader =
    std::function<bool(QuoteTable& table, const std::string& symbol, int frequency, std::string& failure)>;

// A loader over a fetcher; `config` gives the remote configuration at the time of each load.
SeriesLoader chartSeriesLoader(PageFetcher& fetcher, EventPump& events, const Clock& clock, Random& random,
                               std::function<const RemoteConfig&()> config);

}  // namespace tavrix::explore
