#pragma once
// Toolbar1: one button per toolbar row of the command table, its drop-down
// menus, the status bar hints, and the keyboard shortcuts of every row.
#include <QMenu>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace tavrix {

class CommandTable;

class MainToolbar final : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const std::string& key)> run;    // a button or shortcut
        std::function<void(int item)> signalChartMenu;      // "SignalChart" menu item 1-6
        std::function<bool()> intradayCharts;               // menu items 1-5 enabled
        std::function<void(bool edit)> tradingNotes;        // "Help" menu
        std::function<void(const std::string& text)> hint;  // the status bar's text
    };

    // Shortcuts go to the window (shortcutOwner) so they work wherever focus is.
    MainToolbar(QWidget* parent, QWidget* shortcutOwner, Hooks hooks);

    QToolButton* button(const std::string& key) const;
    QMenu* signalChartMenu() const { return signalMenu_; }
    // Shows the buttons of commands in this build side by side, each as wide as
    // the widest; returns how many show and the button size. When captions
    // under the icons would make the row wider than `room` pixels (0: no
    // limit), the buttons show their icons only (the captions stay as tool
    // tips), so a small screen still reaches every command.
    struct Measure {
        int shown = 0;
        int width = 0;
        int height = 0;
        bool iconsOnly = false;
    };
    Measure arrange(const CommandTable& commands, int room = 0);
    // The signal chart menu has nothing without the signal server.
    void clearSignalChartMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addMenus(QToolButton* button, const std::string& key);

    Hooks hooks_;
    QMenu* signalMenu_ = nullptr;
    std::vector<std::pair<std::string, QToolButton*>> buttons_;
};

}  // namespace tavrix
