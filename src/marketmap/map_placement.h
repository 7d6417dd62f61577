#pragma once
// Where the map window goes beside the main window, in twips: the full
// layout below the main toolbar across the window, or the docked layout just
// right of the watchlist tree.
#include <algorithm>

namespace tavrix {

struct MapRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const MapRect&) const = default;
};

// The main window as the map reads it.
struct MainWindowFrame {
    MapRect window;
    int toolbarButtonWidth = 0;   // U
    int toolbarButtonHeight = 0;  // V
    int toolbarHeight = 0;
    int statusBarHeight = 0;
    int treeWidth = 0;
    int treeRight = 0;  // the tree's right edge inside the window; 0 when the tree is hidden
};

// Twice the width of a toolbar button: the unit of the map's buttons and smallest size.
inline int mapBaseWidth(const MainWindowFrame& m) { return 2 * m.toolbarButtonWidth; }

// Left 50 in, below twice the toolbar button height, 100 narrower than the
// main window, its height less the toolbar and 2.5 status bars.
inline MapRect fullMapPlacement(const MainWindowFrame& m) {
    return {m.window.left + 50, m.window.top + 2 * m.toolbarButtonHeight, m.window.width - 100,
            m.window.height - m.toolbarHeight - m.statusBarHeight * 5 / 2};
}

// The same top and height, 50 right of the tree so the tree stays in view; as
// wide as the tree + 60, at least 2.5 base widths.
inline MapRect dockedMapPlacement(const MainWindowFrame& m) {
    MapRect r = fullMapPlacement(m);
    r.left += m.treeRight;
    r.width = std::max(mapBaseWidth(m) * 5 / 2, m.treeWidth + 60);
    return r;
}

// Docked and in normal state, the map follows the splitter: as wide as the tree + 60.
inline int dockedWidthForTree(int treeWidth) { return treeWidth + 60; }

}  // namespace tavrix
