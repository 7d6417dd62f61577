#include "watchlists/ui/read_web_tool.h"

namespace tavrix {

ReadWebTool::ReadWebTool(std::function<WatchTree&()> tree, std::string folder, ReadWebSources sources, QWidget* owner,
                         Dialogs* dialogs)
    : tree_(std::move(tree)),
      folder_(std::move(folder)),
      sources_(std::move(sources)),
      owner_(owner),
      dialogs_(dialogs ? dialogs : &ownDialogs_) {}

ReadWebTool::~ReadWebTool() { delete window_.data(); }

void ReadWebTool::openFor(TreeItem* target) {
    if (!window_) {
        window_ = new frmSave2(tree_(), *dialogs_, folder_, sources_, owner_);
        ownDialogs_.setParent(window_);
        // Beside the watchlist tree, at the height of the pages, so the tree
        // stays in view (the screen clamp moves it back if it would stick out).
        if (owner_) {
            const auto* tree = owner_->findChild<QWidget*>(QStringLiteral("TreeView1"));
            const int x = tree && tree->isVisible() ? tree->mapTo(owner_, QPoint(tree->width(), 0)).x() + 8 : 40;
            window_->move(owner_->mapToGlobal(QPoint(x, 60)));
        }
    }
    window_->prepare(target);
    showWindow();
    window_->activate();
}

bool ReadWebTool::isOpen() const { return window_ && window_->isVisible(); }

void ReadWebTool::bringToFront() {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
}

void ReadWebTool::showWindow() {
    if (window_->isMinimized()) window_->showNormal();
    window_->show();
    bringToFront();
}

void ReadWebTool::pageLink(const DomLink&) {
    // The window reads the clicked link from the page hooks when it activates.
    if (!window_) return;
    showWindow();
    window_->activateSoon();
}

void ReadWebTool::close() {
    if (window_ && window_->isVisible()) window_->reject();
}

}  // namespace tavrix
