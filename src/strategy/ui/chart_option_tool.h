#pragma once
// The Signal Chart dialog as a tool window of the main window: its toolbar
// command selects the Signal Chart button of the Advanced Charting tab and
// shows the dialog, which stays loaded for the whole run.
#include "platform/tool_window.h"
#include "strategy/ui/frm_chart_option.h"

namespace tavrix {

inline constexpr const char* kChartOptionCommand = "SignalChart";

class ChartOptionTool final : public ToolWindow {
public:
    // The dialog is created after the main window has loaded.
    void setDialog(frmChartOption* dialog) { dialog_ = dialog; }

    void open() override {
        if (dialog_) dialog_->showDialog();
    }
    bool isOpen() const override { return dialog_ && dialog_->isVisible(); }
    void bringToFront() override {
        if (!dialog_) return;
        dialog_->raise();
        dialog_->activateWindow();
    }
    void putAway() override {
        if (dialog_) dialog_->hide();
    }
    void close() override { putAway(); }
    ToolNeeds needs() const override {
        ToolNeeds n;
        n.signalChartButton = true;
        return n;
    }

private:
    frmChartOption* dialog_ = nullptr;
};

}  // namespace tavrix
