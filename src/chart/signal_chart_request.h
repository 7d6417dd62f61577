#pragma once
// The signal chart request: one symbol becomes the chart image "Signal\TEMP.bmp"
// and the chart page "TEMP.htm" with the performance report, shown in pane 6.
#include <functional>
#include <string>

#include "config/remote_config.h"
#include "chart/chart_layout.h"
#include "platform/browser_pane.h"
#include "platform/canvas.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/page_fetcher.h"
#include "platform/random.h"
#include "platform/settings_store.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "strategy/strategy_store.h"

namespace tavrix {

inline constexpr const char* kChartImage = "Signal\\TEMP.bmp";
inline constexpr const char* kChartPage = "TEMP.htm";
inline constexpr const char* kChartFolder = "Signal";
inline constexpr const char* kMultipleStocksWarning =
    "Signal-Chart is not for multiple stocks, please select only one stock (eg. double click a watchlist symbol)";
inline constexpr const char* kNoSymbolWarning = "Please enter one stock symbol (eg. double click a watchlist symbol)";

// The strategy dialog's display choices (positions in its lists).
using ChartChoices = DisplayChoices;

// The choices as the dialog shows them after loading from the store: the stored
// frequency only when the configuration offers intraday charts (SRV, SRC and SH3
// set), else "Daily".
ChartChoices storedChartChoices(const SettingsStore& store, const RemoteConfig& config);

// The drawing request for a symbol and the choices.
chart::ChartRequest chartRequest(const std::string& symbol, const ChartChoices& choices);

// What a request works with; all owned by the main window.
struct SignalChartServices {
    QuoteTable& table;
    const Strategy& strategy;
    const RemoteConfig& config;
    PageFetcher& fetcher;
    EventPump& events;
    const Clock& clock;
    Random& random;
    SettingsStore& settings;
    Dialogs& dialogs;
    Canvas& canvas;     // the chart picture, reused from chart to chart
    BrowserPane& pane;  // pane 6, the signal chart tab
};

class SignalChartRequest {
public:
    explicit SignalChartRequest(SignalChartServices services);
    SignalChartRequest(SignalChartServices services, std::string programFolder);

    // The request entry: checks the symbol, gets the chart and shows its page.
    void procSignalChart(const std::string& symbol);
    // Loads (unless the table can be reused), computes, draws and saves the chart;
    // shows the failure page itself. True on success.
    bool getSignalFile(const std::string& symbol);
    // Writes the message page and shows it in the pane.
    void displayMSG(BrowserPane& pane, const std::string& text);

    // Hooks the window sets: hide the strategy dialog; the pane of the current tab
    // (it gets the focus after a message); the dialog's choices (default: the store).
    std::function<void()> hideStrategyDialog;
    std::function<BrowserPane*()> currentTabPane;
    std::function<ChartChoices()> chartChoices;
    // Told the bars each chart shows (the program's current bars value).
    std::function<void(int bars)> barsShown;

    // The bars the last chart showed (the program's current bars value); 0 before.
    int currentBars() const { return currentBars_; }
    std::string imagePath() const;
    std::string pagePath() const;

private:
    ChartChoices choices() const;
    [[nodiscard]] files::WriteResult writeChartPage();

    SignalChartServices s_;
    std::string folder_;
    int currentBars_ = 0;
};

}  // namespace tavrix
