/*
 * Updates the stored link library when the server's addresses move. An entry is rewritten to the
 * current address only when the two differ in origin alone (scheme, host and port) and share the
 * same rest. The five chart links are compared with the caller's current chart URLs, and the
 * server links with serverBase plus their path. The count of rewritten entries is returned.
 */
#include "browser/configured_links.h"

#include "browser/link_defaults.h"

namespace tavrix {

std::string addressOrigin(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) return {};
    // The origin ends at the first "/", "?" or "#" after the host, or at the end of the address.
    const std::size_t end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end == std::string::npos ? url.size() : end);
}

namespace {

// The address after its origin ("/a?b" of "http://h:1/a?b").
std::string afterOrigin(const std::string& url) {
    const std::string origin = addressOrigin(url);
    return origin.empty() ? url : url.substr(origin.size());
}

bool refresh(LinkEntry& entry, const std::string& current) {
    if (entry.url == current) return false;
    const std::string stored = addressOrigin(entry.url);
    // An entry is kept if it has no origin, already has the current origin, or has a different
    // path or query.
    if (stored.empty() || stored == addressOrigin(current) || afterOrigin(entry.url) != afterOrigin(current))
        return false;
    entry.url = current;
    return true;
}

}  // namespace

int refreshConfiguredLinks(std::array<LinkEntry, kLinkCount>& library, const std::string& serverBase,
                           const std::array<std::string, 5>& chartLinkUrls) {
    int refreshed = 0;
    for (int i = 0; i < 5; ++i) {
        const std::string& current = chartLinkUrls[static_cast<std::size_t>(i)];
        // Empty current chart URLs are skipped, and kFirstChartLink + i picks the library entry
        // for the i-th chart link.
        if (!current.empty() && refresh(library[static_cast<std::size_t>(kFirstChartLink + i)], current)) ++refreshed;
    }
    for (const ServerLink& link : serverLinks())
        if (refresh(library[static_cast<std::size_t>(link.number)], serverBase + link.path)) ++refreshed;
    return refreshed;
}

}  // namespace tavrix
