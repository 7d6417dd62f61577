#pragma once
// The market map window's logic: the map list, its refresh from the
// quote-list source in batches, its page, Browser Watch and the clicks in the
// shown page. The window (frmMarketMap) shows it through MarketMapView.
#include <functional>
#include <optional>
#include <string>

#include "marketmap/map_list.h"
#include "marketmap/map_page.h"
#include "marketmap/map_sort.h"
#include "platform/browser_pane.h"

namespace tavrix {

class Clock;
class Dialogs;
class EventPump;
class PageFetcher;
class Random;

inline constexpr const char* kMapCaption = "MarketMap";
inline constexpr const char* kFilledMapCaption = "Realtime MarketMap & Browser Watch";
inline constexpr const char* kRefreshingCaption = "Refreshing ...";
inline constexpr const char* kNoQuotesWarning = "Real-time quote not available at the moment. Please try again later";
inline constexpr const char* kWatchLoadingPage =
    "about:<center><h2>Loading webpage from main browser window<br><br>Please wait ...</h2></center>";
inline constexpr const char* kMapFileFilter = "Watchlist File (*.wch)";
inline constexpr const char* kMarketMapMenu = "Marketmap";

// The main window as the map uses it.
struct MarketMapHost {
    PageFetcher& fetcher;  // the main window's page loader
    EventPump& events;
    Dialogs& dialogs;
    Random& random;
    const Clock& clock;
    std::string folder;                              // the program folder
    std::function<std::string()> quoteListTemplate;  // "YRT:" of the remote configuration
    std::function<std::string()> watchedPageUrl;     // the address of the current tab's pane
    std::function<std::string()> symbolBoxText;
    std::function<void(const std::string&)> setSymbolBoxText;
    std::function<void(const std::string&)> processSymbol;
    // The link menu in "Marketmap" mode for a symbol; the chosen URL or empty.
    std::function<std::string(const std::string&)> linkMenu;
    std::function<void(const std::string&)> setStatusText;  // the main status bar's first panel
    std::function<void()> clearAutoHide = {};               // before a file dialog
};

// What the logic asks of the window.
class MarketMapView {
public:
    virtual ~MarketMapView() = default;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setRefreshEnabled(bool enabled) = 0;
    virtual void setBusyPointer(bool busy) = 0;
    // The docked layout (cmdSetup reads "Full").
    virtual bool docked() const = 0;
    // Takes the docked or the full layout: the button's caption, Frame1 and the placement.
    virtual void applyLayout(bool docked) = 0;
    // The chosen column count and font size (0: none chosen), and sort position (-1: none).
    virtual int columns() const = 0;
    virtual int fontSize() const = 0;
    virtual int sortChoice() const = 0;
    virtual int widthPixels() const = 0;
};

class MarketMap final : public BrowserPaneListener {
public:
    MarketMap(MarketMapHost host, MarketMapView& view, BrowserPane& WebHeat);
    ~MarketMap() override;
    MarketMap(const MarketMap&) = delete;
    MarketMap& operator=(const MarketMap&) = delete;

    // The window's load: the pane to "about:blank", then "marketmap.wch" loaded and shown.
    void open();
    // Reads, normalises, keeps as "marketmap.wch" and shows a map file.
    void loadMapFile(const std::string& path);
    // "Load Map": a file from the open dialog (in the program folder); cancelling
    // changes nothing. True when a file was chosen and loaded.
    bool chooseMapFile();
    // Writes "TEMK.htm" from the sorted map and shows it.
    void render();
    // Fetches every symbol's quote in batches and shows the map; in Browser
    // Watch mode reloads the watched page. Does nothing while a refresh runs.
    void refresh();
    // The automatic refresh's turn: a refresh unless one is running.
    void autoRefreshDue() { refresh(); }
    // Shows the main window's current page in the map's pane.
    void browserWatch();
    // cmdSetup: the other layout, rendered again unless watching.
    void switchLayout();
    // A list choice (columns, font, sort) changed: shown again unless watching.
    void optionsChanged();
    // The click handler of the shown page; true lets the page act itself.
    bool symbolClick(const DomEvent& event, bool contextMenu);
    // The window is closing: a running refresh or wait stops at its next step.
    void requestStop() { stopRequested_ = true; }

    bool refreshing() const { return refreshing_; }
    bool watchMode() const { return watchMode_; }
    const std::string& watchUrl() const { return watchUrl_; }
    const std::string& mapText() const { return mapText_; }
    const MapList& list() const { return list_; }
    // "HH:MM:SS" of the last refresh that brought quotes; empty before.
    const std::string& refreshedAt() const { return refreshedAt_; }

    // BrowserPaneListener.
    void statusTextChange(const std::string& text) override;
    bool newWindow(const std::string& url) override;
    void documentComplete(const std::string& url) override;
    bool documentEvent(const DomEvent& event) override;

private:
    // Lets events run until the pane is complete (bounded; stops when the window closes).
    void waitUntilComplete();
    void finishRefresh();

    MarketMapHost host_;
    MarketMapView& view_;
    BrowserPane& WebHeat;
    MapList list_;
    std::string mapText_;
    std::string watchUrl_;
    std::string refreshedAt_;
    bool watchMode_ = false;
    bool refreshing_ = false;
    bool stopRequested_ = false;
    unsigned loads_ = 0;  // counts map loads, so a refresh sees a map replaced under it
};

}  // namespace tavrix
