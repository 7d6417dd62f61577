#pragma once
// The main window's commands: one row per command with what the toolbar,
// tooltips and keyboard show, and the handlers bound to the rows at run
// time by the window's roles and its tool windows.
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tavrix {

// The picture of a toolbar button; the window maps it to its style's icons.
enum class CommandIcon {
    None,
    Reload,
    Details,
    Contents,
    File,
    NewFolder,
    Trash,
    Back,
    Forward,
    Stop,
    Home,
    Link,
    Chart,
    Drawing,
    Map,
    Save,
    Setup,
    Help
};

// A toolbar button, or a keyboard command of the window only.
enum class CommandPlace { Toolbar, Keyboard };

struct CommandRow {
    std::string_view key;
    std::string_view caption;
    std::string_view description;  // the status bar's text and the tooltip
    CommandIcon icon;
    std::string_view shortcuts;  // "Alt+Left", several separated by ";", empty for none
    CommandPlace place;
};

// Every command, toolbar buttons first in toolbar order.
std::span<const CommandRow> commandRows();
const CommandRow* findCommandRow(std::string_view key);
// The tooltip: the description with the shortcuts, "Go Back (Alt+Left)".
std::string commandTooltip(const CommandRow& row);

class CommandTable {
public:
    using Run = std::function<void()>;
    using Enabled = std::function<bool()>;

    // Binds a row's handler; a command without one is not part of this build
    // and its button is not shown. Binding again replaces the handler. A key
    // no row declares binds nothing (nothing could show or run it): false.
    bool bind(std::string_view key, Run run, Enabled enabled = {});
    bool available(std::string_view key) const;
    bool enabled(std::string_view key) const;
    // Runs the bound handler; false when the command has none or is disabled.
    bool run(std::string_view key) const;

private:
    struct Binding {
        Run run;
        Enabled enabled;
    };
    std::map<std::string, Binding, std::less<>> bindings_;
};

}  // namespace tavrix
