#pragma once
// The built-in link library, quick-link assignment and tab titles.
#include <array>
#include <string>
#include <vector>

#include "browser/link_entry.h"

namespace tavrix {

// Entries 0-41 with their public sites (entry 41 on the maker's server) and
// entries 95-99 with the given chart URLs; every other entry unused.
std::array<LinkEntry, kLinkCount> defaultLinkLibrary(const std::string& serverBase,
                                                     const std::array<std::string, 5>& chartLinkUrls);
std::array<std::array<std::string, kQuickLinkButtons>, kTabCount> defaultQuickLinks();

// The built-in entries on the maker's server: entry number and the address
// after the server's base.
struct ServerLink {
    int number;
    std::string path;
};
std::vector<ServerLink> serverLinks();
std::array<std::string, kTabCount> defaultTabTitles();

}  // namespace tavrix
