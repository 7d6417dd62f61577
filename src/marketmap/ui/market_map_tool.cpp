/*
 * Wraps the market map form as a tool window of the main window. services() gathers what the map
 * needs from the host into one bundle, mostly as lambdas, so the map reads the host's state at the
 * time it asks rather than when the window was made. open() builds a new form each time none is
 * showing, and the form deletes itself when closed. window_ is a QPointer, so it reads null once
 * the form is gone, and every other method checks it before use.
 */
#include "marketmap/ui/market_map_tool.h"

#include "browser/main_layout.h"
#include "config/remote_config.h"

namespace tavrix {

MarketMapTool::MarketMapTool(ToolHost& host, Dialogs& dialogs, const Clock& clock)
    : host_(host), dialogs_(dialogs), clock_(clock) {}

// The lambdas hold the host's address and not copies of its values, so the host must outlive any
// form built from these services.
MarketMapServices MarketMapTool::services() {
    ToolHost* host = &host_;
    MarketMapHost map{host->pageFetcher(),
                      host->eventPump(),
                      dialogs_,
                      host->random(),
                      clock_,
                      host->programFolder(),
                      [host] { return host->remoteValues().YRT; },
                      [host] { return host->currentAddress(); },
                      [host] { return host->symbolBoxText(); },
                      [host](const std::string& t) { host->setSymbolBoxText(t); },
                      [host](const std::string& symbol) { host->openSymbol(symbol); },
                      [host](const std::string& symbol) { return host->marketMapMenu(symbol); },
                      [host](const std::string& t) { host->setStatusText(t); },
                      [host] { host->setAutoHide(false); }};
    return MarketMapServices{std::move(map), host->settings(),
                             [host] {
        const MainWindowLayout& l = host->layoutState();
        const Rect w = host->windowRect();
        MainWindowFrame f;
        f.window = {w.left, w.top, w.width, w.height};
        f.toolbarButtonWidth = l.m.U;
        f.toolbarButtonHeight = l.m.V;
        f.toolbarHeight = l.m.toolbarHeight;
        f.statusBarHeight = l.m.statusBarHeight;
        f.treeWidth = l.tree.width;
        // A hidden tree gives 0; a tree at left 10 and width 200 gives 210.
        f.treeRight = l.treeShown ? l.tree.left + l.tree.width : 0;
        return f;
                             },
                             host->twipsPerPixel()};
}

void MarketMapTool::open() {
    // Opening an open map brings the existing window forward instead of making a second form.
    if (isOpen()) return bringToFront();
    window_ = new frmMarketMap(services(), host_.dialogParent());
    // Qt deletes the form when it closes, and window_ then turns null, which isOpen() and close()
    // depend on.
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
    // A docked map stays where it is beside the tree.
    if (isOpen() && !window_->isDocked()) window_->showMinimized();
}

void MarketMapTool::treeWidthChanged(int treeWidth) {
    if (isOpen()) window_->followTree(treeWidth);
}

void MarketMapTool::close() {
    // This checks only that the form exists, not that it is visible, so a hidden form is closed
    // too.
    if (window_) window_->close();
}

}  // namespace tavrix
