#pragma once
// The historical quote window as a tool window of the main window: its toolbar
// command opens it (or brings it forward), and a right-click in the watchlist
// tree brings it forward while it is open.
#include <QPointer>
#include <functional>
#include <memory>

#include "histqt/ui/frm_hist_qt.h"
#include "platform/tool_window.h"

namespace tavrix {

inline constexpr const char* kHistQtCommand = "HistQT";

class HistQtTool final : public ToolWindow {
public:
    // Makes the window's services each time it opens (the window keeps them while open).
    explicit HistQtTool(std::function<HistQtServices()> services) : services_(std::move(services)) {}

    void open() override {
        if (isOpen()) return bringToFront();
        window_ = new frmHistQT(services_());
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    // A closed window is deleted a moment later; it counts as closed at once.
    bool isOpen() const override { return window_ && window_->isVisible(); }
    void bringToFront() override {
        if (!isOpen()) return;
        if (window_->isMinimized()) window_->showNormal();
        window_->show();
        window_->raise();
        window_->activateWindow();
        // Activation adds the tree's symbols; a platform that does not activate still gets them.
        window_->addTreeSymbols();
    }
    void putAway() override {
        if (window_ && !window_->downloading()) window_->showMinimized();
    }
    void close() override {
        if (isOpen()) window_->close();
    }
    bool forwardOnTreeRightClick() const override { return true; }

    frmHistQT* window() const { return window_; }

private:
    std::function<HistQtServices()> services_;
    QPointer<frmHistQT> window_;
};

}  // namespace tavrix
