#pragma once
// TreeView1: the watchlist tree with check boxes, showing a WatchTree.
#include <QTreeWidget>

#include "watchlists/watch_tree.h"

namespace tavrix {

class WatchTreeView final : public QTreeWidget {
    Q_OBJECT
public:
    explicit WatchTreeView(QWidget* parent = nullptr);

    // Shows the model again: items, check marks, expansion and the selected item.
    void showTree(const WatchTree& tree);
    TreeItem* itemOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* widgetItemOf(const TreeItem* item) const;

signals:
    void nodeClick(TreeItem* item);
    void nodeCheck(TreeItem* item, bool checked);
    void nodeDoubleClick();
    void treeMouseUp(bool rightButton);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void addItems(QTreeWidgetItem* parent, const std::vector<TreeItem*>& items, const TreeItem* selected);
    bool showing_ = false;
};

}  // namespace tavrix
