#pragma once
// The Signal Chart dialog's commands that need no widgets: the symbol Re-Draw
// charts, saving the last chart under its symbol's name and the strategy
// file dialogs' settings.
#include <string>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

inline constexpr const char* kDefaultChartSymbol = "MSFT";
inline constexpr const char* kStrategyFilter = "SignalChart Setup Files (*.SIG)";
inline constexpr const char* kStrategyExtension = ".SIG";
inline constexpr const char* kNoChartToSave = "You need to display a signal chart before can save it";

// Intraday charts are offered when the configuration names the service (SRV)
// and the intraday source (SRC, SH3).
bool intradayOffered(std::string_view SRC, std::string_view SH3, std::string_view SRV);

// Re-Draw's symbol: the symbol box (trimmed) when not empty, else the loaded
// symbol, else the selected tree node when it is a "Symbol", else "MSFT".
std::string redrawSymbol(std::string_view symbolBox, std::string_view loadedSymbol, const TreeItem* selected);

// The saved chart's name for a symbol: every "*", ":", "/" and "\" becomes "_",
// so that the file always lands in the "Signal" folder.
std::string savedChartName(std::string_view loadedSymbol);

// The folder strategy files and saved charts live in: the program folder's "Signal".
std::string signalFolder(const std::string& programFolder);

// Save Chart: copies "Signal\TEMP.bmp" to "Signal\" + name + ".bmp" and says
// where; with no loaded symbol the user is told to display a chart first.
// Returns the target path when written, else "".
std::string saveChart(const std::string& programFolder, std::string_view loadedSymbol, Dialogs& dialogs);

// A chosen strategy file name without an extension gets ".SIG".
std::string withStrategyExtension(const std::string& path);

// Save Strategy into a chosen file: the ".SIG" extension added when the name
// has none (asking before replacing a file of that name, which the file dialog
// did not ask about), then the six lines from the store. A file that cannot be
// written is reported. True when written.
bool saveStrategyAs(const SettingsStore& store, const std::string& chosenPath, Dialogs& dialogs);

}  // namespace tavrix
