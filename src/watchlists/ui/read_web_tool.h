#pragma once
// ReadWeb as a tool window of the main window: "ReadSymbol" opens it without
// a target, a system-list refresh opens it aimed at that list, and while it is
// open a right-clicked page link is handed to it.
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/qt_dialogs.h"
#include "platform/tool_window.h"
#include "watchlists/read_web.h"
#include "watchlists/ui/frm_save2.h"

namespace tavrix {

inline constexpr const char* kReadWebCommand = "ReadSymbol";

class ReadWebTool final : public ToolWindow, public ReadWebWindow {
public:
    // dialogs: the window's message boxes (its own when none are given).
    ReadWebTool(std::function<WatchTree&()> tree, std::string folder, ReadWebSources sources, QWidget* owner = nullptr,
                Dialogs* dialogs = nullptr);
    ~ReadWebTool() override;
    void setOwner(QWidget* owner) { owner_ = owner; }

    void open() override { openFor(nullptr); }
    void openFor(TreeItem* target) override;
    bool isOpen() const override;
    void bringToFront() override;
    void putAway() override {}  // stays beside the page it reads
    void close() override;
    ToolNeeds needs() const override {
        ToolNeeds n;
        n.pageShown = true;
        return n;
    }
    bool takesPageLinks() const override { return isOpen(); }
    void pageLink(const DomLink& link) override;

    // The window while it exists (for tests).
    frmSave2* window() const { return window_; }

private:
    void showWindow();

    std::function<WatchTree&()> tree_;
    std::string folder_;
    ReadWebSources sources_;
    QWidget* owner_ = nullptr;
    QtDialogs ownDialogs_;
    Dialogs* dialogs_ = nullptr;
    QPointer<frmSave2> window_;
};

}  // namespace tavrix
