#pragma once
// The index table: the sector indices whose component lists live under
// "@ Index Components", and its file Index.dat (three lines per entry: page
// address, name, exchange), rewritten from the built-in table at every start.
// The component pages are the data server's: the exchanges' old sites no
// longer serve them, and the local service answers the same paths.
#include <string>
#include <vector>

#include "watchlists/watch_tree.h"

namespace tavrix {

class EventPump;

struct IndexEntry {
    std::string address;   // the component page, on the data server
    std::string name;      // the list's text, e.g. "AM Airline (XAL)"
    std::string exchange;  // "AMEX", "CBOE" or "PHLX"
};

// The 28 built-in indices, in table order, their pages on the server at
// serverBase ("http://127.0.0.1:8642").
std::vector<IndexEntry> builtInIndexTable(const std::string& serverBase);

// Writes the built-in table to path (CR LF, replacing the file); false when it could not.
[[nodiscard]] bool writeIndexFile(const std::string& path, const std::string& serverBase);

// Reads entries three lines at a time until the file ends; an entry cut short
// ends the reading and the entries before it stay.
std::vector<IndexEntry> readIndexFile(const std::string& path);

// Rewrites "Index.dat" in folder, lets pending events run, reads it back and
// adds one "Subgroup" per entry under the index root, stopping at the first
// entry without a name. Returns the entries read.
std::vector<IndexEntry> loadIndexLists(WatchTree& tree, const std::string& folder, const std::string& serverBase,
                                       EventPump* pump = nullptr);

}  // namespace tavrix
