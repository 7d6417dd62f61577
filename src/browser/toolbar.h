#pragma once
// The main window's toolbar: its buttons by key with their descriptions, and
// the drop-down menus.
#include <span>
#include <string>
#include <string_view>

namespace tavrix {

struct ToolbarButton {
    std::string_view key;
    std::string_view caption;
    std::string_view description;  // shown in the status bar
};

// All eighteen buttons, in toolbar order. The window shows those whose command
// is available.
std::span<const ToolbarButton> toolbarButtons();
const ToolbarButton* findToolbarButton(std::string_view key);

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
