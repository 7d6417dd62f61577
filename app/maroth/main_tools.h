#pragma once
// The main window's tool windows, each made over the window's ToolHost and
// registered under its toolbar command, and the services plugged into the
// window beside them (the link menus, the system watchlists).
#include "analyzer/ui/draw_tool.h"
#include "browser/ui/setup_tool.h"
#include "explore/ui/explore_tool.h"
#include "histqt/ui/hist_qt_tool.h"
#include "marketmap/ui/market_map_tool.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "strategy/ui/chart_option_tool.h"
#include "watchlists/ui/mng_watch_tool.h"
#include "watchlists/ui/read_web_tool.h"

namespace tavrix {

class frmMain;

// What the tool windows run on besides their host.
struct ToolServices {
    Dialogs& dialogs;  // the message boxes of the history window and the market map
    Shell& shell;
    EventPump& events;
    Strategy& strategy;  // the program's one strategy, which the Signal Chart dialog edits
};

class MainTools {
public:
    // Makes every tool window over the window's host and plugs in the link
    // menus and the system watchlists.
    MainTools(frmMain& window, ToolServices services);
    MainTools(const MainTools&) = delete;
    MainTools& operator=(const MainTools&) = delete;

    // Registers every tool under its command (before the window loads, so
    // their buttons show); the keys of tools no command took, in order.
    std::vector<std::string> registerAll(frmMain& window);

    ChartOptionTool& chartOption() { return chartOption_; }
    DrawTool& draw() { return draw_; }

private:
    HistQtServices histQtServices();
    DrawServices drawServices();
    ReadWebSources readWebSources();

    ToolHost& host_;
    ToolServices services_;
    SystemClock clock_;
    QtPageFetcher histFetcher_;  // the historical quote window's own fetcher
    QtClipboard clipboard_;
    QtDialogs linkMenuDialogs_;

    ChartOptionTool chartOption_;
    MngWatchTool mngWatch_;
    HistQtTool histQt_;
    MarketMapTool marketMap_;
    SetupTool setup_;
    DrawTool draw_;
    ReadWebTool readWeb_;
    ExploreTool explore_;
};

}  // namespace tavrix
