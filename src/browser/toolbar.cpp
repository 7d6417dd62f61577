#include "browser/toolbar.h"

#include <array>

namespace tavrix {

namespace {

constexpr std::array<ToolbarButton, 18> kAll{{
    {"RefWatchList", "Refresh",
     "Refresh selected system watchlist, including index component watchlist, market activity (leader, gain, loser) "
     "watchlist or scan result watchlist"},
    {"MngWatchList", "Lists",
     "Watchlist operations, find common or different stocks in two watchlist, merge two watchlist"},
    {"ReadSymbol", "ReadWeb", "Read stock symbols from current webpage into watchlist"},
    {"AddSymbol", "Add", "Add symbol to selected watchlist"},
    {"AddWatchList", "New List", "Add new watchlist"},
    {"Delete", "Delete", "Delete selected symbol or watchlist"},
    {"Back", "Back", "Go Back"},
    {"Forward", "Forward", "Going Forward"},
    {"Stop", "Stop", "Stop the Browser"},
    {"Refresh", "Reload", "Refresh current browser window"},
    {"Home", "Home", "Go to My Home Page, it can be defined in [Setup]->[Misc URLs]"},
    {"Favorite", "Favorite", "IE Favorites, My Quick-Link Library and System Library"},
    {"SignalChart", "Signal", "Signal Chart Service"},
    {"ChartAnalyzer", "Analyzer",
     "Chart Analyzer, draw support, resistance, trend line and fibonacci line, etc..."},
    {"MktMap", "Map", "RealTime Market Map & Browser Watchlist"},
    {"HistQT", "History", "Download Historical Quotes"},
    {"Setup", "Setup", "Setup, define link library, quick link, home page and market activity urls"},
    {"Help", "Help", "Help"},
}};

constexpr std::array<MenuItem, 6> kSignalMenu{{{"5Min", "5 minutes"},
                                                {"10Min", "10 minutes"},
                                                {"15Min", "15 minutes"},
                                                {"30Min", "30 minutes"},
                                                {"60Min", "60 minutes"},
                                                {"Daily", "Daily"}}};

constexpr std::array<MenuItem, 2> kHelpMenu{{{"ViewNote", "View My Trading Notes"}, {"EditNote", "Edit My Trading Notes"}}};

}  // namespace

std::span<const ToolbarButton> toolbarButtons() { return kAll; }

const ToolbarButton* findToolbarButton(std::string_view key) {
    for (const ToolbarButton& b : kAll)
        if (b.key == key) return &b;
    return nullptr;
}

std::span<const MenuItem> signalChartMenu() { return kSignalMenu; }
std::span<const MenuItem> helpMenu() { return kHelpMenu; }

bool inHintBand(int y, int buttonHeight) { return y * 10 > buttonHeight && y * 10 < buttonHeight * 9; }

std::string killPopupHint(int killed) {
    return "Check this box to kill popup windows (" + std::to_string(killed) + " killed).";
}

}  // namespace tavrix
