#pragma once
// The reader of index component pages: the page's cell text (the table around
// the first "Price" on CBOE pages, the whole page's text on AMEX and PHLX
// pages), the symbol column found by its "SYMBOL" heading, one symbol per row
// until a "TOTALS" or "HOME" cell.
#include <string>
#include <string_view>
#include <vector>

#include "watchlists/index_table.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

class BrowserPane;
class Clock;
class Dialogs;
class EventPump;

inline constexpr const char* kCannotGetList = "Cannot get list at this time";
// How long an index page may take to load.
inline constexpr int kIndexPageSeconds = 30;

struct IndexPageRead {
    bool headed = false;               // a "SYMBOL" heading with the row start before it: the list is replaced
    int symbolColumn = -1;             // b, the symbol cell's place in its row
    std::vector<std::string> symbols;  // in page order
};

// The symbols of a page's body HTML for the exchange ("AMEX", "CBOE", "PHLX").
IndexPageRead readIndexPage(std::string_view bodyHtml, std::string_view exchange);

// Fills an index list from its component page: the current pane goes to the
// entry's page and is waited for (events run meanwhile) for at most
// kIndexPageSeconds; then its symbols replace the list's. A page that does not
// load in time, or a list left empty, gives the warning "Cannot get list at
// this time"; a page without a symbol heading keeps the old symbols.
// Returns whether the list was filled from the page.
bool readIndexComponents(const IndexEntry& entry, WatchTree& tree, TreeItem* item, BrowserPane& pane, EventPump& events,
                         const Clock& clock, Dialogs& dialogs);

}  // namespace tavrix
