/*
 * Turns the symbol box, the tree's checks or a given symbol into a page in a browser pane.
 * goClicked and symbolBoxEnter both end in processSymbol, which checks the text and then reads the
 * current tab's selected quick-link button. On the Advanced Charting tab that button picks a
 * signal chart, the detail chart or a Glance-Chart. On other tabs the button's library link is
 * either loaded with the symbol filled in or, for an image link, turned into a Glance-Chart page.
 * Generated chart pages are written as text lines to a file in the program folder, which the pane
 * then loads.
 */
#include "browser/symbol_actions.h"

#include "browser/chart_pages.h"
#include "browser/hub_context.h"
#include "browser/hub_services.h"
#include "browser/link_library.h"
#include "browser/main_view.h"
#include "platform/browser_pane.h"
#include "watchlists/watch_tree.h"
#include "browser/symbol_entry.h"
#include "platform/text_util.h"
#include "browser/url_format.h"
#include "platform/files.h"

namespace tavrix {

void SymbolActions::processSymbol(const std::string& pppSymbol) {
    MainView& view = hub_.view();
    // Text that names no symbol gets a message, not some other symbol's page.
    if (!plausibleSymbolText(pppSymbol)) {
        // The floating tree is hidden even when the text is refused, just as on the normal path
        // below.
        if (view.treeCollapsed()) view.hideFloatingTree();
        hub_.warn(notASymbolMessage(pppSymbol));
        return;
    }
    view.setBusyPointer(true);
    if (view.treeCollapsed()) view.hideFloatingTree();
    const int tab = hub_.currentTab();
    // selectedQuickLink returns 0 when no button from 1 to 7 is set, so button 0 is the fallback.
    const int button = selectedQuickLink(view.quickLinkButtons(tab));
    // On the Advanced Charting tab the buttons pick the chart kinds below rather than library
    // links, so link stays null there.
    const LinkEntry* link = tab == kAdvancedChartingTab ? nullptr : hub_.links().quickLinkEntry(tab, button);
    // With a link, an index form such as "$SPX" is reshaped by the link's prefix and suffix
    // attributes; without a link the text is only upper-cased.
    const std::string symbol = link ? symbolForLink(pppSymbol, link->attributes) : text::upper(pppSymbol);

    if (tab == kAdvancedChartingTab) {
        // Button 0 charts only when the signal charts exist. Any button outside 0 to 3 charts
        // nothing, but the pane is still refocused.
        switch (button) {
            case 0:
                if (SignalCharts* charts = hub_.signalCharts()) charts->chart(symbol);
                break;
            case 1:
                showDetailChart(symbol, tab);
                break;
            case 2:
                showGlanceChart(98, symbol, tab);
                break;
            case 3:
                showGlanceChart(99, symbol, tab);
                break;
            default:
                break;
        }
    } else if (link) {
        if (isImageLink(link->attributes)) {
            // The link number is the entry's position in the library, computed by pointer
            // difference from the library's first element.
            showGlanceChart(static_cast<int>(link - hub_.links().library.data()), symbol, tab);
        } else {
            // Every "MSFT" or "msft" in the URL is replaced by the symbol, and the page loads in
            // the tab's own pane.
            hub_.pane(tab).navigate(substituteSymbol(link->url, symbol));
        }
    }
    hub_.currentPane().setFocus();
    view.setBusyPointer(false);
}

std::string SymbolActions::currentSymbolRule() {
    MainView& view = hub_.view();
    if (view.treeCollapsed()) view.hideFloatingTree();
    // The box is upper-cased and written back, but it is not trimmed here; currentSymbol trims it
    // when choosing.
    const std::string box = text::upper(view.symbolBoxText());
    view.setSymbolBoxText(box);
    return currentSymbol(box, hub_.tree());
}

void SymbolActions::goClicked() { processSymbol(currentSymbolRule()); }

void SymbolActions::symbolBoxEnter() {
    MainView& view = hub_.view();
    if (view.treeCollapsed()) view.hideFloatingTree();
    const std::string box = text::trim(text::upper(view.symbolBoxText()));
    view.setSymbolBoxText(box);
    // A blank box does nothing, instead of falling back to the tree or "MSFT" as Go does.
    if (!box.empty()) processSymbol(box);
}

void SymbolActions::openLinkWithSymbol(const std::string& url, const std::string& symbol) {
    // An empty symbol lets the current-symbol rule choose one.
    const std::string chosen = symbol.empty() ? currentSymbolRule() : symbol;
    // Only the upper-case placeholder is replaced here. For example, "q?s=MSFT" with symbol " ibm
    // " becomes "q?s=IBM".
    hub_.currentPane().navigate(text::replaceAll(url, "MSFT", text::trim(text::upper(chosen))));
    hub_.currentPane().setFocus();
}

void SymbolActions::showGlanceChart(int linkNumber, const std::string& symbols, int pane) {
    // The checks run in this order: undefined link, several symbols on a non-image link, then an
    // empty symbol list. Only the first failure is reported.
    const std::vector<std::string> items = glanceChartItems(symbols);
    const LinkEntry* link = linkNumber >= 0 && linkNumber < kLinkCount
                                ? &hub_.links().library[static_cast<std::size_t>(linkNumber)]
                                : nullptr;
    const std::string url = link ? text::trim(link->url) : std::string();
    const std::string item = "Link Library Item-#" + std::to_string(linkNumber);
    if (url.empty()) {
        hub_.warn(item + " is not defined, cannot show Glance-Chart");
        return;
    }
    if (items.size() > 1 && !isImageLink(link->attributes)) {
        hub_.warn(item + " is not IMAGE URL, cannot show Multiple Stocks Glance-Chart");
        return;
    }
    if (symbols.empty()) {
        hub_.warn("Please select (check) multiple stock symbols in watchlist tree");
        return;
    }
    writeGeneratedPage(glanceChartPage(url, items, hub_.services().random), pane);
}

void SymbolActions::showDetailChart(const std::string& symbol, int pane) {
    // A "+" means several symbols, because currentSymbol joins checked items with "+".
    if (symbol.find('+') != std::string::npos) {
        hub_.warn(
            "Detail-Chart is not for Multiple Stocks. Please select only one stock (eg. Double click a watchlist "
            "symbol)");
        return;
    }
    std::vector<std::string> urls;
    // Entries 95 to 97 supply the URLs. They are trimmed and passed on even when empty.
    for (int n : {95, 96, 97}) urls.push_back(text::trim(hub_.links().library[static_cast<std::size_t>(n)].url));
    writeGeneratedPage(detailChartPage(urls, symbol, hub_.services().random), pane);
}

void SymbolActions::writeGeneratedPage(const std::vector<std::string>& lines, int index) {
    // Every generated page goes to this same path in the program folder.
    const std::string path = files::programPath(hub_.services().folder, kGeneratedPage);
    // Showing the page of an earlier request would mislead.
    if (const files::WriteResult written = files::writeTextLines(path, lines); !written) {
        hub_.warn(written.message());
        return;
    }
    hub_.pane(index).navigate(path);
}

}  // namespace tavrix
