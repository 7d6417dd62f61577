#pragma once
// The link menu: a description of text lines (depth = leading "-", caption,
// ";{|};" + URL) gathering the favourites, the link library by group, the
// server's system library list, a few commands and the recently chosen
// items; the pop-up menus built from it; and what choosing an item does.
// The lines are kept in memory: nothing outside the program reads them.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/link_library.h"

namespace tavrix {

enum class LinkMenuMode { Toolbar, Watchlist, Marketmap, Setup };

inline constexpr const char* kUrlMark = ";{|};";
inline constexpr int kRecentSlots = 11;
inline constexpr const char* kRecentHeading = "-Recent Visited Menu Items";

// Eleven recent labels (0 = most recent), kept for the run.
using RecentItems = std::array<std::string, kRecentSlots>;

// The number of leading "-".
int lineDepth(std::string_view line);
// The text after the dashes up to ";{|};", as stored ("&&" for "&").
std::string lineCaption(std::string_view line);
// The caption as a menu shows it: "&&" as "&".
std::string shownCaption(std::string_view line);
bool hasUrl(std::string_view line);
std::string lineUrl(std::string_view line);

struct LinkMenuSources {
    std::vector<std::string> favorites;  // favoriteMenuLines
    const std::array<LinkEntry, kLinkCount>* library = nullptr;
    std::vector<std::string> systemLibrary;  // the server's lines, taken over unchanged
    RecentItems recent;
};

// The whole description for a mode.
std::vector<std::string> buildMenuDescription(LinkMenuMode mode, const LinkMenuSources& sources);

// The pop-up menus of a description. Entry line = the 1-based position of its
// line (its identifier); submenu = the index of the menu it opens, or -1.
struct MenuEntry {
    int line = 0;
    bool separator = false;
    std::string caption;  // as stored; the window shows "&&" as "&"
    int submenu = -1;
};
struct PopupPlan {
    std::vector<std::vector<MenuEntry>> menus;
    int shown = -1;  // the first depth-1 menu; -1 when there is none
};
PopupPlan buildPopupPlan(const std::vector<std::string>& lines);

// The recent label of line id (1-based): the path of captions from the main
// menu down, joined by " - ", with ";{|};" + URL; empty for an item of the
// recent submenu.
std::string recentLabel(const std::vector<std::string>& lines, int id);
// A chosen label becomes slot 0; older slots move down and copies of it go.
void rememberRecent(RecentItems& recent, const std::string& label);

// What choosing does outside the menu; each may be left empty.
struct LinkMenuActions {
    std::function<void(const std::string& url, const std::string& symbol)> openLink;
    std::function<void(const std::string& commandKey)> runCommand;
    std::function<void()> addToFavorites;
    std::function<void()> organizeFavorites;
    std::function<void(const std::string& url)> navigate;  // the current pane
};

// Carries out the choice of line id; returns the chosen URL or empty. In mode
// "Setup" a link is only returned: nothing opens and the recent list stays.
std::string chooseMenuLine(const std::vector<std::string>& lines, int id, LinkMenuMode mode, const std::string& symbol,
                           RecentItems& recent, const LinkMenuActions& actions, const std::string& serverBase);

}  // namespace tavrix
