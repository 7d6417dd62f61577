#pragma once
// The main window's toolbar: the drop-down menus of its buttons and the
// status bar's hints. The buttons themselves are rows of the command table.
#include <span>
#include <string>
#include <string_view>

namespace tavrix {

struct MenuItem {
    std::string_view key;
    std::string_view caption;
};
// "SignalChart": the frequencies; items 1-5 need intraday data.
std::span<const MenuItem> signalChartMenu();
// "Help": the trading notes.
std::span<const MenuItem> helpMenu();

// The status bar shows a button's description while the pointer is between
// 10 % and 90 % of the button height.
bool inHintBand(int y, int buttonHeight);

// Panel 1 over the "Kill Popup" box.
std::string killPopupHint(int killed);

}  // namespace tavrix
