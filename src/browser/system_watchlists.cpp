/*
 * Fills system watchlists in the tree when one is refreshed. refresh sorts the item into one of
 * three cases. A subgroup directly under a top-level index root is read from its component page
 * using the cached index table. A market activity list or a numbered scan-result list has its page
 * address looked up, loaded in the current pane, and ReadWeb is aimed at the item.
 * addScanWatchlist hands library rows to the chooser and turns the picked entry into a new
 * scan-result list.
 */
#include "browser/system_watchlists.h"

#include "browser/favorite_pages.h"
#include "browser/hub_context.h"
#include "browser/link_library.h"
#include "browser/main_view.h"
#include "browser/page_hooks.h"
#include "platform/browser_pane.h"
#include "watchlists/watch_tree.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "watchlists/index_reader.h"
#include "watchlists/scan_watch.h"

namespace tavrix {

namespace {

// The market activity roots in the order of their settings: "VL", "PG", "PL".
constexpr const char* kMarketRoots[3] = {kVolumeLeaderRoot, kGainerRoot, kLoserRoot};

int indexOfText(const char* const* texts, int count, const std::string& text) {
    for (int i = 0; i < count; ++i)
        if (text == texts[i]) return i;
    // Returns -1 when the text matches none of the first count entries.
    return -1;
}

}  // namespace

SystemWatchlistService::SystemWatchlistService(HubContext& hub, ReadWebWindow& readWeb, const Clock& clock,
                                               ChooseScanLink choose)
    : hub_(hub), readWeb_(readWeb), clock_(clock), choose_(std::move(choose)) {}

void SystemWatchlistService::refresh(TreeItem* item) {
    if (!item) return;
    if (item->is(kKindSubgroup) && item->parent) {
        // Only subgroups directly under a top-level index root are read as index lists.
        if (item->parent->text == kIndexRoot && !item->parent->parent) return readIndexComponents(item);
        const int group = indexOfText(kMarketRoots, 3, item->parent->text);
        const int exchange = indexOfText(kExchangeLists, 3, item->text);
        if (group >= 0 && exchange >= 0)
            openReadWebFor(hub_.favoritePages().market[static_cast<std::size_t>(group * 3 + exchange)], item);
        return;
    }
    if (item->isList()) {
        const std::string digits = listDigits(item->kind);
        long entry = -1;
        // The digits must lie between "00" and "99" in string order, parse as a whole number and
        // be below kLinkCount; otherwise nothing opens.
        if (digits >= "00" && digits <= "99" && text::parseWholeNumber(digits, entry) && entry < kLinkCount)
            openReadWebFor(hub_.links().library[static_cast<std::size_t>(entry)].url, item);
    }
}

void SystemWatchlistService::openReadWebFor(const std::string& address, TreeItem* item) {
    // A blank address opens nothing and leaves the pane and ReadWeb as they were.
    if (text::trim(address).empty()) return;
    hub_.currentPane().navigate(address);
    // The clicked link is cleared before ReadWeb opens, as ReadWeb's entry point requires.
    hub_.pageHooks().clearClickedLink();
    readWeb_.openFor(item);
    hub_.services().events.processEvents();
    // The page hooks are attached only after the pending events have run.
    hub_.pageHooks().attach(hub_.currentTab());
}

void SystemWatchlistService::readIndexComponents(TreeItem* item) {
    MainView& view = hub_.view();
    view.setBusyPointer(true);
    // The table that start-up wrote to and read from "Index.dat".
    if (indexTable_.empty()) indexTable_ = readIndexFile(files::programPath(hub_.services().folder, "Index.dat"));
    const IndexEntry* entry = nullptr;
    // When names repeat, the first matching entry is used.
    for (const IndexEntry& e : indexTable_)
        if (!entry && e.name == item->text) entry = &e;
    if (entry) {
        // A copy: events run while the page loads.
        const IndexEntry page = *entry;
        const bool filled = tavrix::readIndexComponents(page, hub_.tree(), item, hub_.currentPane(),
                                                        hub_.services().events, clock_, hub_.services().dialogs);
        // The list's first symbol is brought into view.
        if (filled && !item->children.empty()) {
            view.refreshTree();
            view.scrollTreeTo(item->children.front());
        }
    } else if (item->children.empty()) {
        hub_.services().dialogs.message(kCannotGetList, MessageIcon::Warning);
    }
    // No path returns early, so the busy pointer is always reset.
    view.setBusyPointer(false);
}

void SystemWatchlistService::addScanWatchlist() {
    std::vector<ScanLink> library;
    for (const LinkEntry& e : hub_.links().library) library.push_back({e.group, e.name});
    // An empty chooser counts as no choice.
    const int entry = choose_ ? choose_(scanWatchRows(library)) : -1;
    if (entry < 0 || entry >= kLinkCount) return;
    tavrix::addScanWatchlist(hub_.tree(), entry, hub_.links().library[static_cast<std::size_t>(entry)].name);
}

}  // namespace tavrix
