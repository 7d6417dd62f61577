/*
 * Turns the watchlist tree's user events into actions on the hub. A click selects a node, and a
 * check change updates the check marks. A double-click refreshes a list or processes a symbol, and
 * a button release fills the symbol box or opens a menu. The checkJustHandled_ flag links
 * nodeCheckChanged and treeMouseUp, so the release that ends a check-box click is swallowed
 * exactly once.
 */
#include "browser/tree_events.h"

#include "browser/hub_context.h"
#include "browser/hub_services.h"
#include "browser/main_view.h"
#include "browser/symbol_actions.h"
#include "platform/tool_window.h"
#include "watchlists/watch_tree.h"
#include "browser/symbol_entry.h"
#include "watchlists/watch_edit.h"

namespace tavrix {

void TreeEvents::nodeClick(TreeItem* item) { hub_.tree().select(item); }

void TreeEvents::nodeCheckChanged(TreeItem* item, bool checked) {
    // Set before the null test, so the next treeMouseUp is skipped even when the check change came
    // with no item.
    checkJustHandled_ = true;
    if (!item) return;
    hub_.view().setSymbolBoxText("");
    nodeCheck(hub_.tree(), item, checked);
    hub_.view().refreshTree();
}

void TreeEvents::treeDoubleClick() {
    TreeItem* item = hub_.tree().selected();
    if (!item) return;
    MainView& view = hub_.view();
    view.setBusyPointer(true);
    const bool empty = item->children.empty();
    SystemWatchlists* lists = hub_.systemWatchlists();
    // Exchange subgroups and lists are refreshed only while they have no children, so a node that
    // is already filled is left alone.
    if (item->is(kKindSubgroup) && isExchangeListText(item->text) && empty) {
        if (lists) lists->refresh(item);
    } else if (item->is(kKindSymbol)) {
        view.setSymbolBoxText("");
        hub_.symbols().processSymbol(item->text);
    } else if (item->isList() && empty) {
        const std::string digits = listDigits(item->kind);
        // The digits are compared as strings, so "07" passes and an empty string fails because ""
        // sorts before "00".
        if (digits >= "00" && digits <= "99" && lists) lists->refresh(item);
    }
    view.refreshTree();
    view.setBusyPointer(false);
}

void TreeEvents::treeMouseUp(bool rightButton) {
    if (checkJustHandled_) {
        checkJustHandled_ = false;
        return;
    }
    if (rightButton) {
        for (const auto& [key, tool] : hub_.tools())
            if (tool->forwardOnTreeRightClick() && tool->isOpen()) {
                tool->bringToFront();
                return;
            }
    }
    MainView& view = hub_.view();
    view.setSymbolBoxText("");
    TreeItem* selected = hub_.tree().selected();
    if (!selected) return;
    const MenuSymbol menu = menuSymbolOf(selected);
    if (menu.toSymbolBox) view.setSymbolBoxText(menu.symbol);
    if (rightButton && hub_.linkMenus()) hub_.linkMenus()->showWatchlistMenu(menu.symbol);
}

}  // namespace tavrix
