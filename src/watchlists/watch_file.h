#pragma once
// watch.dat: the user's watchlists, the index lists' symbols and the
// scan-result list definitions, one record (kind, text) per line.
#include <string>

#include <vector>

#include "platform/files.h"
#include "platform/read_report.h"

#include "watchlists/watch_tree.h"

namespace tavrix {

class EventPump;

// Writes the tree to path, replacing the file: every root except the market
// activity and scan roots with its children (display order, depth first), then
// one "List" record per scan-result list in tree order. Written durably; on
// failure the earlier file is kept and the result says why.
files::WriteResult saveWatchFile(const WatchTree& tree, const std::string& path);

// Reads path into the built tree. A record that cannot be read (cut, a
// quote not closed, the wrong number of fields, a text longer than
// records::kMaxTextLength) is skipped, noted in the report when one is given,
// and reading goes on. False when the file could not be opened.
bool loadWatchFile(WatchTree& tree, const std::string& path, const LinkNameOf& linkName, ReadReport* report = nullptr);

// Start-up: clears the tree, adds the system roots, the index lists from the
// rewritten "Index.dat" (its pages on the server at serverBase) and then
// "watch.dat", both in folder. When watch.dat
// did not read cleanly the file as it was is kept beside it; the returned
// notices tell the user.
std::vector<std::string> buildWatchTree(WatchTree& tree, const std::string& folder, const std::string& serverBase,
                                        const LinkNameOf& linkName, EventPump* pump = nullptr);

}  // namespace tavrix
