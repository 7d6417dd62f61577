#pragma once
// The watchlist tree's events: selection, check marks, double-click and the
// button release that puts a symbol into the symbol box or shows the menu.
namespace tavrix {

class HubContext;
struct TreeItem;

class TreeEvents {
public:
    explicit TreeEvents(HubContext& hub) : hub_(hub) {}

    void nodeClick(TreeItem* item);
    void nodeCheckChanged(TreeItem* item, bool checked);
    void treeDoubleClick();
    // A button release on the tree; the check-box click that came just before is not also a click.
    void treeMouseUp(bool rightButton);

private:
    HubContext& hub_;
    bool checkJustHandled_ = false;
};

}  // namespace tavrix
