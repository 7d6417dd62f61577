/*
 * Adapts the chart's series loaders to Explore. Each call builds a load environment from the
 * fetcher, pump, clock and random the lambda holds by reference, so they must outlive the loader.
 * The remote configuration is read anew at each call.
 */
#include "explore/series_load.h"

#include "chart/chart_layout.h"
#include "chart/load_error_text.h"
#include "quotes/chart_loaders.h"
#include "quotes/symbol_forms.h"

namespace tavrix::explore {

SeriesLoader chartSeriesLoader(PageFetcher& fetcher, EventPump& events, const Clock& clock, Random& random,
                               std::function<const RemoteConfig&()> config) {
    return [&fetcher, &events, &clock, &random, config = std::move(config)](
               QuoteTable& table, const std::string& symbol, int frequency, std::string& failure) {
        LoadEnvironment env{fetcher, events, clock, random, config(), frequency, false};
        const std::string s = chartSymbol(symbol);
        // A load that succeeds with fewer than the chart's minimum of bars still fails, with the
        // wording built from the table's load error and no-data reason.
        if (loadSeriesForFrequency(table, env, s) && table.barCount >= chart::kMinimumBars) {
            table.loadedSymbol = symbol;
            return true;
        }
        failure = loadFailureLine(table.loadError, s, table.noDataReason);
        return false;
    };
}

}  // namespace tavrix::explore
