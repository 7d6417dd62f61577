#pragma once
// Watchlist set operations (AND, OR, NOT) between two symbol lists, and the
// logic of the watchlist operations dialog: its source lists, the output
// symbols and saving them into a tree list or a watchlist file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "watchlists/watch_tree.h"

namespace tavrix {

class Dialogs;

// Prefixes of list items naming their source; the name follows from the ninth character.
inline constexpr const char* kFilePrefix = "@File@--";
inline constexpr const char* kIndexPrefix = "@Index@-";
inline constexpr const char* kScanPrefix = "@Scan@--";

// A list item as a person reads it: "@File@--tech20" is "tech20 (file)",
// "@Scan@--Gappers" "Gappers (scan)", "@Index@-SOX" "SOX (index)"; a user
// watchlist's bare text stays as it is.
std::string sourceDisplayName(std::string_view listItem);

enum class SetOperation { And, Or, Not };

struct SourceLists {
    std::vector<std::string> inputs;   // Input #1 and Input #2
    std::vector<std::string> targets;  // the target list for saving
};

// Watchlist files first, then in tree order user watchlists (all lists),
// index component lists (inputs only) and scan-result lists (all lists).
SourceLists sourceLists(const WatchTree& tree, const std::string& folder);

// The tree item a list item names: "@Scan@--" the first scan-result list with
// the name, "@Index@-" the first item of any kind, a bare text the first
// "Group"; null for files and unknown names.
TreeItem* sourceItem(const WatchTree& tree, std::string_view listItem);

// The symbols of a list item: a watchlist file's contents, or a blank before
// each child's text in display order. A watchlist file that cannot be read
// gives nothing and, when `problem` is given, sets it to why.
std::string listOfSource(const WatchTree& tree, const std::string& folder, std::string_view listItem,
                         std::string* problem = nullptr);

// Upper-cased symbols, sorted by character code, each once, blank-separated.
std::string normaliseSymbols(std::string_view text);

// The output symbols for the chosen inputs (nullopt = not chosen). Both chosen:
// AND keeps #1's symbols found in #2, OR is #2 followed by #1's symbols not in
// #2, NOT keeps #1's symbols not in #2 (exact, case-sensitive comparison). One
// chosen: its symbols. Normalised in every case.
std::string computeOutput(const std::optional<std::string>& input1, const std::optional<std::string>& input2,
                          SetOperation operation);

// The dialog's state and commands, without widgets.
class WatchOperations {
public:
    WatchOperations(WatchTree& tree, Dialogs& dialogs, std::string folder);

    // Fills the source lists and clears the inputs, output and file name.
    void open();
    // Choosing a list item in Input #1 (which = 1) or Input #2 (which = 2).
    void chooseInput(int which, const std::string& listItem);
    void setOperation(SetOperation operation);
    // "Save Output Symbols to WatchList" into the target list item.
    bool saveToWatchlist(const std::string& target);
    // "Save Output Symbols to New File".
    bool saveToNewFile(const std::string& fileName);

    SourceLists lists;
    std::optional<std::string> choice1, choice2;  // chosen list items
    std::string input1, input2;                   // their symbols
    SetOperation operation = SetOperation::And;
    std::string output;  // the editable output box

private:
    void compute();

    WatchTree& tree_;
    Dialogs& dialogs_;
    std::string folder_;
};

}  // namespace tavrix
