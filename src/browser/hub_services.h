#pragma once
// Services of the main window that are built elsewhere and plugged in; each
// is optional, and the commands that need one are hidden without it.
#include <string>

namespace tavrix {

struct TreeItem;

// The signal chart of the Advanced Charting tab, drawn in pane 6.
class SignalCharts {
public:
    virtual ~SignalCharts() = default;
    virtual void chart(const std::string& symbol) = 0;
    // Draws the last charted symbol again (Refresh on a local chart page).
    virtual void redraw() = 0;
    // A frequency position 0-5 chosen from the toolbar's menu, then the chart.
    virtual void chartAtFrequency(int frequency, const std::string& symbol) = 0;
    // The last symbol charted; empty when none.
    virtual std::string lastSymbol() const = 0;
};

// Filling the system watchlists of the tree.
class SystemWatchlists {
public:
    virtual ~SystemWatchlists() = default;
    // Refreshes an index, exchange, market activity or scan-result list.
    virtual void refresh(TreeItem* item) = 0;
    virtual void addScanWatchlist() = 0;
};

// The link menus shown at the pointer.
class LinkMenus {
public:
    virtual ~LinkMenus() = default;
    // The toolbar's "Favorite" menu.
    virtual void showFavoriteMenu() = 0;
    // The watchlist tree's menu for a symbol.
    virtual void showWatchlistMenu(const std::string& symbol) = 0;
    // The market map's menu for a symbol; the chosen URL or empty.
    virtual std::string showMarketMapMenu(const std::string& /*symbol*/) { return {}; }
    // The menu without opening anything (Setup's "Copy URL from System
    // Library"); the chosen URL or empty.
    virtual std::string chooseSystemLink() { return {}; }
};

}  // namespace tavrix
