#pragma once
// Links whose addresses came from the server's configuration follow the
// configuration of the current start, so no stored link keeps pointing at a
// server that is no longer the configured one (the data service may run on
// another port from one start to the next).
#include <array>
#include <string>

#include "browser/link_library.h"

namespace tavrix {

// The scheme, host and port of an address ("http://h:1" of "http://h:1/a?b"),
// empty when it has none.
std::string addressOrigin(const std::string& url);

// Entries 95-99 take the current K95-K99 when the stored address is the same
// page on another server; the built-in entries on the maker's server take the
// current server's base when they still name their built-in page. Addresses
// the user changed to other pages are kept. Returns how many were refreshed.
int refreshConfiguredLinks(std::array<LinkEntry, kLinkCount>& library, const std::string& serverBase,
                           const std::array<std::string, 5>& chartLinkUrls);

}  // namespace tavrix
