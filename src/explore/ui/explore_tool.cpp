/*
 * Owns the Explore window for the main window. The window is built on the first open, with
 * services that call back into the host and the program's shared strategy. Later opens show the
 * same window again with its lists refreshed, and the tool deletes it when it is destroyed.
 */
#include "explore/ui/explore_tool.h"

#include "explore/ui/optimise_page.h"
#include "strategy/strategy_store.h"

namespace tavrix {

ExploreTool::ExploreTool(ToolHost& host, Strategy& strategy) : host_(host), strategy_(strategy) {
    fetcher_.setTimeout(10);
}

// window_ is a QPointer, so data() is null once the window has been destroyed elsewhere, and
// deleting null does nothing.
ExploreTool::~ExploreTool() { delete window_.data(); }

ExploreServices ExploreTool::services() {
    return ExploreServices{
        host_.tree(),
        host_.programFolder(),
        dialogs_,
        [this] { return strategy_; },
        explore::chartSeriesLoader(fetcher_, events_, clock_, random_,
                                   [this]() -> const RemoteConfig& { return host_.remoteValues(); }),
        [this](const std::string& symbol, const Strategy& strategy) {
        // A strategy file's strategy becomes the program's strategy only when the user agrees.
        if (!(strategy == strategy_)) {
            // Declining leaves both the program's strategy and the chart untouched.
            if (!static_cast<Dialogs&>(dialogs_).question(
                    "Chart " + symbol +
                    " with the strategy chosen in the Explore window? It replaces the strategy of the Signal "
                    "Chart dialog."))
                return;
            strategy_ = strategy;
            // The replaced strategy is stored in the host's settings as well as in the shared
            // object.
            saveStrategy(host_.settings(), strategy_);
        }
        host_.chartSymbol(symbol);
        },
        [this] { host_.refreshTree(); },
        };
}

void ExploreTool::open() {
    if (isOpen()) return bringToFront();
    if (!window_) {
        window_ = new frmExplore(services());
        dialogs_.setParent(window_);
    } else {
        // Reopening a hidden window reloads its watchlist and target choices, which the tree may
        // have changed in the meantime.
        window_->refreshLists();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ExploreTool::bringToFront() {
    if (!isOpen()) return;
    if (window_->isMinimized()) window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void ExploreTool::putAway() {
    if (window_ && isOpen() && !window_->running() && !window_->optimise->running()) window_->showMinimized();
}

void ExploreTool::close() {
    if (window_) window_->close();
}

}  // namespace tavrix
