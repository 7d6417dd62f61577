// The main window's layout rules in twips and its keys in the settings store.
#include <gtest/gtest.h>

#include "browser/main_layout.h"
#include "browser/window_state.h"
#include "fakes.h"

namespace tavrix {
namespace {

// The expectations below are written in multiples of this value: the loaded tree is 5 * U = 6000
// wide, the splitter's lower clamp is 4 * U - 1 = 4799, and the minimum window is 10 * U by 5 * U.
constexpr int U = 1200;  // toolbar button width
constexpr int V = 900;

// Every test uses these fixed metrics, so each expected rectangle is a sum of them. For example,
// the symbol box top 1000 is toolbarHeight 960 plus 40, and the tree top 1320 adds symbolBoxHeight
// 300 and 20.
LayoutMetrics metrics() {
    LayoutMetrics m;
    m.U = U;
    m.V = V;
    m.toolbarTop = 0;
    m.toolbarHeight = 960;
    m.statusBarHeight = 330;
    m.symbolBoxHeight = 300;
    m.goWidth = 500;
    m.toggleWidth = 400;
    m.addressBoxHeight = 310;
    m.toolbarButtons = 11;
    return m;
}

// A window laid out the way its load does it.
MainWindowLayout loaded(int width = 19000, int height = 14000) {
    MainWindowLayout l;
    l.m = metrics();
    // The initial tree width is set before placeInitially, because the placement of the symbol
    // row, tree and tab strip is measured from it.
    l.setInitialTreeWidth();
    l.placeInitially();
    // Row 0 gets three 900-twip buttons before the resize, so the resize lays that row out with
    // 2700 twips of buttons ahead of its address box.
    l.buttonWidths[0] = {900, 900, 900, 0, 0, 0, 0, 0};
    l.resize(width, height);
    return l;
}

// Buttons are chained from (20, 10) inside the frame, and a zero width takes no room. The address
// box starts 20 twips after the last button, but its offset is capped at frameWidth - 2U. In the
// fourth case the buttons total 16000 twips, so the offset is capped at 10000 - 2400 = 7600.
TEST(QuickLinkRow, ButtonsAddressBoxAndPane) {
    struct Case {
        const char* name;
        std::array<int, 8> widths;
        int frameWidth;
        int expectedR;  // address box left relative to the frame
    };
    // clang-format off
    const Case cases[] = {
        {"no buttons: the box starts 20 twips in", {0, 0, 0, 0, 0, 0, 0, 0}, 10000, 20},
        {"hidden buttons take no room", {1000, 0, 1500, 0, 0, 0, 0, 800}, 10000, 20 + 3300},
        {"all eight", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, 12000, 20 + 8000},
        {"a row wider than the frame stops 2U from its right edge", {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000},
         10000, 10000 - 2 * U},
        {"exactly at the limit", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000 + 2000 - 20 - 2 * U}, 10000,
         10000 - 2 * U},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Buttons and pane are placed relative to the frame, while the address box is placed in
        // the frame's parent, offset by the frame's 700 and 2000.
        const Rect frame{700, 2000, c.frameWidth, 9000};
        const QuickLinkRow row = layoutQuickLinkRow(frame, c.widths, 330, 310, U);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row.buttons[0], (Rect{20, 10, c.widths[0], 330}));
        for (std::size_t b = 1; b < 8; ++b) {
            EXPECT_EQ(row.buttons[b].left, row.buttons[b - 1].right());
            EXPECT_EQ(row.buttons[b].top, 10);
        }
        // The 310-high box is centred on the 330-high row, so its top is 2000 + 10 + 10 = 2020. It
        // ends 20 twips short of the frame's right edge.
        EXPECT_EQ(row.addressBox,
                  (Rect{700 + c.expectedR, 2000 + 10 + (330 - 310) / 2, c.frameWidth - c.expectedR - 20, 310}));
        // The pane starts 20 below the row, at 360, and is 9000 - 380 = 8620 high and 20 narrower
        // than the frame.
        EXPECT_EQ(row.pane, (Rect{10, 10 + 330 + 20, c.frameWidth - 20, 9000 - 10 - 330 - 40}));
    }
}

TEST(QuickLinkRow, ButtonSizesFollowTheCaption) {
    EXPECT_EQ(quickLinkButtonWidth(8.25, "BigCharts"), 1180);  // 8.25 x 1.1 x 13 x 10 = 1179.75
    EXPECT_EQ(quickLinkButtonWidth(10, "Yahoo"), 990);
    // An empty caption gives width 0, which layoutQuickLinkRow treats as a hidden button.
    EXPECT_EQ(quickLinkButtonWidth(10, ""), 0);
    EXPECT_EQ(quickLinkButtonHeight(300), 330);
}

TEST(MainLayout, LoadPlacesTheSymbolRowTreeAndTabStrip) {
    MainWindowLayout l = loaded();
    EXPECT_EQ(l.tree.width, 5 * U);
    EXPECT_EQ(l.symbolBox.left, 20);
    EXPECT_EQ(l.symbolBox.top, 960 + 40);
    // Symbol box, Go (500), toggle (400) and 40 twips of margin together fill the tree's width:
    // 6000 - 940 = 5060.
    EXPECT_EQ(l.symbolBox.width, 5 * U - 500 - 400 - 40);
    EXPECT_EQ(l.go.left, l.symbolBox.right());
    EXPECT_EQ(l.toggle.left, l.go.right());
    EXPECT_EQ(l.tree.top, 1000 + 300 + 20);
    // 14000 - 960 - 330 - 300 - 80 = 12330.
    EXPECT_EQ(l.tree.height, 14000 - 960 - 330 - 300 - 80);
    // The 50 twips after the tree's right edge (6020) form the splitter gap, so the strip starts
    // at 6070.
    EXPECT_EQ(l.tabStrip.left, 20 + 5 * U + 50);
    EXPECT_EQ(l.tabStrip.top, 1000);
    EXPECT_EQ(l.tabStrip.width, 19000 - 20 - 5 * U - 50);
    // The strip spans the symbol row's height, the tree and 60 more: 300 + 12330 + 60 = 12690.
    EXPECT_EQ(l.tabStrip.height, 300 + l.tree.height + 60);
    const Rect& f = l.frames[0];
    EXPECT_EQ(f, (Rect{l.tabStrip.left + 20, 1000 + 300 + 40, l.tabStrip.width - 40, l.tabStrip.height - 300 - 80}));
    // Other frames keep the narrower width of the resize until they are shown.
    EXPECT_EQ(l.frames[1].width, (19000 - 20 - 5 * U - 130) - 40);
    EXPECT_EQ(l.killPopupLeft, 10 * U);
    // Frame 0's left is 6090, so the address box starts at 6090 + 20 + 2700 = 8810.
    EXPECT_EQ(l.rows[0].addressBox.left, f.left + 20 + 2700);
}

TEST(MainLayout, MinimumSize) {
    MainWindowLayout l = loaded();
    EXPECT_EQ(l.minimumWidth(), 10 * U);
    EXPECT_EQ(l.minimumHeight(), 5 * U);
}

// The tree width is the drag x less 1, clamped to the range 4U - 1 to inner - 4U - 1. With inner =
// 19000 that range is 4799 to 14199, so a drag to 7000 gives 6999.
TEST(MainLayout, SplitterClampsTheTreeWidth) {
    struct Case {
        int x;
        int expectedWidth;
    };
    const int inner = 19000;
    // clang-format off
    const Case cases[] = {
        {0, 4 * U - 1},                      // dragged to the window's edge
        {-500, 4 * U - 1},
        {4 * U, 4 * U - 1},
        {7000, 6999},
        {inner - 4 * U, inner - 4 * U - 1},
        {inner + 3000, inner - 4 * U - 1},   // beyond the right edge
    };
    // clang-format on
    for (const Case& c : cases) {
        MainWindowLayout l = loaded(inner);
        // splitterDrag returns the width it applied, and the strip and frame 0 are re-laid from
        // that width.
        EXPECT_EQ(l.splitterDrag(c.x), c.expectedWidth) << c.x;
        EXPECT_EQ(l.tree.width, c.expectedWidth);
        EXPECT_EQ(l.tabStrip.left, 20 + c.expectedWidth + 50);
        EXPECT_EQ(l.tabStrip.width, inner - 20 - c.expectedWidth - 50);
        EXPECT_EQ(l.frames[0].width, l.tabStrip.width - 40);
    }
}

TEST(MainLayout, SplitterPointerBetweenTreeAndTabs) {
    MainWindowLayout l = loaded();
    const int edge = l.tree.right();  // 20 + 6000
    // The hot band runs from 9 twips inside the tree's edge (6011) to 9 twips into the strip
    // (6079).
    EXPECT_FALSE(l.splitterHot(edge - 10));
    EXPECT_TRUE(l.splitterHot(edge - 9));
    EXPECT_TRUE(l.splitterHot(l.tabStrip.left + 9));
    EXPECT_FALSE(l.splitterHot(l.tabStrip.left + 10));
    l.collapse();
    // Once collapsed, the former gap is no longer hot.
    EXPECT_FALSE(l.splitterHot(edge + 20));
}

TEST(MainLayout, CollapseWidensANarrowFloatingTreeAndExpandRestoresIt) {
    MainWindowLayout l = loaded();
    // A dragged width of 4999 is under 6U (7200), so collapse widens the floating tree to 7200.
    l.splitterDrag(5000);  // 4999 < 6U
    l.collapse();
    EXPECT_FALSE(l.treeShown);
    EXPECT_EQ(l.tree.width, 6 * U);
    // Collapsed, the strip takes the whole client width, and frame 0 keeps 20-twip margins: 18960
    // wide.
    EXPECT_EQ(l.tabStrip.left, 0);
    EXPECT_EQ(l.tabStrip.width, 19000);
    const Rect& f = l.frames[0];
    EXPECT_EQ(f.left, 20);
    EXPECT_EQ(f.width, 19000 - 40);
    const Rect& pane = l.rows[0].pane;
    // The symbol row sits at the left of the quick-link row, not over the pane.
    EXPECT_EQ(l.symbolBox, (Rect{20 + 20, f.top + 10, 6 * U - 500 - 400 - 40, 300}));
    EXPECT_LE(l.symbolBox.bottom(), f.top + pane.top);
    // Collapsed, Go overlaps the symbol box by 2 twips; expanded, it sits flush (checked after
    // expand).
    EXPECT_EQ(l.go.left, l.symbolBox.right() - 2);
    EXPECT_EQ(l.go.top, l.symbolBox.top);
    EXPECT_EQ(l.toggle.left, l.go.right());
    EXPECT_LE(l.toggle.right() + 20, f.left + l.rows[0].buttons[0].left);  // the buttons follow it
    // The floating tree hangs from the symbol box's bottom and is 300 twips shorter than the pane.
    EXPECT_EQ(l.floatingTree(), (Rect{l.symbolBox.left, l.symbolBox.bottom(), 6 * U, pane.height - 300}));

    l.expand();
    EXPECT_TRUE(l.treeShown);
    // Expand restores the dragged 4999, not the 7200 used while floating.
    EXPECT_EQ(l.tree.width, 4999);
    EXPECT_EQ(l.symbolBox.left, 60);  // not the 20 of the load
    EXPECT_EQ(l.symbolBox.top, 1000);
    EXPECT_EQ(l.tree.top, 1320);
    EXPECT_EQ(l.go.left, l.symbolBox.right());
    EXPECT_EQ(l.tabStrip.left, 20 + 4999 + 50);
}

TEST(MainLayout, ResizeWhileCollapsedAndMinimised) {
    MainWindowLayout l = loaded();
    l.collapse();
    l.resize(15000, 10000);
    EXPECT_EQ(l.tabStrip.width, 15000);
    // 10000 - 960 - 330 - 20 = 8690.
    EXPECT_EQ(l.tabStrip.height, 10000 - 960 - 330 - 20);
    EXPECT_EQ(l.frames[0], (Rect{20, 1000 + 300 + 40, 15000 - 40, l.tabStrip.height - 300 - 80}));
    const MainWindowLayout before = l;
    // While minimised, neither resize nor layoutWithoutTree moves anything, so the tiny 100 x 100
    // size leaves frame and strip as they were.
    l.minimised = true;
    l.resize(100, 100);
    l.layoutWithoutTree();
    EXPECT_EQ(l.frames[0], before.frames[0]);
    EXPECT_EQ(l.tabStrip, before.tabStrip);
}

// A normal placement is applied only when both MaxWidth and MaxHeight are stored. Missing size
// keys read as 11000 x 8000, and a missing or unreadable WinState means maximised. Positions under
// 5 become 5, and each size is kept between 10 and its maximised size less 5; for a MaxWidth of 10
// the minimum of 10 wins.
TEST(WindowState, PlacementAtLoad) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> stored;
        WindowPlacement expected;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing stored: maximised", {}, {false, {}, true}},
        {"no maximised size: maximised", {{"WinWidth", "9000"}, {"MaxWidth", "19200"}}, {false, {}, true}},
        {"stored normal window, maximised state by default",
         {{"MaxWidth", "19200"}, {"MaxHeight", "15360"}, {"WinLeft", "300"}, {"WinTop", "450"}},
         {true, {300, 450, 11000, 8000}, true}},
        {"normal state; size limited by the maximised size less 5; small positions become 5",
         {{"MaxWidth", "10000"}, {"MaxHeight", "6000"}, {"WinLeft", "4"}, {"WinTop", "-20"}, {"WinWidth", "12000"},
          {"WinHeight", "7000"}, {"WinState", "0"}},
         {true, {5, 5, 9995, 5995}, false}},
        {"sizes at least 10",
         {{"MaxWidth", "10"}, {"MaxHeight", "12"}, {"WinWidth", "3"}, {"WinHeight", "3"}, {"WinState", "0"}},
         {true, {5, 5, 10, 10}, false}},
        {"text that is no number reads as the default",
         {{"MaxWidth", "20000"}, {"MaxHeight", "15000"}, {"WinWidth", "wide"}, {"WinState", "x"}},
         {true, {5, 5, 11000, 8000}, true}},
        {"large screens beyond 16 bits", {{"MaxWidth", "57600"}, {"MaxHeight", "32400"}, {"WinWidth", "40000"},
                                          {"WinHeight", "20000"}, {"WinLeft", "100"}, {"WinTop", "100"}, {"WinState", "0"}},
         {true, {100, 100, 40000, 20000}, false}},
    };
    // clang-format on
    for (const Case& c : cases) {
        test::MemorySettingsStore s;
        for (const auto& [key, value] : c.stored) s.set("2.5", key, value);
        const WindowPlacement p = readWindowPlacement(s);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.applyNormal, c.expected.applyNormal);
        // The normal rectangle is compared only when the expected placement applies it.
        if (c.expected.applyNormal) {
            EXPECT_EQ(p.normal, c.expected.normal);
        }
        EXPECT_EQ(p.maximise, c.expected.maximise);
    }
}

TEST(WindowState, SavedStateRoundTrips) {
    test::MemorySettingsStore s;
    // Saving a maximised window writes state 2 and the maximised size only; no WinLeft.
    saveWindowState(s, WindowState::Maximised, Rect{0, 0, 19200, 15000});
    EXPECT_EQ(s.get("2.5", "WinState"), "2");
    EXPECT_EQ(s.get("2.5", "MaxWidth"), "19200");
    EXPECT_EQ(s.get("2.5", "MaxHeight"), "15000");
    EXPECT_FALSE(s.has("2.5", "WinLeft"));
    saveWindowState(s, WindowState::Normal, Rect{600, 750, 12000, 9000});
    EXPECT_EQ(s.get("2.5", "WinState"), "0");
    const WindowPlacement p = readWindowPlacement(s);
    EXPECT_TRUE(p.applyNormal);
    EXPECT_EQ(p.normal, (Rect{600, 750, 12000, 9000}));
    EXPECT_FALSE(p.maximise);
}

// A stored position of 2 always collapses the tree, and 1 keeps it shown even at 800 x 600.
// Position 0 collapses it when either side is below 1024 x 768.
TEST(WindowState, TreeStateAtFirstShowAndPopupSetting) {
    struct Case {
        int watchPos, w, h;
        bool collapsed;
    };
    const Case cases[] = {
        {2, 1920, 1200, true}, {1, 800, 600, false}, {0, 1024, 768, false},
        {0, 1024, 600, true},  {0, 1023, 768, true}, {0, 1280, 767, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collapseTreeAtStart(c.watchPos, c.w, c.h), c.collapsed) << c.watchPos << " " << c.w << "x" << c.h;

    test::MemorySettingsStore s;
    // With nothing stored, the position reads as 0 and popup blocking reads as on.
    EXPECT_EQ(readWatchPos(s), 0);
    storeWatchPos(s, 2);
    EXPECT_EQ(s.get("2.5", "WatchPos"), "2");
    EXPECT_EQ(readWatchPos(s), 2);
    EXPECT_TRUE(readPopupBlocking(s));
    storePopupBlocking(s, false);
    EXPECT_EQ(s.get("2.5", "popup"), "0");
    EXPECT_FALSE(readPopupBlocking(s));
}

// The release of hidden tabs' views is off unless a positive number of minutes is stored.
TEST(WindowState, HiddenTabReleaseSetting) {
    struct Case {
        const char* stored;  // nullptr: no key
        int minutes;
    };
    // Surrounding spaces are ignored. Zero, negative, empty and non-numeric text all read as 0,
    // meaning off.
    const Case cases[] = {{nullptr, 0}, {"0", 0}, {"15", 15}, {" 5 ", 5}, {"-3", 0}, {"ten", 0}, {"", 0}};
    for (const Case& c : cases) {
        test::MemorySettingsStore s;
        if (c.stored) s.set("2.5", "ReleaseHiddenTabs", c.stored);
        EXPECT_EQ(readHiddenTabRelease(s), c.minutes) << (c.stored ? c.stored : "(none)");
    }
}

}  // namespace
}  // namespace tavrix
