/*
 * Runs the main window's own commands against the hub's panes, watchlist tree, view and plugged-in
 * services, all reached through the HubContext given at construction. bindAll walks a fixed table
 * of keys and member handlers and binds each into the hub's command table, with an empty callable
 * where a needed service is absent; bindTool binds a key to opening a tool window. Tree commands
 * act on the selected item and then refresh the tree; browsing commands act on the current tab's
 * pane.
 */
#include "browser/hub_commands.h"

#include <array>
#include <cstdlib>
#include <optional>

#include "browser/command_table.h"
#include "browser/favorite_pages.h"
#include "browser/hub_context.h"
#include "browser/hub_services.h"
#include "browser/main_view.h"
#include "browser/page_hooks.h"
#include "platform/tool_window.h"
#include "watchlists/watch_tree.h"
#include "browser/symbol_entry.h"
#include "platform/text_util.h"
#include "browser/trading_notes.h"
#include "browser/url_format.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "watchlists/watch_edit.h"

namespace tavrix {

namespace {

constexpr const char* kSelectWatchlist = "Please select a watchlist";

// System roots that take no symbols from the user.
bool isFilledBySystem(const TreeItem& item) { return item.is(kKindGroup) && isSystemRootText(item.text); }

// The window's own commands. A command that needs a service built elsewhere
// is bound only while that service is plugged in.
enum class Needs { Nothing, SystemWatchlists, LinkMenus };

// A table row: the key to bind, the private handler run on this object, and the service it needs.
struct OwnCommand {
    std::string_view key;
    void (HubCommands::*run)();
    Needs needs;
};

}  // namespace

// Declared here so the table can name the private handlers.
struct HubCommandRows {
    static constexpr std::array<OwnCommand, 11> rows() {
        return {{
            {"RefWatchList", &HubCommands::refreshWatchlist, Needs::SystemWatchlists},
            {"AddSymbol", &HubCommands::addSymbol, Needs::Nothing},
            {"AddWatchList", &HubCommands::addWatchlist, Needs::Nothing},
            {"Delete", &HubCommands::deleteItem, Needs::Nothing},
            {"Back", &HubCommands::back, Needs::Nothing},
            {"Forward", &HubCommands::forward, Needs::Nothing},
            {"Stop", &HubCommands::stop, Needs::Nothing},
            {"Refresh", &HubCommands::reload, Needs::Nothing},
            {"Home", &HubCommands::home, Needs::Nothing},
            {"Favorite", &HubCommands::favorites, Needs::LinkMenus},
            {"Help", &HubCommands::help, Needs::Nothing},
        }};
    }
};

void HubCommands::bindAll() {
    for (const OwnCommand& c : HubCommandRows::rows()) {
        // Presence is tested at each call, so calling bindAll again after a service is plugged in
        // binds that row to its handler.
        const bool plugged = c.needs == Needs::Nothing ||
                             (c.needs == Needs::SystemWatchlists && hub_.systemWatchlists()) ||
                             (c.needs == Needs::LinkMenus && hub_.linkMenus());
        // The binding captures this, so it must not run after this object is destroyed.
        if (plugged) hub_.commands().bind(c.key, [this, run = c.run] { (this->*run)(); });
        else hub_.commands().bind(c.key, {});
    }
}

bool HubCommands::bindTool(std::string_view key, ToolWindow& tool) {
    // The tool is captured by reference and must outlive the binding.
    return hub_.commands().bind(key, [this, &tool] { openTool(tool); });
}

void HubCommands::openTool(ToolWindow& tool) {
    const ToolNeeds needs = tool.needs();
    if (needs.pageShown) {
        const std::string location = hub_.currentPane().locationURL();
        // Page-reading tools stop with a warning on an empty or about:blank location, compared
        // without case, before anything is cleared or opened.
        if (location.empty() || text::equalsNoCase(location, "about:blank"))
            return hub_.warn(
                "This function can automatically read stock symbols from webpage into watchlist. Currently "
                "there is nothing on browser screen to read from, please navigate to some site first");
        hub_.pageHooks().clearClickedLink();
    }
    if (needs.signalChartButton) selectSignalChartButton();
    // Capture happens only on the first open, so reopening an open tool keeps the earlier capture.
    if (needs.paneCapture && !tool.isOpen()) hub_.view().captureCurrentPane();
    tool.open();
    // Hooks attach only after the tool is open and the clicked link was cleared.
    if (needs.pageShown) hub_.pageHooks().attach(hub_.currentTab());
    if (needs.refreshesTree) hub_.view().refreshTree();
    if (needs.changesTabs) hub_.view().rebuildTabPages();
}

void HubCommands::selectSignalChartButton() {
    hub_.view().selectTab(kAdvancedChartingTab);
    hub_.view().selectQuickLink(kAdvancedChartingTab, 0);
}

void HubCommands::refreshWatchlist() {
    TreeItem* item = hub_.tree().selected();
    if (!item) return hub_.warn(kSelectWatchlist);
    // Only lists and subgroups refresh; any other item is named in the warning.
    if (!item->isList() && !item->is(kKindSubgroup)) return hub_.warn("Cannot refresh - " + item->text);
    if (SystemWatchlists* lists = hub_.systemWatchlists()) lists->refresh(item);
    hub_.view().refreshTree();
}

void HubCommands::addSymbol() {
    TreeItem* item = hub_.tree().selected();
    if (!item) return hub_.warn(kSelectWatchlist);
    if (isFilledBySystem(*item) || item->isList()) return hub_.warn("Cannot add symbol to - " + item->text);
    addSymbols(hub_.tree(), hub_.services().dialogs);
    hub_.view().refreshTree();
}

void HubCommands::addWatchlist() {
    TreeItem* item = hub_.tree().selected();
    // A scan watchlist needs a list, or the group whose text is kScanRoot, selected and system
    // watchlists plugged in; otherwise a user watchlist goes under a group.
    const bool scan = item && (item->isList() || (item->is(kKindGroup) && item->text == kScanRoot));
    if (scan && hub_.systemWatchlists()) hub_.systemWatchlists()->addScanWatchlist();
    else tavrix::addWatchlist(hub_.tree(), hub_.services().dialogs, kKindGroup);
    hub_.view().refreshTree();
}

void HubCommands::deleteItem() {
    deleteSelectedItem(hub_.tree(), hub_.services().dialogs);
    hub_.view().refreshTree();
}

void HubCommands::back() { hub_.currentPane().goBack(); }
void HubCommands::forward() { hub_.currentPane().goForward(); }
void HubCommands::stop() { hub_.currentPane().stop(); }

void HubCommands::reload() {
    // A signal chart page is the Advanced Charting tab with quick link 0 selected and a location
    // that validURLformat rejects; without the chart service such a page is refreshed like any
    // other.
    const bool signalChartPage = hub_.currentTab() == kAdvancedChartingTab &&
                                 selectedQuickLink(hub_.view().quickLinkButtons(kAdvancedChartingTab)) == 0 &&
                                 !validURLformat(hub_.currentPane().locationURL());
    if (signalChartPage && hub_.signalCharts()) hub_.signalCharts()->redraw();
    else hub_.currentPane().refresh();
}

void HubCommands::home() {
    if (!hub_.favoritePages().home.empty()) hub_.currentPane().navigate(hub_.favoritePages().home);
}

void HubCommands::favorites() {
    if (LinkMenus* menus = hub_.linkMenus()) menus->showFavoriteMenu();
}

void HubCommands::help() { hub_.currentPane().navigate(hub_.services().serverBase + "/help.htm"); }

void HubCommands::signalChartMenu(int item) {
    SignalCharts* charts = hub_.signalCharts();
    // Items outside 1-6, or no chart service, do nothing.
    if (item < 1 || item > 6 || !charts) return;
    selectSignalChartButton();
    // The symbol comes from the trimmed symbol box, else the last charted symbol, else a selected
    // symbol item, else kDefaultSymbol.
    std::string symbol = text::trim(hub_.view().symbolBoxText());
    if (symbol.empty()) symbol = charts->lastSymbol();
    TreeItem* selected = hub_.tree().selected();
    if (symbol.empty() && selected && selected->is(kKindSymbol)) symbol = selected->text;
    if (symbol.empty()) symbol = kDefaultSymbol;
    // Menu items are 1-based and frequencies 0-based: item 3 charts at frequency 2.
    charts->chartAtFrequency(item - 1, symbol);
}

void HubCommands::viewTradingNotes() {
    // On failure ensureTradingNotes' message is shown and nothing is opened.
    const files::WriteResult notes = ensureTradingNotes(hub_.services().folder);
    if (!notes) return hub_.warn(notes.message());
    hub_.currentPane().navigate(notes.path);
}

// A desktop program opens the notes with the desktop's default editor for
// text; an editor named in the environment only when there is none.
void HubCommands::editTradingNotes() {
    const files::WriteResult notes = ensureTradingNotes(hub_.services().folder);
    if (!notes) return hub_.warn(notes.message());
    const std::string& path = notes.path;
    Shell& shell = hub_.services().shell;
    if (shell.openFile(path)) return;
    // An unset and an empty environment variable both count as absent.
    const auto command = textEditorCommand(path, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    });
    // If no command is found or it fails to start, the warning gives the path instead.
    if (command && shell.startProgram(command->program, command->arguments, false)) return;
    hub_.warn("No program to edit text files was found. Your trading notes are in " + path);
}

}  // namespace tavrix
