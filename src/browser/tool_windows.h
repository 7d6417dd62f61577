#pragma once
// The main window's entry points into windows and services built elsewhere.
// An empty function means the window is not part of this build yet: its
// toolbar button and menu items are not shown.
#include <functional>
#include <string>

namespace tavrix {

struct DomLink;
struct TreeItem;

struct ToolWindows {
    // The signal chart for a symbol, drawn in pane 6.
    std::function<void(const std::string& symbol)> procSignalChart;
    // Draws the last charted symbol again (toolbar "Refresh" on a local signal chart page).
    std::function<void()> redrawSignalChart;
    // Opens the strategy dialog; with a frequency position 0-5 first sets its list.
    std::function<void()> showStrategyDialog;
    std::function<void(int frequency, const std::string& symbol)> signalChartAtFrequency;
    // The last symbol charted; empty when none.
    std::function<std::string()> lastChartedSymbol;

    // Refreshes a system watchlist (an index, exchange or scan-result list).
    std::function<void(TreeItem* item)> refreshSystemWatchlist;
    // Adds a scan-result watchlist.
    std::function<void()> addScanWatchlist;
    // The watchlist operations dialog, modal.
    std::function<void()> manageWatchlists;

    // ReadWeb: whether it is open, and opening it (after the clicked link was cleared).
    std::function<bool()> readWebOpen;
    std::function<void()> showReadWeb;
    // A right-clicked link handed to the open ReadWeb window.
    std::function<void(const DomLink& link)> readWebLink;

    std::function<void()> showFavoriteMenu;
    // The chart analyzer; the main window captures the current pane to
    // "SCREEN.bmp" first when it is not open yet.
    std::function<void()> showChartAnalyzer;
    std::function<bool()> chartAnalyzerOpen;
    std::function<void()> showMarketMap;
    std::function<void()> showHistoricalQuotes;
    std::function<bool()> historicalQuotesOpen;
    // The Setup dialog, modal; the tab pages are rebuilt when it closes.
    std::function<void()> showSetup;
    // The watchlist popup menu at the pointer for a tree item's symbol.
    std::function<void(const std::string& symbol)> showWatchlistMenu;

    // Activating the main window puts the tool windows away (minimised or hidden).
    std::function<void()> putAwayToolWindows;
    // Closing the main window closes them.
    std::function<void()> closeToolWindows;
};

}  // namespace tavrix
