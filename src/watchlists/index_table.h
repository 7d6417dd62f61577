#pragma once
// The index table: the sector indices whose component lists live under
// "@ Index Components", and its file Index.dat (three lines per entry: page
// address, name, exchange), rewritten from the built-in table at every start.
#include <string>
#include <vector>

#include "watchlists/watch_tree.h"

namespace tavrix {

class EventPump;

struct IndexEntry {
    std::string address;   // the exchange's component page
    std::string name;      // the list's text, e.g. "AM Airline (XAL)"
    std::string exchange;  // "AMEX", "CBOE" or "PHLX"
};

// The 28 built-in indices, in table order.
const std::vector<IndexEntry>& builtInIndexTable();

// Writes the built-in table to path (CR LF, replacing the file); false when it could not.
[[nodiscard]] bool writeIndexFile(const std::string& path);

// Reads entries three lines at a time until the file ends; an entry cut short
// ends the reading and the entries before it stay.
std::vector<IndexEntry> readIndexFile(const std::string& path);

// Rewrites "Index.dat" in folder, lets pending events run, reads it back and
// adds one "Subgroup" per entry under the index root, stopping at the first
// entry without a name. Returns the entries read.
std::vector<IndexEntry> loadIndexLists(WatchTree& tree, const std::string& folder, EventPump* pump = nullptr);

}  // namespace tavrix
