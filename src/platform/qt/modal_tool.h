#pragma once
// A tool window that runs a dialog modal over the main window: what every such
// tool does while its dialog is up (open, bring forward, close), in one place.
#include <QPointer>

#include "platform/tool_window.h"

namespace tavrix {

template <typename Dialog>
class ModalTool : public ToolWindow {
public:
    bool isOpen() const override { return dialog_ != nullptr; }
    void bringToFront() override {
        if (!dialog_) return;
        dialog_->raise();
        dialog_->activateWindow();
    }
    void putAway() override {}  // modal: it stays over the main window
    void close() override {
        if (dialog_) dialog_->reject();
    }

protected:
    // Runs the dialog the tool built until it closes.
    void runModal(Dialog& dialog) {
        dialog_ = &dialog;
        dialog.exec();
        dialog_ = nullptr;
    }

    QPointer<Dialog> dialog_;
};

}  // namespace tavrix
