/*
 * Builds every tool window of the main window over the window's ToolHost, plugs the link menus and
 * the system watchlists into the window while constructing, then hands the tools to the window by
 * command in registerAll. The initialiser list relies on member order: host_, services_, clock_,
 * histFetcher_, clipboard_ and linkMenuDialogs_ are declared before the tools, so drawServices and
 * readWebSources can hand out references to them while the tools are being built. Several tools
 * get lambdas that call into host_, so they read the tree, settings or page links when they use
 * them, not at construction.
 */
#include "main_tools.h"

#include <array>
#include <utility>

#include "browser/ui/frm_main.h"
#include "watchlists/ui/frm_scan_watch.h"

namespace tavrix {

MainTools::MainTools(frmMain& window, ToolServices services)
    : host_(window.host()),
      services_(services),
      linkMenuDialogs_(host_.dialogParent()),
      mngWatch_([this]() -> WatchTree& { return host_.tree(); }, host_.programFolder(), host_.dialogParent()),
      histQt_([this] { return histQtServices(); }),
      marketMap_(host_, services.dialogs, clock_),
      setup_(host_),
      draw_(drawServices(), host_.dialogParent()),
      readWeb_([this]() -> WatchTree& { return host_.tree(); }, host_.programFolder(), readWebSources(),
               host_.dialogParent()),
      explore_(host_, services.strategy) {
    // Both attachments are made inside the constructor, so they are already in place by the time a
    // caller can run registerAll.
    window.attachLinkMenus(linkMenuDialogs_);
    window.attachSystemWatchlists(readWeb_, clock_, [this](const std::vector<std::string>& rows) {
        return frmScanWatch::choose(rows, host_.dialogParent());
    });
}

std::vector<std::string> MainTools::registerAll(frmMain& window) {
    // The order of this table is the order of keys in the returned list. chartOption_ is not in
    // the initialiser list, so it is default-built; it gets its dialog later through setDialog.
    const std::array<std::pair<const char*, ToolWindow*>, 8> rows{{
        {kChartOptionCommand, &chartOption_},
        {kMngWatchCommand, &mngWatch_},
        {kHistQtCommand, &histQt_},
        {kMktMapCommand, &marketMap_},
        {kSetupCommand, &setup_},
        {kChartAnalyzerCommand, &draw_},
        {kReadWebCommand, &readWeb_},
        {kExploreCommand, &explore_},
    }};
    std::vector<std::string> refused;
    for (const auto& [key, tool] : rows)
        if (!window.registerTool(key, *tool)) refused.emplace_back(key);
    return refused;
}

// histQt_ calls this through the lambda given in the constructor. The remote values and the
// selected tree item go in as callbacks, so the history window reads them when it uses them.
HistQtServices MainTools::histQtServices() {
    return HistQtServices{host_.settings(),
                          services_.dialogs,
                          services_.shell,
                          histFetcher_,
                          services_.events,
                          clock_,
                          [this]() -> const RemoteConfig& { return host_.remoteValues(); },
                          [this] { return host_.selectedTreeItem(); },
                          host_.programFolder(),
                          host_.dialogParent()};
}

// Called once, while draw_ is being constructed. The last two callbacks let the analyzer turn off
// the host's auto-hide and bring the main window forward.
DrawServices MainTools::drawServices() {
    return DrawServices{host_.settings(),
                        clipboard_,
                        services_.shell,
                        services_.events,
                        host_.programFolder(),
                        [this] { host_.setAutoHide(false); },
                        [this] { host_.showMainWindow(); }};
}

// The clicked link, the page links and the tree refresh all go through host_ on each call, so the
// web reader sees the page shown at that moment.
ReadWebSources MainTools::readWebSources() {
    return ReadWebSources{[this] { return host_.clickedLink(); }, [this] { return host_.currentPageLinks(); },
                          [this] { host_.refreshTree(); }};
}

}  // namespace tavrix
