/*
 * A fixed table of 22 command rows, 19 toolbar buttons followed by 3 keyboard-only commands, with
 * lookup and tooltip text. CommandTable maps row keys to handlers and to optional enable checks. A
 * command is available once a non-empty handler is bound, and enabled when it is available and its
 * check, if there is one, returns true. run asks enabled first, so an unbound or disabled command
 * does nothing.
 */
#include "browser/command_table.h"

#include <array>

namespace tavrix {

namespace {

using enum CommandIcon;
constexpr CommandPlace kBar = CommandPlace::Toolbar;
constexpr CommandPlace kKeys = CommandPlace::Keyboard;

// The size, 22, is the count of rows below, and the toolbar shows its buttons in this order.
constexpr std::array<CommandRow, 22> kRows{{
    {"RefWatchList", "Refresh",
     "Refresh selected system watchlist, including index component watchlist, market activity (leader, gain, loser) "
     "watchlist or scan result watchlist",
     Reload, "", kBar},
    {"MngWatchList", "Lists",
     "Watchlist operations, find common or different stocks in two watchlist, merge two watchlist", Details, "", kBar},
    {"ReadSymbol", "ReadWeb", "Read stock symbols from current webpage into watchlist", Contents, "", kBar},
    {"AddSymbol", "Add", "Add symbol to selected watchlist", File, "", kBar},
    {"AddWatchList", "New List", "Add new watchlist", NewFolder, "", kBar},
    {"Delete", "Delete", "Delete selected symbol or watchlist", Trash, "", kBar},
    {"Back", "Back", "Go Back", Back, "Alt+Left", kBar},
    {"Forward", "Forward", "Going Forward", Forward, "Alt+Right", kBar},
    {"Stop", "Stop", "Stop the Browser", Stop, "", kBar},
    {"Refresh", "Reload", "Refresh current browser window", Reload, "F5", kBar},
    {"Home", "Home", "Go to My Home Page, it can be defined in [Setup]->[Misc URLs]", Home, "Alt+Home", kBar},
    {"Favorite", "Favorite", "IE Favorites, My Quick-Link Library and System Library", Link, "", kBar},
    {"SignalChart", "Signal", "Signal Chart Service", Chart, "", kBar},
    {"ChartAnalyzer", "Analyzer", "Chart Analyzer, draw support, resistance, trend line and fibonacci line, etc...",
     Drawing, "", kBar},
    {"MktMap", "Map", "RealTime Market Map & Browser Watchlist", Map, "", kBar},
    {"HistQT", "History", "Download Historical Quotes", Save, "", kBar},
    {"Explore", "Explore",
     "Run a strategy over a watchlist, rank the symbols and optimise its parameters in and out of sample", Chart, "",
     kBar},
    {"Setup", "Setup", "Setup, define link library, quick link, home page and market activity urls", Setup, "", kBar},
    {"Help", "Help", "Help", Help, "F1", kBar},
    {"AddressBox", "Address", "Go to the address box", None, "Ctrl+L;F6", kKeys},
    {"NextTab", "Next Tab", "Show the next tab", None, "Ctrl+Tab", kKeys},
    {"PreviousTab", "Previous Tab", "Show the previous tab", None, "Ctrl+Shift+Tab", kKeys},
}};

}  // namespace

std::span<const CommandRow> commandRows() { return kRows; }

// Linear search in table order; null means no row declares the key.
const CommandRow* findCommandRow(std::string_view key) {
    for (const CommandRow& row : kRows)
        if (row.key == key) return &row;
    return nullptr;
}

std::string commandTooltip(const CommandRow& row) {
    std::string tip(row.description);
    if (row.shortcuts.empty()) return tip;
    std::string keys(row.shortcuts);
    // Each ";" becomes ", " and the search resumes at the comma just written, so "Ctrl+L;F6" gives
    // the tooltip "Go to the address box (Ctrl+L, F6)".
    for (std::size_t at = keys.find(';'); at != std::string::npos; at = keys.find(';', at)) keys.replace(at, 1, ", ");
    return tip + " (" + keys + ")";
}

bool CommandTable::bind(std::string_view key, Run run, Enabled enabled) {
    // Keys are checked against the rows before the map is touched, so bindings_ holds only keys
    // that some row declares.
    if (!findCommandRow(key)) return false;
    // Replaces any earlier handler and check together; binding an empty handler makes the command
    // unavailable again.
    bindings_[std::string(key)] = Binding{std::move(run), std::move(enabled)};
    return true;
}

bool CommandTable::available(std::string_view key) const {
    const auto it = bindings_.find(key);
    // An entry whose handler is empty counts as unbound.
    return it != bindings_.end() && it->second.run;
}

bool CommandTable::enabled(std::string_view key) const {
    const auto it = bindings_.find(key);
    if (it == bindings_.end() || !it->second.run) return false;
    // With no check bound, a command that has a handler is always enabled.
    return !it->second.enabled || it->second.enabled();
}

bool CommandTable::run(std::string_view key) const {
    if (!enabled(key)) return false;
    // A copy: the handler may bind again while it runs.
    const Run handler = bindings_.find(key)->second.run;
    handler();
    return true;
}

}  // namespace tavrix
