#pragma once
// The main window's layout rules in twips: the quick-link row, the layouts
// with the tree shown and collapsed, resizing, the splitter and the floating
// tree. The window applies the rectangles to its widgets after each call.
#include <array>
#include <string_view>

#include "browser/twips.h"

namespace tavrix {

inline constexpr int kTabs = 7;
inline constexpr int kButtonsPerTab = 8;

// Width of a quick-link button for its caption: font size x 1.1 x (length + 4)
// x 10, or 0 for an empty caption (the button is hidden).
int quickLinkButtonWidth(double fontSize, std::string_view caption);
// 1.1 x the symbol box's height.
int quickLinkButtonHeight(int symbolBoxHeight);

struct QuickLinkRow {
    std::array<Rect, kButtonsPerTab> buttons;  // inside the frame
    Rect addressBox;                           // in the window
    Rect pane;                                 // inside the frame
};

// Buttons from (20, 10) left to right, hidden ones taking no room; the address
// box right of button 7 but no further than 2U from the frame's right edge;
// the pane below the row.
// With the tree collapsed the symbol row sits at the row's left: the buttons
// start `leading` twips further right.
QuickLinkRow layoutQuickLinkRow(const Rect& frame, const std::array<int, kButtonsPerTab>& buttonWidths,
                                int buttonHeight, int addressBoxHeight, int U, int leading = 0);

// The measures the widgets give the layout.
struct LayoutMetrics {
    int U = 0;  // toolbar button width
    int V = 0;  // toolbar button height
    int toolbarTop = 0;
    int toolbarHeight = 0;
    int statusBarHeight = 0;
    int symbolBoxHeight = 0;
    int goWidth = 0;
    int toggleWidth = 0;
    int addressBoxHeight = 0;
    int toolbarButtons = 0;  // buttons shown on the toolbar, with the place of the "Kill Popup" box
    int killPopupWidth = 0;  // the "Kill Popup" box
};

class MainWindowLayout {
public:
    LayoutMetrics m;
    int innerWidth = 0;
    int innerHeight = 0;
    bool minimised = false;

    Rect symbolBox, go, toggle, tree, tabStrip;
    std::array<Rect, kTabs> frames{};
    std::array<std::array<int, kButtonsPerTab>, kTabs> buttonWidths{};
    std::array<QuickLinkRow, kTabs> rows{};
    bool treeShown = true;
    int rememberedTreeWidth = 0;
    int killPopupLeft = 0;

    // The current tab (0-6) is kept by the research browser; the layout reads it there.
    void readCurrentTabFrom(const int* tab) { tab_ = tab; }
    int current() const { return tab_ ? *tab_ : 0; }
    Rect& currentFrame() { return frames[static_cast<std::size_t>(current())]; }
    const Rect& currentPane() const { return rows[static_cast<std::size_t>(current())].pane; }

    // Symbol box, Go, toggle, tree and tab strip where the window's load puts them.
    void placeInitially();
    // The tree width at start: 5 toolbar button widths.
    void setInitialTreeWidth() { tree.width = 5 * m.U; }

    void layoutQuickLinkRow(int tab);  // tab 0-6
    void layoutWithTree(int width);
    void layoutWithoutTree();

    // (number of toolbar buttons - 1) x U wide and half as high.
    int minimumWidth() const;
    int minimumHeight() const { return minimumWidth() / 2; }
    // The window's client area changed size.
    void resize(int width, int height);

    // The splitter: the west-east pointer between the tree's right edge and the tab strip.
    bool splitterHot(int x) const;
    // The left button held at x: the tree width clamped to [4U, inner width - 4U], less one.
    int splitterDrag(int x);

    // The tree toggle. Collapsed, the symbol box, Go and the toggle sit at the
    // left of the current tab's quick-link row, never over its pane.
    void collapse();
    void expand();
    // Where the floating tree shows while collapsed.
    Rect floatingTree() const;

private:
    const int* tab_ = nullptr;
};

}  // namespace tavrix
