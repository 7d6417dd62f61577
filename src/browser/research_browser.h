#pragma once
// The research browser's logic behind the main window: symbol entry, the
// generated chart pages, the panes' events and popup blocking, the toolbar's
// commands, the remote configuration and the tables it loads and writes.
// Widgets stay in the window, which implements MainView.
#include <array>
#include <memory>
#include <string>

#include "browser/favorite_pages.h"
#include "browser/link_library.h"
#include "browser/main_view.h"
#include "browser/page_events.h"
#include "browser/remote_configuration.h"
#include "browser/tool_windows.h"
#include "platform/browser_pane.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

class Dialogs;
class EventPump;
class PageFetcher;
class Random;
class SettingsStore;
class Shell;

inline constexpr int kPaneCount = 7;
inline constexpr int kAdvancedChartingTab = 6;  // 0-based
inline constexpr const char* kGeneratedPage = "TEMP.htm";

struct BrowserServices {
    PageFetcher& fetcher;
    EventPump& events;
    SettingsStore& settings;
    Dialogs& dialogs;
    Shell& shell;
    Random& random;
    std::string folder;      // the program folder
    std::string serverBase;  // the maker's server
};

class ResearchBrowser {
public:
    ResearchBrowser(BrowserServices services, MainView& view, std::array<BrowserPane*, kPaneCount> panes);
    ~ResearchBrowser();
    ResearchBrowser(const ResearchBrowser&) = delete;
    ResearchBrowser& operator=(const ResearchBrowser&) = delete;

    ToolWindows tools;

    // --- start-up and closing ---
    // Every pane to "about:blank", the start pages cleared and the popup box
    // from its setting; then the remote configuration. When it is accepted
    // with a start page: the link tables, the watchlist tree and the start
    // pages. Returns whether the tables were loaded.
    bool startUp();
    // The steps of startUp, for the window to put its own steps between.
    void prepareLoad();
    bool requestConfiguration();
    // The link tables and the watchlist tree, only when the configuration was
    // accepted with a start page; returns whether they were loaded.
    bool loadTables();
    // Pane 0 to the start page (or the home page for "GOHOME"), panes 1-6 to PU2-PU7.
    void navigateStartPages();

    // The window was activated: a pending server message is shown once; when
    // the configuration was not accepted, the maker's home page opens in the
    // desktop's browser and the result asks the window to close.
    bool activated();
    // The window closes: hooks released; the tables written only when they were loaded.
    void shutDown();

    // The home page and the market activity pages, read when the configuration
    // is requested; Setup changes them through setHomePage / setMarketPages.
    FavoritePages& favoritePages() { return favorites_; }
    const RemoteSession& remote() const { return remote_; }
    RemoteSession& remote() { return remote_; }
    bool tablesLoaded() const { return tablesLoaded_; }
    LinkTables& links() { return links_; }
    const LinkTables& links() const { return links_; }
    WatchTree& tree() { return tree_; }
    const WatchTree& tree() const { return tree_; }

    // --- tabs and panes ---
    int currentTab() const { return currentTab_; }  // 1-7
    void setCurrentTab(int tab) { currentTab_ = tab; }
    BrowserPane& pane(int index) { return *panes_[static_cast<std::size_t>(index)]; }
    BrowserPane& currentPane() { return pane(currentTab_ - 1); }
    // Button captions of a tab (0-6) as the quick-link row shows them.
    std::array<std::string, 8> buttonCaptions(int tab) const;
    // With "BLANK" every pane goes to "about:blank" first.
    void blankPanes();
    // The tab became current: address box, page hooks, busy picture, focus.
    void tabShown();

    // --- symbol entry ---
    void processSymbol(const std::string& pppSymbol);
    // The current-symbol rule: the box upper-cased in place, then the box,
    // the checked tree items, the selected symbol or "MSFT".
    std::string currentSymbolRule();
    void goClicked();
    // Enter in the symbol box.
    void symbolBoxEnter();
    void openLinkWithSymbol(const std::string& url, const std::string& symbol);
    void showGlanceChart(int linkNumber, const std::string& symbols, int pane);
    void showDetailChart(const std::string& symbol, int pane);

    // --- the watchlist tree's events ---
    void nodeClick(TreeItem* item);
    void nodeCheckChanged(TreeItem* item, bool checked);
    void treeDoubleClick();
    // A left-button release on the tree; the check-box click that came just before is not also a click.
    void treeMouseUp(bool rightButton);

    // --- page events ---
    // Releases every hook and hooks the pane's document and its first six frames.
    void attachPageHooks(int pane);
    void releasePageHooks();
    const PopupBlocker& popupBlocker() const { return popups_; }
    void killPopupClicked();
    // The last right-clicked link while ReadWeb was open.
    const DomLink& clickedLink() const { return clickedLink_; }

    // --- address box ---
    void addressChosen(const std::string& text);
    void addressEnter(const std::string& text);
    void addressEscape();

    // --- toolbar ---
    // Whether a toolbar button's command exists in this build.
    bool toolbarCommandAvailable(const std::string& key) const;
    void toolbarCommand(const std::string& key);
    // "SignalChart" menu item n (1-6).
    void signalChartMenu(int item);
    // "Help" menu: view or edit the trading notes.
    void viewTradingNotes();
    void editTradingNotes();

private:
    class PaneListener;
    friend class PaneListener;

    void paneStatusText(int index, const std::string& text);
    void paneBusy(int index, bool busy);
    void paneNavigateComplete(int index);
    bool paneBeforeNavigate(int index, const std::string& url);
    bool paneNewWindow(int index);
    void paneDocumentComplete(int index);
    bool paneDocumentEvent(int index, const DomEvent& event);

    void warn(const std::string& text);
    void writeGeneratedPage(const std::vector<std::string>& lines, int pane);
    TreeItem* selectedItem() const { return tree_.selected(); }

    BrowserServices services_;
    MainView& view_;
    std::array<BrowserPane*, kPaneCount> panes_;
    std::array<std::unique_ptr<PaneListener>, kPaneCount> listeners_;
    RemoteSession remote_;
    FavoritePages favorites_;
    LinkTables links_;
    WatchTree tree_;
    PopupBlocker popups_;
    DomLink clickedLink_;
    int currentTab_ = 1;
    bool tablesLoaded_ = false;
    bool firstActivation_ = true;
    std::vector<std::string> storedFileNotices_;  // damaged files read at start-up, told at the first activation
    bool checkJustHandled_ = false;
};

}  // namespace tavrix
