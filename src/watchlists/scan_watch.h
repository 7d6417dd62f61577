#pragma once
// Scan-result watchlists: the rows of the dialog that picks a stock-scan link
// of the link library, and adding the list it defines to the tree.
#include <string>
#include <string_view>
#include <vector>

#include "watchlists/watch_tree.h"

namespace tavrix {

// A link library entry's group and name as stored ("&&" for "&").
struct ScanLink {
    std::string group;
    std::string name;
};

inline constexpr int kGroupWidth = 18;

// One row per entry (the vector's index is the entry number, 0-99) whose group
// or name is not blank: the number with two digits, ":", the group padded with
// blanks or cut to 18 characters, " - " and the name ("&&" shown as "&").
std::vector<std::string> scanWatchRows(const std::vector<ScanLink>& library);
// The entry a row names: its first two characters as a number; -1 when they are not.
int scanWatchEntryOfRow(std::string_view row);

// Adds the scan-result list of library entry `entry` (0-99; anything else adds
// nothing): its text is the entry's name with "&&" shown as "&", its kind
// "List" + the two-digit number. It goes last under the selected item when that
// is a "Group" (the scan root), else right after the selected item (another
// scan-result list), else last under the scan root; it becomes the selected item.
TreeItem* addScanWatchlist(WatchTree& tree, int entry, const std::string& storedName);

}  // namespace tavrix
