#pragma once
// The market map as a tool window of the main window: its toolbar command
// opens it (restored when minimised); activating the main window minimises it
// unless it is docked beside the tree.
#include <QPointer>

#include "browser/ui/tool_host.h"
#include "marketmap/ui/frm_market_map.h"
#include "platform/tool_window.h"

namespace tavrix {

inline constexpr const char* kMktMapCommand = "MktMap";

class Clock;
class Dialogs;

class MarketMapTool final : public ToolWindow {
public:
    // The map works with the main window's page loader, event pump, random
    // numbers, settings, symbol box, current pane, link menus and status bar.
    MarketMapTool(ToolHost& host, Dialogs& dialogs, const Clock& clock);

    void open() override;
    bool isOpen() const override { return window_ && window_->isVisible(); }
    void bringToFront() override;
    void putAway() override;
    void close() override;
    void treeWidthChanged(int treeWidth) override;

    frmMarketMap* window() const { return window_; }

private:
    MarketMapServices services();

    ToolHost& host_;
    Dialogs& dialogs_;
    const Clock& clock_;
    QPointer<frmMarketMap> window_;
};

}  // namespace tavrix
