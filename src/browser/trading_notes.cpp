/*
 * Creates the trading notes file from a sample when it is missing, and works out the editor
 * command that opens a file. The sample lines are built once and kept for the run. The editor
 * comes from the environment through the lookup the caller passes in, so any source of variables
 * can be used.
 */
#include "browser/trading_notes.h"

#include "platform/files.h"

namespace tavrix {

const std::vector<std::string>& tradingNotesSample() {
    // The function-local static is built on the first call, and the returned reference stays valid
    // afterwards.
    static const std::vector<std::string> lines{
        "This is your notebook, it is designed for your quick reference.",
        "You can write anything here, trading rules, new findings, etc.",
        "",
        "",
        "",
        "Following is a sample list,",
        "",
        "1. Always follow the TREND.",
        "2. Buy when price move above MA. Sell when price move below MA.",
        "3. Overbought is not mean sell short, it can become even more overbought.",
        "4. The market normally down in September, October and recover early next year.",
        "5. I always take profit too early, I always keep my lose too long.",
        "6. Before any trade, I must check MACD, STOC, EMA20 indicators.",
        "7. I use 20EMA to define trend, never go against trend.",
        "8. Do not trade on news, do not trade again trend.",
        "",
        "",
        "",
        "",
        "",
        "Good Luck",
        "",
    };
    return lines;
}

files::WriteResult ensureTradingNotes(const std::string& folder) {
    const std::string path = files::programPath(folder, kTradingNotesFile);
    // An existing file is never rewritten; its path is returned with a default-constructed second
    // member.
    if (files::exists(path)) return {path, {}};
    return files::writeTextLines(path, tradingNotesSample());
}

std::optional<EditorCommand> textEditorCommand(const std::string& path, const EnvironmentLookup& environment) {
    // VISUAL is tried before EDITOR. A variable that is unset, or holds only blanks, falls through
    // to the next one.
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const std::optional<std::string> value = environment(name);
        if (!value) continue;
        std::vector<std::string> words;
        std::string word;
        for (char c : *value) {
            if (c == ' ' || c == '\t') {
                if (!word.empty()) words.push_back(std::move(word));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // word is collected.
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(std::move(word));
        if (words.empty()) continue;
        // Quotes get no special meaning. For example, "code --wait" gives program "code" with
        // arguments "--wait" and the path.
        EditorCommand command{words.front(), {words.begin() + 1, words.end()}};
        command.arguments.push_back(path);
        return command;
    }
    // Reached when neither variable yields a word.
    return std::nullopt;
}

}  // namespace tavrix
