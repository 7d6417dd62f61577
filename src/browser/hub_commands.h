#pragma once
// The main window's own commands, bound to their rows of the command table,
// and the commands that open registered tool windows.
#include <string_view>

namespace tavrix {

class HubContext;
class ToolWindow;

class HubCommands {
public:
    explicit HubCommands(HubContext& hub) : hub_(hub) {}

    // Binds the window's own commands.
    void bindAll();
    // Binds a tool window's command: the needs it asks for around opening it.
    // False when no command row has the key.
    bool bindTool(std::string_view key, ToolWindow& tool);

    // "SignalChart" menu item n (1-6).
    void signalChartMenu(int item);
    // "Help" menu: view or edit the trading notes.
    void viewTradingNotes();
    void editTradingNotes();

private:
    friend struct HubCommandRows;

    void openTool(ToolWindow& tool);
    void refreshWatchlist();
    void addSymbol();
    void addWatchlist();
    void deleteItem();
    void back();
    void forward();
    void stop();
    void reload();
    void home();
    void favorites();
    void help();
    void selectSignalChartButton();

    HubContext& hub_;
};

}  // namespace tavrix
