#include "watchlists/index_reader.h"

#include <algorithm>
#include <chrono>

#include "platform/browser_pane.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/text_util.h"
#include "watchlists/html_text.h"

namespace tavrix {

namespace {

constexpr int kWaitStepMs = 50;
constexpr int kEmptyPageRereads = 40;

// The pane reached the ready state "complete" before the time limit.
bool waitUntilComplete(BrowserPane& pane, EventPump& events, const Clock& clock) {
    const auto deadline = clock.now() + std::chrono::seconds(kIndexPageSeconds);
    while (pane.readyState() != 4) {
        if (clock.now() >= deadline) return false;
        events.waitForEvents(kWaitStepMs);
    }
    return true;
}

}  // namespace

IndexPageRead readIndexPage(std::string_view bodyHtml, std::string_view exchange) {
    IndexPageRead read;
    std::optional<std::string> cellText;
    if (exchange == "CBOE") cellText = htmlToCommaText(bodyHtml, "Price", "<TABLE", "</TABLE>", CommaTextMode::Text);
    else if (exchange == "PHLX" || exchange == "AMEX")
        cellText = htmlToCommaText(bodyHtml, "", "", "", CommaTextMode::AllText);
    else return read;
    if (!cellText) return read;
    const std::vector<std::string> cells = text::split(*cellText, ',');
    const long last = static_cast<long>(cells.size()) - 1;
    long s = -1;
    for (long i = 0; i <= last && s < 0; ++i)
        if (text::upper(cells[static_cast<std::size_t>(i)]) == "SYMBOL") s = i;
    if (s < 0) return read;
    long r = s;
    while (r >= 0 && text::upper(cells[static_cast<std::size_t>(r)]) != "<TR") --r;
    if (r < 0) return read;
    const long b = s - r;
    read.symbolColumn = static_cast<int>(b);
    if (b <= 0) return read;
    read.headed = true;
    for (long k = s; k <= last - 3; ++k) {
        const long d = k + b;
        if (d > last) break;  // a symbol cell beyond the last cell ends the reading
        const std::string& cell = cells[static_cast<std::size_t>(d)];
        if (cell == "TOTALS" || cell == "HOME") break;
        if (cells[static_cast<std::size_t>(k)] != "<TR") continue;
        std::string symbol = text::trim(cell, text::kSpaces);
        // An empty cell is no symbol; a cell of two words is none either.
        if (!symbol.empty() && symbol.find(' ') == std::string::npos) read.symbols.push_back(std::move(symbol));
    }
    return read;
}

bool readIndexComponents(const IndexEntry& entry, WatchTree& tree, TreeItem* item, BrowserPane& pane, EventPump& events,
                         const Clock& clock, Dialogs& dialogs) {
    pane.navigate(entry.address);
    if (!waitUntilComplete(pane, events, clock)) {
        dialogs.message(kCannotGetList, MessageIcon::Warning);
        return false;
    }
    // Events ran while waiting: the list may have been deleted meanwhile.
    const std::vector<TreeItem*> items = tree.treeOrder();
    if (std::find(items.begin(), items.end(), item) == items.end()) return false;
    // A page reported complete a moment before its text arrives reads as
    // empty: it is read again a few times (two seconds in all).
    std::string body = pane.document().bodyHtml;
    for (int again = 0; again < kEmptyPageRereads && text::trim(body).empty(); ++again) {
        events.waitForEvents(kWaitStepMs);
        body = pane.document().bodyHtml;
    }
    const IndexPageRead read = readIndexPage(body, entry.exchange);
    if (read.headed) {
        tree.removeChildren(item);
        for (const std::string& symbol : read.symbols) tree.addChild(item, symbol, kKindSymbol);
    }
    if (item->children.empty()) {
        dialogs.message(kCannotGetList, MessageIcon::Warning);
        return false;
    }
    return read.headed;
}

}  // namespace tavrix
