#pragma once
// The watchlist tree beside the tabs: TreeView1 showing the research
// browser's tree, its events handed to the tree's role, the toggle button
// cmdMove, and the floating tree shown under the symbol box while collapsed.
#include <QObject>
#include <QPushButton>

namespace tavrix {

class TreeEvents;
class WatchTree;
class WatchTreeView;

class WatchTreePanel final : public QObject {
    Q_OBJECT
public:
    WatchTreePanel(QWidget* client, TreeEvents& events);

    WatchTreeView* view() const { return view_; }
    QPushButton* toggleButton() const { return toggle_; }

    void showTree(const WatchTree& tree);
    // The toggle's caption: ">" collapses, "<" shows the tree again.
    void setShown(bool shown);
    // The floating tree while collapsed.
    void showFloating(const QRect& at);
    void hideFloating();

private:
    WatchTreeView* view_ = nullptr;
    QPushButton* toggle_ = nullptr;
};

}  // namespace tavrix
