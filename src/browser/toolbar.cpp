/*
 * Holds the toolbar's fixed drop-down menus as static tables, handed out as spans that stay valid
 * for the whole run. It also provides the status bar's hint helpers.
 */
#include "browser/toolbar.h"

#include <array>

namespace tavrix {

namespace {

constexpr std::array<MenuItem, 6> kSignalMenu{{{"5Min", "5 minutes"},
                                               {"10Min", "10 minutes"},
                                               {"15Min", "15 minutes"},
                                               {"30Min", "30 minutes"},
                                               {"60Min", "60 minutes"},
                                               {"Daily", "Daily"}}};

constexpr std::array<MenuItem, 2> kHelpMenu{
    {{"ViewNote", "View My Trading Notes"}, {"EditNote", "Edit My Trading Notes"}}};

}  // namespace

std::span<const MenuItem> signalChartMenu() { return kSignalMenu; }
std::span<const MenuItem> helpMenu() { return kHelpMenu; }

// Multiplying by 10 avoids integer division. With a 20-pixel button, y from 3 to 17 shows the
// hint, while 2 and 18 fall on the excluded edges.
bool inHintBand(int y, int buttonHeight) { return y * 10 > buttonHeight && y * 10 < buttonHeight * 9; }

std::string killPopupHint(int killed) {
    return "Check this box to kill popup windows (" + std::to_string(killed) + " killed).";
}

}  // namespace tavrix
