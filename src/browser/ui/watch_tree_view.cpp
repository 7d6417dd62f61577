/*
 * Mirrors a WatchTree of TreeItem pointers in a one-column checkable QTreeWidget and turns widget
 * events into signals that carry the model item. Each widget item stores its TreeItem's address in
 * a data role. itemOf reads that address back, and widgetItemOf searches for it. showTree updates
 * items in place when the pre-order sequence of model items matches the widget's, and otherwise
 * rebuilds every item while keeping the scroll position. The showing_ flag silences nodeCheck
 * while showTree sets check states, and expanding or collapsing an item writes straight back into
 * the model.
 */
#include "browser/ui/watch_tree_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>

namespace tavrix {

namespace {
// The role under which each widget item keeps its TreeItem address as a quintptr.
constexpr int kItemRole = Qt::UserRole + 1;
}  // namespace

WatchTreeView::WatchTreeView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setColumnCount(1);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // itemChanged also fires for text changes; comparing against model->checked emits only real
    // check changes, not the echo of the model's own state.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (showing_) return;
        TreeItem* model = itemOf(item);
        const bool checked = item->checkState(0) == Qt::Checked;
        if (model && model->checked != checked) emit nodeCheck(model, checked);
    });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { emit nodeClick(itemOf(item)); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { emit nodeDoubleClick(); });
    // Expansion is written into the model so that a later rebuild in showTree restores it.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (TreeItem* model = itemOf(item)) model->expanded = true;
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (TreeItem* model = itemOf(item)) model->expanded = false;
    });
}

TreeItem* WatchTreeView::itemOf(const QTreeWidgetItem* item) const {
    // Null for a null item; otherwise the address addItems stored, which is meaningful only while
    // that TreeItem still exists.
    return item ? reinterpret_cast<TreeItem*>(item->data(0, kItemRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* WatchTreeView::widgetItemOf(const TreeItem* model) const {
    // A linear walk over every item, collapsed children included; null when the model item is not
    // shown.
    for (QTreeWidgetItemIterator it(const_cast<WatchTreeView*>(this)); *it; ++it)
        if (itemOf(*it) == model) return *it;
    return nullptr;
}

void WatchTreeView::addItems(QTreeWidgetItem* parent, const std::vector<TreeItem*>& items, const TreeItem* selected) {
    for (TreeItem* model : items) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(model->text));
        item->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(model)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, model->checked ? Qt::Checked : Qt::Unchecked);
        // Children are added before setExpanded, so expansion is applied to an item that already
        // has its children.
        addItems(item, model->children, selected);
        item->setExpanded(model->expanded);
        if (model == selected) setCurrentItem(item);
    }
}

namespace {

// Parent first, then its children, depth first: the same order in which QTreeWidgetItemIterator
// visits the widget items, which the comparison in showTree relies on.
void preOrder(const std::vector<TreeItem*>& items, std::vector<const TreeItem*>& out) {
    for (const TreeItem* item : items) {
        out.push_back(item);
        preOrder(item->children, out);
    }
}

}  // namespace

void WatchTreeView::showTree(const WatchTree& tree) {
    // Set so that the setCheckState calls below do not emit nodeCheck back to the events handler.
    showing_ = true;
    std::vector<const TreeItem*> wanted;
    preOrder(tree.roots(), wanted);
    std::vector<QTreeWidgetItem*> shown;
    for (QTreeWidgetItemIterator it(this); *it; ++it) shown.push_back(*it);
    bool same = wanted.size() == shown.size();
    // Example: roots A (with child B) and C give wanted A, B, C. If the widget shows A, B, C, the
    // in-place path runs; an added, removed or reordered item leads to a rebuild.
    for (std::size_t i = 0; same && i < shown.size(); ++i) same = itemOf(shown[i]) == wanted[i];
    if (same) {
        // Same items: marks, texts and expansion are brought up to date in place, so
        // an item whose own signal led here is not deleted under it.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const TreeItem* model = wanted[i];
            if (shown[i]->text(0).toStdString() != model->text)
                shown[i]->setText(0, QString::fromStdString(model->text));
            const Qt::CheckState state = model->checked ? Qt::Checked : Qt::Unchecked;
            if (shown[i]->checkState(0) != state) shown[i]->setCheckState(0, state);
            if (shown[i]->isExpanded() != model->expanded) shown[i]->setExpanded(model->expanded);
        }
        // The current item always follows the model; no selection clears it.
        setCurrentItem(tree.selected() ? widgetItemOf(tree.selected()) : nullptr);
    } else {
        // Saved before clear and restored after the rebuild, so the list keeps its scroll
        // position.
        const int scroll = verticalScrollBar()->value();
        clear();
        addItems(nullptr, tree.roots(), tree.selected());
        // addItems sets the current item only when it meets the selected one; with no selection it
        // is cleared here.
        if (!tree.selected()) setCurrentItem(nullptr);
        verticalScrollBar()->setValue(scroll);
    }
    showing_ = false;
}

void WatchTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, so its own click and selection handling is done before these
    // signals go out.
    QTreeWidget::mouseReleaseEvent(event);
    // A right-click acts on the item under the pointer, as it highlights it:
    // it becomes the selected item before the menu opens.
    if (event->button() == Qt::RightButton)
        if (QTreeWidgetItem* under = itemAt(event->position().toPoint())) emit nodeClick(itemOf(under));
    // Sent for every button, and after nodeClick on a right-click.
    emit treeMouseUp(event->button() == Qt::RightButton);
}

void WatchTreeView::mouseMoveEvent(QMouseEvent* event) {
    // Clears any cursor left on the viewport, unless the application has an override cursor in
    // place.
    if (!QApplication::overrideCursor()) viewport()->unsetCursor();
    QTreeWidget::mouseMoveEvent(event);
}

}  // namespace tavrix
