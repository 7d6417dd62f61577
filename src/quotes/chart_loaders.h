#pragma once
// Loaders that fill the QuoteTable from the data sources named by the remote
// configuration: daily history, exchange intraday and plain intraday.
#include <string>
#include <string_view>
#include <vector>

#include "config/remote_config.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/page_fetcher.h"
#include "platform/random.h"
#include "quotes/chart_choices.h"
#include "quotes/quote_table.h"

namespace tavrix {

// "5", "10", "15", "30", "60" or "D" (any other position counts as daily).
std::string_view frequencyText(int frequency);

// What a load needs besides the table.
struct LoadEnvironment {
    PageFetcher& fetcher;
    EventPump& events;
    const Clock& clock;
    Random& random;
    const RemoteConfig& config;
    int frequency = kDailyFrequency;  // frequency list position of the strategy dialog
    bool realTime = false;            // the dialog's real-time check box
};

// Each returns true when the table holds a usable series; on failure loadError tells why.
bool loadDailySeries(QuoteTable& table, LoadEnvironment& env, const std::string& symbol);
bool loadExchangeIntradaySeries(QuoteTable& table, LoadEnvironment& env, const std::string& symbol);
bool loadPlainIntradaySeries(QuoteTable& table, LoadEnvironment& env, const std::string& symbol);

// The loader a chart request uses: daily for the daily position, else by SRC
// ("1" exchange, "2" plain; anything else fails without a message).
bool loadSeriesForFrequency(QuoteTable& table, LoadEnvironment& env, const std::string& symbol);

// A response made into lines: split at line feeds, a CR before each removed; the
// piece after the final line feed is kept (so "a\nb\n" gives "a", "b", "").
std::vector<std::string_view> responseLines(std::string_view text);

// The "(random)" text: two draws of int(10000 * u), the first three characters of each.
std::string randomText(Random& random);

}  // namespace tavrix
