#pragma once
// HTML pages of the data service: start and help pages, the index component
// pages in the three exchanges' table styles, the market activity pages, the
// quote page and the chart image (SVG). Pure functions.
#include <optional>
#include <string>
#include <vector>

#include "dataserver/market_universe.h"
#include "dataserver/price_series.h"

namespace tavrix::dataserver {

// Start pages: 0 = the home page (/start/home.htm), 1..7 = /start/puN.htm.
// nullopt for any other number.
std::optional<std::string> startPage(int number);
std::string homePage();  // "/"
std::string helpPage();  // "/help.htm"
// "/morelinks.htm", "/linkbrok.htm", "/linksugg.htm"; nullopt for other names.
std::optional<std::string> infoPage(const std::string& name);
std::string bannerScript();

// The day's figures of one stock, as the market pages show them.
struct StockRow {
    std::string symbol;
    std::string company;
    std::string last;
    std::string change;
    std::string percent;  // with "%"
    std::string volume;
    double percentValue = 0;
    double volumeValue = 0;
};

// An index component page: members with their last price and weight. The
// table layout follows the exchange's style (see ComponentStyle).
std::string indexComponentPage(const IndexComponents& index, const std::vector<StockRow>& members);

enum class ActivityKind { VolumeLeaders, Gainers, Losers };
// A market activity page: the first `limit` stocks ordered for the kind;
// every stock link is /q?s=SYMBOL&d=t.
std::string marketActivityPage(ActivityKind kind, const std::string& exchange, std::vector<StockRow> rows,
                               std::size_t limit = 15);

// `sample`: the prices are generated, and the page says so under the table.
std::string quotePage(const StockRow& row, bool sample = false);

// A line chart of closes; small = the Glance-Chart size.
std::string chartSvg(const std::string& symbol, const std::string& caption, const std::vector<double>& closes,
                     bool small);

}  // namespace tavrix::dataserver
