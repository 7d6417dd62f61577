#pragma once
// The tree's edit commands: Add Symbols, Add New Watchlist and Delete.
#include <string>
#include <string_view>

#include "watchlists/watch_tree.h"

namespace tavrix {

class Dialogs;

// Why a symbol cannot be kept, or empty when it can: watch.dat cannot hold a
// double quote, and a symbol may end up in a file name, so "/", "\" and ".."
// are refused too; so is a symbol longer than the file's records keep.
std::string symbolProblem(std::string_view symbol);
// Why a watchlist name cannot be stored in watch.dat (a double quote, a name
// longer than the file's records keep), or empty.
std::string watchlistNameProblem(std::string_view name);

// "Add Symbols" on the selected item (a user "Group", a "Subgroup" or a
// "Symbol"): asks for blank-, comma- or "+"-separated symbols, upper-cased;
// each new one is added after the last one added (as the last child of a
// list, or right after a selected symbol) and becomes the selected item.
// Symbols already in the list are skipped; refused symbols are reported in
// one warning. Returns how many symbols were added.
int addSymbols(WatchTree& tree, Dialogs& dialogs);

// "Add New Watchlist": asks for a name and appends a root of the given kind,
// which becomes the selected item. A name equal to a root's without regard to
// case is reported as already existing. Returns the new root or null.
TreeItem* addWatchlist(WatchTree& tree, Dialogs& dialogs, ItemKind kind);

// Toolbar "Delete" on the selected item, with its confirmations; returns true
// when something was removed.
bool deleteSelectedItem(WatchTree& tree, Dialogs& dialogs);

}  // namespace tavrix
