#include "marketmap/ui/market_map_tool.h"

#include "browser/ui/frm_main.h"

namespace tavrix {

MarketMapTool::MarketMapTool(frmMain& main, SettingsStore& settings, Dialogs& dialogs, const Clock& clock)
    : main_(main), settings_(settings), dialogs_(dialogs), clock_(clock) {}

MarketMapServices MarketMapTool::services() {
    ResearchBrowser& hub = main_.browser();
    BrowserServices& b = hub.services();
    frmMain* main = &main_;
    MarketMapHost host{b.fetcher,
                       b.events,
                       dialogs_,
                       b.random,
                       clock_,
                       b.folder,
                       [&hub] { return hub.remote().values.YRT; },
                       [&hub] { return hub.currentPane().locationURL(); },
                       [main] { return main->symbolBoxText(); },
                       [main](const std::string& t) { main->setSymbolBoxText(t); },
                       [&hub](const std::string& symbol) { hub.symbols().processSymbol(symbol); },
                       [&hub](const std::string& symbol) {
                           LinkMenus* menus = hub.linkMenus();
                           return menus ? menus->showMarketMapMenu(symbol) : std::string();
                       },
                       [main](const std::string& t) { main->setStatusText(t); },
                       [main] { main->setAutoHide(false); }};
    return MarketMapServices{std::move(host), settings_,
                             [main] {
                                 const MainWindowLayout& l = main->layoutState();
                                 const QRect g = main->geometry();
                                 MainWindowFrame f;
                                 f.window = {main->toTwips(g.left()), main->toTwips(g.top()), main->toTwips(g.width()),
                                             main->toTwips(g.height())};
                                 f.toolbarButtonWidth = l.m.U;
                                 f.toolbarButtonHeight = l.m.V;
                                 f.toolbarHeight = l.m.toolbarHeight;
                                 f.statusBarHeight = l.m.statusBarHeight;
                                 f.treeWidth = l.tree.width;
                                 f.treeRight = l.treeShown ? l.tree.left + l.tree.width : 0;
                                 return f;
                             },
                             main_.twipsPerPixel()};
}

void MarketMapTool::open() {
    if (isOpen()) return bringToFront();
    window_ = new frmMarketMap(services(), &main_);
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->show();
    window_->load();
    window_->raise();
    window_->activateWindow();
}

void MarketMapTool::bringToFront() {
    if (!isOpen()) return;
    if (window_->isMinimized()) window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void MarketMapTool::putAway() {
    if (isOpen() && !window_->isDocked()) window_->showMinimized();
}

void MarketMapTool::treeWidthChanged(int treeWidth) {
    if (isOpen()) window_->followTree(treeWidth);
}

void MarketMapTool::close() {
    if (window_) window_->close();
}

}  // namespace tavrix
