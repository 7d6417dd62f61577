/*
 * Runs the market map window's logic against the view and browser-pane interfaces. A load reads a
 * map file into list_, and render sorts list_ in place, writes the page file and navigates the
 * pane to it. A refresh fetches quotes in batches into a copy while events keep running, and keeps
 * the result only if no stop or new load came in meanwhile; the loads_ counter detects a new load.
 * In Browser Watch mode the pane shows another page instead, and the pane's completion ends a
 * refresh. Pane callbacks send clicks on links in the page to symbolClick.
 */
#include "marketmap/market_map.h"

#include <cstdio>

#include "marketmap/quote_answer.h"
#include "marketmap/quote_batches.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "watchlists/html_text.h"

namespace tavrix {

namespace {

// These defaults apply when the view reports 0, meaning no column count or font size is chosen.
constexpr int kDefaultColumns = 16;
constexpr int kDefaultFontSize = 8;
// waitUntilComplete lets events run for this long per step while it polls the pane.
constexpr int kWaitStepMs = 20;
constexpr int kWaitSteps = 1500;  // 30 seconds for a page to complete

// Zero-padded 24-hour time from the tm fields; for example 9:05:03 gives "09:05:03". Eight
// characters and the terminator fit in the 16-byte buffer.
std::string clockText(const std::tm& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// The nearest "A" element from the clicked one up; null when the chain ends first.
const DomElement* anchorOf(const DomEvent& event) {
    // Climbing the parent chain lets a click on text or markup inside a link still find the link.
    // Comparing in upper case matches both "a" and "A".
    for (const DomElement* e = event.source.get(); e; e = e->parent.get())
        if (text::upper(e->tagName) == "A") return e;
    return nullptr;
}

}  // namespace

MarketMap::MarketMap(MarketMapHost host, MarketMapView& view, BrowserPane& pane)
    : host_(std::move(host)), view_(view), WebHeat(pane) {
    // Registering here routes the pane's status, completion and DOM events to the overrides below.
    WebHeat.setListener(this);
}

// Unregistering keeps the pane from calling back into an object that is being destroyed.
MarketMap::~MarketMap() { WebHeat.setListener(nullptr); }

void MarketMap::open() {
    // The blank page comes first. documentComplete ignores "about:blank", so this navigation
    // leaves the caption and buttons alone.
    WebHeat.navigate("about:blank");
    loadMapFile(files::programPath(host_.folder, kMapListFile));
}

void MarketMap::loadMapFile(const std::string& path) {
    // Loading a file leaves Browser Watch, so later option changes and refreshes act on the map
    // page again.
    watchMode_ = false;
    LoadedMap loaded = tavrix::loadMapFile(path, host_.folder);
    // A problem is reported but does not stop the load; whatever list the reader returned is
    // shown.
    if (!loaded.problem.empty()) host_.dialogs.message(loaded.problem, MessageIcon::Warning);
    mapText_ = std::move(loaded.mapText);
    list_ = std::move(loaded.list);
    // Counting each load lets a refresh that is running drop its copy instead of overwriting the
    // new map.
    ++loads_;
    render();
}

bool MarketMap::chooseMapFile() {
    if (host_.clearAutoHide) host_.clearAutoHide();
    const auto path = host_.dialogs.openFile("Load Map", kMapFileFilter, host_.folder);
    // A null or empty path means the dialog was cancelled, and the current map stays.
    if (!path || path->empty()) return false;
    loadMapFile(*path);
    return true;
}

void MarketMap::render() {
    view_.setCaption(kFilledMapCaption);
    // The sort changes list_ itself, so a later refresh copies the sorted order. A choice of -1
    // keeps the current order.
    if (const int sortBy = view_.sortChoice(); sortBy >= 0)
        sortMap(list_, static_cast<MapSortKey>(sortBy), host_.random);
    MapPageOptions options;
    options.layout = view_.docked() ? MapLayout::Docked : MapLayout::Grid;
    options.cols = view_.columns() > 0 ? view_.columns() : kDefaultColumns;
    options.fontSize = view_.fontSize() > 0 ? view_.fontSize() : kDefaultFontSize;
    options.windowWidthPx = view_.widthPixels();
    options.colourScale = true;
    options.refreshedAt = refreshedAt_;
    options.emptyHint = true;
    const std::string page = files::programPath(host_.folder, kMapPageFile);
    if (!files::writeTextLines(page, mapPageLines(list_, options))) return;  // the pane keeps what it shows
    WebHeat.navigate(page);
    WebHeat.setFocus();
}

void MarketMap::refresh() {
    // The fetches below let events run, so a Refresh click or the automatic timer could re-enter;
    // this flag turns them away.
    if (refreshing_) return;
    refreshing_ = true;
    stopRequested_ = false;
    view_.setCaption(kRefreshingCaption);
    view_.setRefreshEnabled(false);
    view_.setBusyPointer(true);
    // In watch mode refreshing_ stays true until documentComplete sees the page come back, and
    // finishRefresh is not called here.
    if (watchMode_) {
        WebHeat.navigate(watchUrl_);  // the page's completion ends the refresh
        return;
    }

    // The quotes go into a copy: the map shown may be sorted again, or
    // replaced by another map, while events run during the fetches.
    const unsigned load = loads_;
    MapList fresh = list_;
    // Symbols that get no answer end as kNoQuote, not as an old value.
    clearQuotes(fresh);
    // The index positions stay valid because fresh is never resized.
    const SymbolIndex index = indexSymbols(fresh);
    bool answered = false;
    for (const QuoteBatch& batch : quoteBatches(fresh)) {
        // A batch whose indices hold only empty symbols asks nothing.
        if (batch.text.empty()) continue;
        view_.setCaption(kRefreshingCaption + batch.text);
        const FetchOutcome reply =
            fetchWithRetries(host_.fetcher, host_.events, quoteBatchUrl(host_.quoteListTemplate(), fresh, batch),
                             BusyPolicy::WaitUntilIdle);
        // This is checked after every fetch: a close request or a Load Map made while events ran
        // abandons the copy.
        if (stopRequested_ || loads_ != load) break;
        // An empty reply stops the remaining batches, but quotes already applied to fresh are
        // still kept below.
        if (reply.text.empty()) {
            host_.dialogs.message(kNoQuotesWarning, MessageIcon::Warning);
            break;
        }
        applyQuoteAnswer(fresh, index, reply.text);
        answered = true;
    }
    if (!stopRequested_ && loads_ == load) {
        list_ = std::move(fresh);
        // The time moves only when some batch answered. For example, if the first batch's reply is
        // empty, the earlier time stays.
        if (answered) refreshedAt_ = clockText(host_.clock.localNow());
        if (!watchMode_) render();  // Browser Watch pressed meanwhile keeps its page
    }
    // Reached on every non-watch path, including a stop or a reload, so the button and pointer
    // always come back.
    finishRefresh();
}

void MarketMap::finishRefresh() {
    refreshing_ = false;
    view_.setCaption(kFilledMapCaption);
    view_.setRefreshEnabled(true);
    view_.setBusyPointer(false);
}

// Ends after at most 1500 steps of 20 ms, on a stop request, or once readyState reports 4.
void MarketMap::waitUntilComplete() {
    for (int i = 0; i < kWaitSteps && !stopRequested_ && WebHeat.readyState() != 4; ++i)
        host_.events.waitForEvents(kWaitStepMs);
}

void MarketMap::browserWatch() {
    // Set before navigating, so render calls from layout or option changes leave the watched page
    // in place.
    watchMode_ = true;
    stopRequested_ = false;
    WebHeat.navigate(kWatchLoadingPage);
    waitUntilComplete();
    // A close during the first wait skips loading the watched page.
    if (stopRequested_) return;
    // The address is kept so that a refresh in watch mode reloads this same page.
    watchUrl_ = host_.watchedPageUrl();
    WebHeat.navigate(watchUrl_);
    waitUntilComplete();
}

void MarketMap::switchLayout() {
    // docked() is read from the current layout, so each call flips between docked and full.
    view_.applyLayout(!view_.docked());
    if (!watchMode_) render();
}

void MarketMap::optionsChanged() {
    if (!watchMode_) render();
}

bool MarketMap::symbolClick(const DomEvent& event, bool contextMenu) {
    // In the full layout while watching, clicks belong to the watched page, which handles them
    // itself.
    if (!view_.docked() && watchMode_) return true;
    const DomElement* anchor = anchorOf(event);
    // False when no link was hit, so the page does not act on the click either.
    if (!anchor) return false;
    const std::string inner = text::trim(anchor->innerText);
    if (inner.empty()) return false;
    const std::string cells = htmlToCommaText(inner, "", "", "", CommaTextMode::AllText).value_or("");
    // The link text is converted to comma text, then its commas are removed and it is trimmed
    // before it becomes the symbol box text.
    host_.setSymbolBoxText(text::trim(text::replaceAll(cells, ",", "")));
    if (contextMenu) {
        // Without a link menu nothing is chosen, and the layout stays.
        const std::string chosen = host_.linkMenu ? host_.linkMenu(host_.symbolBoxText()) : std::string();
        // A choice made from the menu in the full layout switches to the docked layout.
        if (!chosen.empty() && !view_.docked()) switchLayout();
    } else {
        // A plain click in the full layout docks first, then the symbol is processed.
        if (!view_.docked()) switchLayout();
        host_.processSymbol(host_.symbolBoxText());
    }
    // False keeps the link from navigating the map's own pane.
    return false;
}

void MarketMap::statusTextChange(const std::string& text) {
    if (host_.setStatusText) host_.setStatusText(text);
}

bool MarketMap::newWindow(const std::string&) { return false; }

void MarketMap::documentComplete(const std::string& url) {
    // The blank start page from open() must not restore the caption or the buttons.
    if (url == "about:blank") return;
    // Hooks are set on each completed page, so clicks in every new document reach documentEvent.
    WebHeat.setDocumentHooks(true);
    if (watchMode_ && refreshing_) refreshing_ = false;  // the watched page came back
    if (refreshing_) return;                             // a refresh still runs: it restores the window
    view_.setCaption(kFilledMapCaption);
    view_.setRefreshEnabled(true);
    view_.setBusyPointer(false);
}

bool MarketMap::documentEvent(const DomEvent& event) {
    if (event.type == "click") return symbolClick(event, false);
    if (event.type == "contextmenu") return symbolClick(event, true);
    // Events other than clicks and context menus are left to the page.
    return true;
}

}  // namespace tavrix
