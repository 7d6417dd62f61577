#pragma once
// The research browser as its roles and plugged-in services see it: the
// session's tables, the panes and the current tab, the window's widgets
// (MainView), the services it runs on, and the other roles. The roles include
// this header, never the hub's own, so the hub and its roles do not include
// each other.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {

class BrowserPane;
class CommandTable;
class Dialogs;
class EventPump;
class LinkMenus;
class LinkTables;
class MainView;
class PageFetcher;
class PageHooks;
class Random;
class SettingsStore;
class Shell;
class SignalCharts;
class SymbolActions;
class SystemWatchlists;
class ToolWindow;
class WatchTree;
struct FavoritePages;
struct RemoteSession;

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

using ToolList = std::vector<std::pair<std::string, ToolWindow*>>;

class HubContext {
public:
    virtual BrowserServices& services() = 0;
    virtual MainView& view() = 0;
    virtual void warn(const std::string& text) = 0;

    // The tables of the session.
    virtual RemoteSession& remote() = 0;
    virtual FavoritePages& favoritePages() = 0;
    virtual LinkTables& links() = 0;
    virtual WatchTree& tree() = 0;

    // The panes, 0-6, and the current tab.
    virtual BrowserPane& pane(int index) = 0;
    virtual const std::array<BrowserPane*, kPaneCount>& panes() const = 0;
    virtual int currentTab() const = 0;
    BrowserPane& currentPane() { return pane(currentTab()); }

    // The services plugged in (null while none is) and the tool windows.
    virtual SignalCharts* signalCharts() const = 0;
    virtual SystemWatchlists* systemWatchlists() const = 0;
    virtual LinkMenus* linkMenus() const = 0;
    virtual const ToolList& tools() const = 0;

    // The roles, for one another.
    virtual SymbolActions& symbols() = 0;
    virtual PageHooks& pageHooks() = 0;
    virtual CommandTable& commands() = 0;

protected:
    ~HubContext() = default;
};

}  // namespace tavrix
