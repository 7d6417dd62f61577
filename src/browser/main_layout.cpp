/*
 * Computes the main window's rectangles in twips from the measures the widgets supply: a tab's
 * quick-link row, the tree and tab strip with the tree shown or collapsed, and the splitter.
 * MainWindowLayout keeps every rectangle as state. Its layout calls read the current tab through
 * the pointer given to readCurrentTabFrom and re-lay only that tab's frame and row. The two layout
 * calls and resize stop early while minimised; resize records the new size first.
 */
#include "browser/main_layout.h"

#include <cmath>

namespace tavrix {

namespace {
// Rounds to the nearest twip in the current rounding mode, which takes halves to even by default.
int roundTwips(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

int quickLinkButtonWidth(double fontSize, std::string_view caption) {
    if (caption.empty()) return 0;
    // Example: font size 8 and caption "News" give 8 x 1.1 x (4 + 4) x 10 = 704 twips.
    return roundTwips(fontSize * 1.1 * (static_cast<double>(caption.size()) + 4) * 10);
}

int quickLinkButtonHeight(int symbolBoxHeight) { return roundTwips(1.1 * symbolBoxHeight); }

QuickLinkRow layoutQuickLinkRow(const Rect& frame, const std::array<int, kButtonsPerTab>& buttonWidths,
                                int buttonHeight, int addressBoxHeight, int U, int leading) {
    QuickLinkRow row;
    int left = 20 + leading;
    const int top = 10;
    for (std::size_t b = 0; b < row.buttons.size(); ++b) {
        row.buttons[b] = Rect{left, top, buttonWidths[b], buttonHeight};
        // A zero-width button adds nothing to left, so hidden buttons take no room.
        left += buttonWidths[b];
    }
    int r = row.buttons.back().right();
    // Example: frame 9000 wide, U 400, last button ending at 8500: r becomes 8200 and the address
    // box is 780 wide.
    if (r > frame.width - 2 * U) r = frame.width - 2 * U;
    // The box is in window coordinates, so it is shifted by the frame's origin. It is centred
    // against the buttons: buttons 330 high and a box 300 high put it 15 twips down.
    row.addressBox = Rect{frame.left + r, frame.top + top + (buttonHeight - addressBoxHeight) / 2, frame.width - r - 20,
                          addressBoxHeight};
    row.pane = Rect{10, top + buttonHeight + 20, frame.width - 20, frame.height - top - buttonHeight - 40};
    return row;
}

void MainWindowLayout::placeInitially() {
    symbolBox.left = 20;
    symbolBox.top = m.toolbarTop + m.toolbarHeight + 40;
    symbolBox.height = m.symbolBoxHeight;
    // Go and the toggle keep their lefts here; layoutWithTree places them beside the symbol box.
    go = Rect{go.left, symbolBox.top, m.goWidth, m.symbolBoxHeight};
    toggle = Rect{toggle.left, symbolBox.top, m.toggleWidth, m.symbolBoxHeight};
    tree.left = 20;
    tree.top = symbolBox.top + symbolBox.height + 20;
    // Uses tree.width as it stands at this call; layoutWithTree computes it again.
    tabStrip.left = tree.left + tree.width + 50;
    tabStrip.top = symbolBox.top;
}

void MainWindowLayout::layoutQuickLinkRow(int tab) {
    const auto t = static_cast<std::size_t>(tab);
    // Collapsed: room for the symbol box, Go and the toggle before the buttons.
    const int leading = treeShown ? 0 : symbolBox.width - 2 + go.width + toggle.width + 20;
    // tavrix:: is needed because this member's name hides the free function inside the class. The
    // -2 in leading matches collapse placing Go 2 twips over the symbol box's right edge.
    rows[t] = tavrix::layoutQuickLinkRow(frames[t], buttonWidths[t], quickLinkButtonHeight(m.symbolBoxHeight),
                                         m.addressBoxHeight, m.U, leading);
}

void MainWindowLayout::layoutWithTree(int width) {
    if (minimised) return;
    tree.width = width;
    // Example: tree 2000, Go 400 and toggle 300 give a symbol box 1260 wide.
    symbolBox.width = tree.width - go.width - toggle.width - 40;
    go.left = symbolBox.left + symbolBox.width;
    toggle.left = go.left + go.width;
    tabStrip.left = tree.left + tree.width + 50;
    tabStrip.width = innerWidth - tree.left - tree.width - 50;
    // Only the current tab's frame and row follow; other tabs keep their last layout until they
    // are laid out again.
    currentFrame().left = tabStrip.left + 20;
    currentFrame().width = tabStrip.width - 40;
    layoutQuickLinkRow(current());
}

void MainWindowLayout::layoutWithoutTree() {
    if (minimised) return;
    tabStrip.left = 0;
    tabStrip.width = innerWidth;
    currentFrame().left = 20;
    currentFrame().width = tabStrip.width - 40;
    layoutQuickLinkRow(current());
}

// Example: 12 toolbar buttons with U 400 give 4400 wide and 2200 high.
int MainWindowLayout::minimumWidth() const { return (m.toolbarButtons - 1) * m.U; }

void MainWindowLayout::resize(int width, int height) {
    innerWidth = width;
    innerHeight = height;
    if (minimised) return;
    killPopupLeft = (m.toolbarButtons - 1) * m.U;
    if (treeShown) {
        symbolBox.width = tree.width - go.width - toggle.width - 40;
        tree.height = innerHeight - m.toolbarHeight - m.statusBarHeight - symbolBox.height - 80;
        tabStrip.width = innerWidth - tree.left - tree.width - 130;
        tabStrip.height = symbolBox.height + tree.height + 60;
    } else {
        tabStrip.width = innerWidth;
        tabStrip.height = innerHeight - m.toolbarHeight - m.statusBarHeight - 20;
    }
    // All seven frames get the same rectangle below the symbol row; the layout call that follows
    // sets the current frame's left and width again.
    for (Rect& f : frames)
        f = Rect{tabStrip.left + 20, tabStrip.top + symbolBox.height + 40, tabStrip.width - 40,
                 tabStrip.height - symbolBox.height - 80};
    if (treeShown) layoutWithTree(tree.width);
    else layoutWithoutTree();
}

bool MainWindowLayout::splitterHot(int x) const {
    // Only with the tree shown, within 10 twips either side of the gap between the tree and the
    // tab strip.
    return treeShown && tree.left + tree.width - 10 < x && x < tabStrip.left + 10;
}

int MainWindowLayout::splitterDrag(int x) {
    int width = x;
    // Example: U 400 and inner width 12000: x 1000 becomes 1600 and x 11900 becomes 10400; the
    // tree then gets one twip less.
    if (width < 4 * m.U) width = 4 * m.U;
    if (width > innerWidth - 4 * m.U) width = innerWidth - 4 * m.U;
    layoutWithTree(width - 1);
    return width - 1;
}

void MainWindowLayout::collapse() {
    rememberedTreeWidth = tree.width;
    treeShown = false;
    // At least 6U, so the symbol box width derived next keeps room; floatingTree uses this width
    // too.
    if (tree.width < 6 * m.U) tree.width = 6 * m.U;
    symbolBox.width = tree.width - go.width - toggle.width - 40;
    // symbolBox.width has to be set before this call, because the row's leading space is computed
    // from it.
    layoutWithoutTree();
    const Rect& frame = currentFrame();
    const QuickLinkRow& row = rows[static_cast<std::size_t>(current())];
    // In the quick-link row, before its buttons; the page below stays uncovered.
    symbolBox.left = frame.left + 20;
    // The row's buttons start 20 + leading into the frame, so the symbol box, Go and the toggle
    // fill that leading gap on the buttons' line.
    symbolBox.top = frame.top + row.buttons[0].top;
    go.left = symbolBox.left + symbolBox.width - 2;
    go.top = symbolBox.top;
    toggle.left = go.left + go.width;
    toggle.top = symbolBox.top;
}

void MainWindowLayout::expand() {
    tree.width = rememberedTreeWidth;
    symbolBox.left = 60;
    symbolBox.top = m.toolbarTop + m.toolbarHeight + 40;
    go.top = symbolBox.top;
    toggle.top = symbolBox.top;
    tree.top = symbolBox.top + symbolBox.height + 20;
    tree.height = innerHeight - m.toolbarHeight - m.statusBarHeight - symbolBox.height - 80;
    // treeShown turns true before layoutWithTree so that the row is laid out with no leading
    // space.
    treeShown = true;
    layoutWithTree(tree.width);
}

Rect MainWindowLayout::floatingTree() const {
    const Rect& pane = rows[static_cast<std::size_t>(current())].pane;
    // Hangs below the symbol box, as wide as the tree and as tall as the pane less the symbol box.
    return Rect{symbolBox.left, symbolBox.top + symbolBox.height, tree.width, pane.height - symbolBox.height};
}

}  // namespace tavrix
