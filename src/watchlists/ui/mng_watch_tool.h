#pragma once
// The watchlist operations dialog as a tool window of the main window: its
// toolbar command runs it modal over the tree, which is shown again after.
#include <functional>
#include <string>

#include "platform/qt/modal_tool.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/tool_window.h"
#include "watchlists/ui/frm_mng_watch.h"

namespace tavrix {

inline constexpr const char* kMngWatchCommand = "MngWatchList";

class MngWatchTool final : public ModalTool<frmMngWatch> {
public:
    MngWatchTool(std::function<WatchTree&()> tree, std::string folder, QWidget* owner = nullptr)
        : tree_(std::move(tree)), folder_(std::move(folder)), owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void open() override {
        if (dialog_) return bringToFront();
        QtDialogs dialogs;
        frmMngWatch dialog(tree_(), dialogs, folder_, owner_);
        dialogs.setParent(&dialog);
        runModal(dialog);
    }
    ToolNeeds needs() const override {
        ToolNeeds n;
        n.refreshesTree = true;
        return n;
    }

private:
    std::function<WatchTree&()> tree_;
    std::string folder_;
    QWidget* owner_ = nullptr;
};

}  // namespace tavrix
