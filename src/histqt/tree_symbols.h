#pragma once
// The symbol list of the download window: adding the symbols of a tree node
// and counting the list.
#include <string>

#include "watchlists/watch_tree.h"

namespace tavrix {

// A symbol node puts its text before the list; a node whose first child is a
// symbol puts each child's text before it in turn. Symbols already in the list
// are left out. The list's symbols end up separated by two spaces.
std::string addTreeSymbols(const std::string& list, const TreeItem* node);

// The number of symbols in the list.
int countSymbols(const std::string& list);

}  // namespace tavrix
