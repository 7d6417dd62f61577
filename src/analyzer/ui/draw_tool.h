#pragma once
// The chart analyzer as a tool window of the main window: its toolbar command
// has the current pane saved as "SCREEN.bmp" first and opens the window
// non-modal; the Signal Chart dialog's "Edit Saved Chart" opens it on the
// "Signal" folder. The window is made when opened and deleted when closed.
#include <QPointer>
#include <string>

#include "analyzer/ui/frm_draw.h"
#include "platform/tool_window.h"

namespace tavrix {

inline constexpr const char* kChartAnalyzerCommand = "ChartAnalyzer";

class DrawTool final : public ToolWindow {
public:
    DrawTool(DrawServices services, QWidget* owner = nullptr) : services_(std::move(services)), owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void open() override {
        if (!window_) {
            window_ = new frmDraw(services_, owner_);
            window_->openWindow();
        }
        if (window_->isMinimized()) window_->showNormal();
        window_->show();
        bringToFront();
    }
    bool isOpen() const override { return window_ && window_->isVisible(); }
    void bringToFront() override {
        if (!window_) return;
        window_->raise();
        window_->activateWindow();
    }
    void putAway() override {
        if (window_) window_->showMinimized();
    }
    void close() override {
        if (window_) window_->close();
    }
    ToolNeeds needs() const override {
        ToolNeeds n;
        n.paneCapture = true;
        return n;
    }

    // "Edit Saved Chart": the window over the given owner, on the saved chart's folder.
    void editSavedChart(const std::string& fileName, QWidget* owner) {
        if (!window_) {
            window_ = new frmDraw(services_, owner ? owner : owner_.data());
            window_->openWindow();
        }
        window_->showSignalChart(fileName);
        if (window_->isMinimized()) window_->showNormal();
        window_->show();
        bringToFront();
    }
    frmDraw* window() const { return window_; }

private:
    DrawServices services_;
    QPointer<QWidget> owner_;
    QPointer<frmDraw> window_;
};

}  // namespace tavrix
