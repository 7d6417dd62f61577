// frmMain as the tool windows' host (ToolHost), and the link menus and system
// watchlists plugged into its hub.
#include "browser/ui/frm_main.h"
#include "browser/ui/link_menu_popup.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "watchlists/symbol_extraction.h"

namespace tavrix {

// Assigning the new service through make_unique destroys any service attached before. The browser,
// this window and the dialogs are passed in at that moment.
void frmMain::attachLinkMenus(Dialogs& dialogs) {
    linkMenus_ = std::make_unique<LinkMenuService>(*browser_, this, dialogs);
}

void frmMain::attachSystemWatchlists(ReadWebWindow& readWeb, const Clock& clock,
                                     SystemWatchlistService::ChooseScanLink choose) {
    // The choose callback is moved on, so the window keeps no copy of it.
    browser_->attachSystemWatchlists(readWeb, clock, std::move(choose));
}

PageFetcher& frmMain::pageFetcher() { return *fetcher_; }
EventPump& frmMain::eventPump() { return *events_; }
const RemoteConfig& frmMain::remoteValues() const { return browser_->remote().values; }
WatchTree& frmMain::tree() { return browser_->tree(); }
const TreeItem* frmMain::selectedTreeItem() const { return browser_->tree().selected(); }
void frmMain::openSymbol(const std::string& symbol) { browser_->symbols().processSymbol(symbol); }

void frmMain::chartSymbol(const std::string& symbol) {
    // Charting is skipped without notice when the browser has no signal charts.
    if (SignalCharts* charts = browser_->signalCharts()) charts->chart(symbol);
}

std::string frmMain::currentAddress() { return browser_->currentPane().locationURL(); }

std::vector<std::string> frmMain::currentPageLinks() {
    BrowserPane& pane = browser_->currentPane();
    return pageLinkList(pane.locationURL(), pane.document());
}

DomLink frmMain::clickedLink() const { return browser_->pageHooks().clickedLink(); }

std::string frmMain::marketMapMenu(const std::string& symbol) {
    LinkMenus* menus = browser_->linkMenus();
    // With no link menus attached, this returns an empty string, so callers must treat an empty
    // result as no choice.
    return menus ? menus->showMarketMapMenu(symbol) : std::string();
}

std::string frmMain::chooseSystemLink() {
    LinkMenus* menus = browser_->linkMenus();
    // Same rule as above: no link menus gives an empty string.
    return menus ? menus->chooseSystemLink() : std::string();
}

LinkTables& frmMain::linkTables() { return browser_->links(); }
FavoritePages& frmMain::favoritePages() { return browser_->favoritePages(); }
void frmMain::saveLinkTables() { browser_->saveLinkTables(); }

void frmMain::showMainWindow() {
    show();
    // raise after show brings an already visible window to the front as well as showing a hidden
    // one.
    raise();
}

Rect frmMain::windowRect() const {
    const QRect g = geometry();
    // Qt's geometry is in pixels and excludes the window frame; each edge and size is converted to
    // twips separately.
    return {toTwips(g.left()), toTwips(g.top()), toTwips(g.width()), toTwips(g.height())};
}

}  // namespace tavrix
