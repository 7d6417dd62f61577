/*
 * Widget-free commands behind the Signal Chart dialog: picking the symbol a Re-Draw charts,
 * copying the last drawn chart bitmap to a file named after its symbol, and saving the strategy
 * under a chosen file name. Each failure is shown through the given Dialogs and turned into an
 * empty or false result, so callers need only check the return value.
 */
#include "strategy/ui/chart_option_commands.h"

#include <filesystem>

#include "platform/files.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"
#include "strategy/strategy_store.h"

namespace tavrix {

// True only when all three values are non-empty; a single empty one withholds intraday charts.
bool intradayOffered(std::string_view SRC, std::string_view SH3, std::string_view SRV) {
    return !SRC.empty() && !SH3.empty() && !SRV.empty();
}

// The first usable source wins. A box holding only spaces trims to empty and falls through, so
// with no loaded symbol and no Symbol node selected the default chart symbol is charted.
std::string redrawSymbol(std::string_view symbolBox, std::string_view loadedSymbol, const TreeItem* selected) {
    std::string_view typed = text::trimView(symbolBox);
    if (!typed.empty()) return std::string(typed);
    if (!loadedSymbol.empty()) return std::string(loadedSymbol);
    if (selected && selected->is(kKindSymbol)) return selected->text;
    return kDefaultChartSymbol;
}

// Only these four characters are replaced, e.g. "A/B:C" becomes "A_B_C"; an empty symbol yields an
// empty name.
std::string savedChartName(std::string_view loadedSymbol) {
    std::string name(loadedSymbol);
    for (char& c : name)
        if (c == '*' || c == ':' || c == '/' || c == '\\') c = '_';
    return name;
}

std::string signalFolder(const std::string& programFolder) { return files::programPath(programFolder, "Signal"); }

std::string saveChart(const std::string& programFolder, std::string_view loadedSymbol, Dialogs& dialogs) {
    if (loadedSymbol.empty()) {
        dialogs.message(kNoChartToSave, MessageIcon::Warning);
        return {};
    }
    const std::string source = files::programPath(programFolder, "Signal\\TEMP.bmp");
    const std::string target = files::programPath(programFolder, "Signal\\" + savedChartName(loadedSymbol) + ".bmp");
    // Not saying "saved" when nothing was written; the reason is told.
    const files::ReadResult read = files::readBounded(source, files::FileKind::Image);
    // Either failure, reading the temporary bitmap or writing the target, returns empty after a
    // warning that names the target and the reason.
    if (!read.ok()) {
        dialogs.message("Cannot save the chart as " + target + ": " + read.message(), MessageIcon::Warning);
        return {};
    }
    if (const files::WriteResult written = files::writeFileAtomic(target, *read.bytes, files::Durability::Durable);
        !written) {
        dialogs.message("Cannot save the chart as " + target + ": " + written.reason, MessageIcon::Warning);
        return {};
    }
    dialogs.message("File saved as " + target, MessageIcon::Information);
    return target;
}

std::string withStrategyExtension(const std::string& path) {
    if (path.empty()) return path;
    // Any existing extension is kept as typed: "plan" becomes "plan.SIG", while "plan.txt" stays
    // as it is; an empty path stays empty.
    return std::filesystem::path(path).has_extension() ? path : path + kStrategyExtension;
}

bool saveStrategyAs(const SettingsStore& store, const std::string& chosenPath, Dialogs& dialogs) {
    if (chosenPath.empty()) return false;
    const std::string path = withStrategyExtension(chosenPath);
    // The question is asked only when the extension was added, because the file dialog checked a
    // different name; answering no returns false and writes nothing.
    if (path != chosenPath && files::exists(path) &&
        !dialogs.question(path + " already exists.\nDo you want to replace it?", "Save Strategy"))
        return false;
    if (const files::WriteResult written = saveStrategyFile(store, path); !written) {
        dialogs.message(written.message(), MessageIcon::Warning);
        return false;
    }
    return true;
}

}  // namespace tavrix
