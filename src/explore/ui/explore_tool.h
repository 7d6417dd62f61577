#pragma once
// The Explore window as a tool window of the main window: its command opens
// it (or brings it forward); it loads through its own page fetcher, reads the
// watchlist tree and the Signal Chart dialog's strategy, and opens signal
// charts in the main window.
#include <QPointer>
#include <memory>
#include <string>

#include "browser/ui/tool_host.h"
#include "explore/ui/frm_explore.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "platform/settings_store.h"
#include "platform/tool_window.h"

namespace tavrix {

inline constexpr const char* kExploreCommand = "Explore";

class ExploreTool final : public ToolWindow {
public:
    // `strategy` is the program's one strategy, which the Signal Chart dialog edits.
    ExploreTool(ToolHost& host, Strategy& strategy);
    ~ExploreTool() override;

    void open() override;
    bool isOpen() const override { return window_ && window_->isVisible(); }
    void bringToFront() override;
    // A running exploration stays in view.
    void putAway() override;
    void close() override;

    frmExplore* window() const { return window_; }

private:
    ExploreServices services();

    ToolHost& host_;
    Strategy& strategy_;
    QtDialogs dialogs_;
    QtPageFetcher fetcher_;
    QtEventPump events_;
    SystemClock clock_;
    SystemRandom random_;
    QPointer<frmExplore> window_;
};

}  // namespace tavrix
