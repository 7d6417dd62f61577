#pragma once
// The research browser's logic behind the main window: the session (start-up,
// remote configuration, the tables it loads and writes, closing), the one
// current tab, and the roles that act on them — symbol entry, the tree's
// events, the page hooks, the address box and the commands. Widgets stay in
// the window, which implements MainView.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser/address_box.h"
#include "browser/command_table.h"
#include "browser/favorite_menu.h"
#include "browser/favorite_pages.h"
#include "browser/hub_commands.h"
#include "browser/hub_context.h"
#include "browser/hub_services.h"
#include "browser/link_library.h"
#include "browser/main_view.h"
#include "browser/page_hooks.h"
#include "browser/remote_configuration.h"
#include "browser/symbol_actions.h"
#include "browser/system_watchlists.h"
#include "browser/tree_events.h"
#include "platform/browser_pane.h"
#include "platform/tool_window.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

class Clock;
class frmMain;
struct ResearchBrowserTestAccess;

// The roles and the services the hub runs on stay inside: the roles reach the
// hub through HubContext, the window's widgets drive the roles as its friend,
// and tool windows see the window's ToolHost, never the hub itself.
class ResearchBrowser final : private HubContext {
public:
    ResearchBrowser(BrowserServices services, MainView& view, std::array<BrowserPane*, kPaneCount> panes);
    ~ResearchBrowser();
    ResearchBrowser(const ResearchBrowser&) = delete;
    ResearchBrowser& operator=(const ResearchBrowser&) = delete;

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
    // The current tab's pane to its start page now: pane 0 to the start page
    // (or the home page for "GOHOME"), panes 1-6 to PU2-PU7. The other panes
    // keep theirs until their tab is first shown, so their web views are not
    // made before anyone looks at them.
    void navigateStartPages();

    // The window was activated: a pending server message is shown once; when
    // the configuration was not accepted, the maker's home page opens in the
    // desktop's browser and the result asks the window to close.
    bool activated();
    // The window closes: tool windows closed, hooks released, and the tables
    // written when they were loaded. A file that cannot be written is named
    // to the user (the previous file stays); returns the names of those files.
    std::vector<std::string> shutDown();
    // Writes watch.dat now (the window does so shortly after each change of
    // the tree, so a crash does not lose the user's lists); false when it
    // could not be written. Nothing is written before the tables were loaded.
    bool saveWatchlists();
    // Writes the tab titles, the link library and the quick links now (Setup
    // does so when it closes, so a crash does not lose its changes); returns
    // the files that could not be written, named to the user as at the exit.
    std::vector<std::string> saveLinkTables();

    // The home page and the market activity pages, read when the configuration
    // is requested.
    FavoritePages& favoritePages() override { return favorites_; }
    const RemoteSession& remote() const { return remote_; }
    RemoteSession& remote() override { return remote_; }
    bool tablesLoaded() const { return tablesLoaded_; }
    LinkTables& links() override { return links_; }
    const LinkTables& links() const { return links_; }
    WatchTree& tree() override { return tree_; }
    const WatchTree& tree() const { return tree_; }

    // --- tabs and panes ---
    // The current tab, 0-6: kept here only; the window shows it.
    int currentTab() const override { return currentTab_; }
    void setCurrentTab(int tab) { currentTab_ = tab; }
    // Where the current tab is kept, for the window's layout to read.
    const int* currentTabSource() const { return &currentTab_; }
    BrowserPane& pane(int index) override { return *panes_[static_cast<std::size_t>(index)]; }
    BrowserPane& currentPane() { return pane(currentTab_); }
    // Button captions of a tab (0-6) as the quick-link row shows them.
    std::array<std::string, 8> buttonCaptions(int tab) const;
    // Every pane that holds a web view to "about:blank".
    void blankPanes();
    // The tab became current: its pane makes its web view if it has none
    // (loading the page kept for it), then the address box, page hooks, busy
    // picture and focus follow it.
    void tabShown();
    // The page a pane without its web view loads when its tab is shown: its
    // start page, or the page it showed when its view was let go; empty for
    // none ("about:blank").
    const std::string& pageWhenShown(int index) const { return pageWhenShown_[static_cast<std::size_t>(index)]; }
    // A minute passed: the panes of tabs not shown for `minutes` let their web
    // views go, each keeping its address to load when its tab is shown again.
    // A pane showing one of the program's own pages keeps its view (the page
    // may have been rewritten for another tab since).
    void minutePassed(int minutes);

    // --- commands ---
    // The command table as the toolbar shows and runs it.
    const CommandTable& commandTable() const { return commands_; }

    // --- tool windows and services built elsewhere ---
    // A tool window under its command's key; the command opens it. False for
    // a key no command row declares: the tool is not registered.
    bool registerTool(std::string_view key, ToolWindow& tool);
    ToolWindow* tool(std::string_view key) const;
    const ToolList& tools() const override { return tools_; }
    // Activating the main window puts the open tool windows away.
    void putAwayTools();
    // Tells the tool windows the tree's new width after a splitter drag.
    void treeWidthChanged(int treeWidth);
    void closeTools();
    void setSignalCharts(SignalCharts* charts);
    SignalCharts* signalCharts() const override { return signalCharts_; }
    void setSystemWatchlists(SystemWatchlists* lists);
    SystemWatchlists* systemWatchlists() const override { return systemWatchlists_; }
    void setLinkMenus(LinkMenus* menus);
    LinkMenus* linkMenus() const override { return linkMenus_; }
    // The hub's own link menus, shown through the window's presenter, made
    // here and plugged in.
    FavoriteMenu& attachLinkMenus(LinkMenuPresenter& presenter);
    // The hub's own system watchlists, read through ReadWeb, made here and
    // plugged in.
    SystemWatchlistService& attachSystemWatchlists(ReadWebWindow& readWeb, const Clock& clock,
                                                   SystemWatchlistService::ChooseScanLink choose);

private:
    friend class frmMain;                     // its widgets drive the roles
    friend struct ResearchBrowserTestAccess;  // the tests' view of the roles (tests/support)

    // The roles, for the window and for one another.
    SymbolActions& symbols() override { return symbols_; }
    TreeEvents& treeEvents() { return treeEvents_; }
    PageHooks& pageHooks() override { return pageHooks_; }
    AddressBox& address() { return address_; }
    CommandTable& commands() override { return commands_; }
    HubCommands& hubCommands() { return hubCommands_; }

    // HubContext: what the roles work with.
    BrowserServices& services() override { return services_; }
    MainView& view() override { return view_; }
    const std::array<BrowserPane*, kPaneCount>& panes() const override { return panes_; }
    void warn(const std::string& text) override;

    std::vector<std::string> saveTables(bool withWatchlists);
    // The tab's pane made and loaded with the page kept for it.
    void showPane(int tab);

    BrowserServices services_;
    MainView& view_;
    std::array<BrowserPane*, kPaneCount> panes_;
    RemoteSession remote_;
    FavoritePages favorites_;
    LinkTables links_;
    WatchTree tree_;
    int currentTab_ = 0;
    std::array<std::string, kPaneCount> pageWhenShown_;
    std::array<int, kPaneCount> minutesHidden_{};
    bool tablesLoaded_ = false;
    bool firstActivation_ = true;

    ToolList tools_;
    SignalCharts* signalCharts_ = nullptr;
    SystemWatchlists* systemWatchlists_ = nullptr;
    LinkMenus* linkMenus_ = nullptr;
    std::unique_ptr<FavoriteMenu> ownLinkMenus_;
    std::unique_ptr<SystemWatchlistService> ownSystemWatchlists_;

    CommandTable commands_;
    SymbolActions symbols_;
    TreeEvents treeEvents_;
    PageHooks pageHooks_;
    AddressBox address_;
    HubCommands hubCommands_;
    std::vector<std::string> storedFileNotices_;  // damaged files read at start-up, told at the first activation
};

}  // namespace tavrix
