/*
 * Builds the tree view and its toggle button as children of the client widget and forwards the
 * view's four signals to the TreeEvents handler, so callers never connect to the view directly.
 * The other methods only show, hide, caption or place that one view.
 */
#include "browser/ui/watch_tree_panel.h"

#include "browser/tree_events.h"
#include "browser/ui/watch_tree_view.h"

namespace tavrix {

WatchTreePanel::WatchTreePanel(QWidget* client, TreeEvents& events) : QObject(client) {
    view_ = new WatchTreeView(client);
    toggle_ = new QPushButton(QStringLiteral(">"), client);
    toggle_->setObjectName(QStringLiteral("cmdMove"));
    // The lambdas capture events by reference, so that TreeEvents object must outlive this panel;
    // using this panel as the context object drops the connections once it is destroyed.
    connect(view_, &WatchTreeView::nodeClick, this, [&events](TreeItem* item) { events.nodeClick(item); });
    connect(view_, &WatchTreeView::nodeCheck, this,
            [&events](TreeItem* item, bool checked) { events.nodeCheckChanged(item, checked); });
    connect(view_, &WatchTreeView::nodeDoubleClick, this, [&events] { events.treeDoubleClick(); });
    connect(view_, &WatchTreeView::treeMouseUp, this, [&events](bool right) { events.treeMouseUp(right); });
}

void WatchTreePanel::showTree(const WatchTree& tree) { view_->showTree(tree); }

void WatchTreePanel::setShown(bool shown) {
    view_->setVisible(shown);
    toggle_->setText(shown ? QStringLiteral(">") : QStringLiteral("<"));
}

// The floating tree is the same view moved to the given rectangle and raised above its siblings;
// setShown changes only visibility, not this geometry.
void WatchTreePanel::showFloating(const QRect& at) {
    view_->setGeometry(at);
    view_->show();
    view_->raise();
}

void WatchTreePanel::hideFloating() { view_->hide(); }

}  // namespace tavrix
