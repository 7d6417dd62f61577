/*
 * Implements the watchlist operations dialog. sourceLists names every list with a prefix telling
 * where it comes from. sourceItem and listOfSource turn such a name back into a tree item or a
 * symbol text. computeOutput combines the two chosen inputs and normalises the result.
 * WatchOperations keeps the chosen items and their symbols, recomputes output after every choice
 * or operation change, and saves output into a file or a tree list.
 */
#include "watchlists/set_operations.h"

#include <algorithm>
#include <unordered_set>

#include "platform/dialogs.h"
#include "platform/text_util.h"
#include "watchlists/watch_edit.h"
#include "watchlists/watch_files.h"

namespace tavrix {

namespace {

std::string_view nameOf(std::string_view listItem) {
    // The prefixes are eight characters, so "@Scan@--Gappers" gives "Gappers"; a shorter item
    // gives an empty name.
    return listItem.size() > 8 ? listItem.substr(8) : std::string_view();
}

// The non-empty blank-separated pieces of a text.
std::vector<std::string_view> pieces(std::string_view s) {
    // The views point into s, which must outlive them. Runs of blanks give no empty pieces: "a  b
    // " gives "a" and "b".
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t blank = s.find(' ', i);
        std::size_t stop = blank == std::string_view::npos ? s.size() : blank;
        if (stop > i) out.push_back(s.substr(i, stop - i));
        i = stop + 1;
    }
    return out;
}

}  // namespace

std::string sourceDisplayName(std::string_view listItem) {
    struct Kind {
        std::string_view prefix;
        std::string_view word;
    };
    // A text with none of the prefixes is shown unchanged.
    static constexpr Kind kKinds[] = {{kFilePrefix, " (file)"}, {kScanPrefix, " (scan)"}, {kIndexPrefix, " (index)"}};
    for (const Kind& k : kKinds)
        if (text::startsWith(listItem, k.prefix))
            return std::string(listItem.substr(k.prefix.size())) + std::string(k.word);
    return std::string(listItem);
}

SourceLists sourceLists(const WatchTree& tree, const std::string& folder) {
    SourceLists lists;
    for (const std::string& name : listWatchFiles(folder)) {
        lists.inputs.push_back(kFilePrefix + name);
        lists.targets.push_back(kFilePrefix + name);
    }
    for (const TreeItem* item : tree.treeOrder()) {
        if (!item->parent && item->is(kKindGroup) && !isSystemRootText(item->text)) {
            lists.inputs.push_back(item->text);
            lists.targets.push_back(item->text);
        } else if (item->is(kKindSubgroup) && !isExchangeListText(item->text)) {
            lists.inputs.push_back(kIndexPrefix + item->text);
        } else if (item->isList()) {
            lists.inputs.push_back(kScanPrefix + item->text);
            lists.targets.push_back(kScanPrefix + item->text);
        }
    }
    return lists;
}

TreeItem* sourceItem(const WatchTree& tree, std::string_view listItem) {
    // Files have no tree item; listOfSource reads them from the folder instead.
    if (text::startsWith(listItem, kFilePrefix)) return nullptr;
    if (text::startsWith(listItem, kScanPrefix)) {
        std::string_view name = nameOf(listItem);
        return tree.findFirst([&](const TreeItem& i) { return i.isList() && i.text == name; });
    }
    if (text::startsWith(listItem, kIndexPrefix)) return tree.findFirstByText(nameOf(listItem));
    return tree.findFirst([&](const TreeItem& i) { return i.is(kKindGroup) && i.text == listItem; });
}

std::string listOfSource(const WatchTree& tree, const std::string& folder, std::string_view listItem,
                         std::string* problem) {
    if (text::startsWith(listItem, kFilePrefix)) return readWatchFile(folder, nameOf(listItem), problem);
    std::string symbols;
    if (const TreeItem* item = sourceItem(tree, listItem))
        for (const TreeItem* child : item->children) symbols += " " + child->text;
    return symbols;
}

std::string normaliseSymbols(std::string_view text) {
    // The pieces are views into upper, which stays alive until out is built.
    std::string upper = text::upper(text);
    std::vector<std::string_view> symbols = pieces(upper);
    // The sort is by byte value and unique removes adjacent repeats: "msft aapl MSFT" gives "AAPL
    // MSFT".
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    std::string out;
    out.reserve(upper.size());
    for (std::string_view s : symbols) {
        if (!out.empty()) out += ' ';
        out += s;
    }
    return out;
}

std::string computeOutput(const std::optional<std::string>& input1, const std::optional<std::string>& input2,
                          SetOperation operation) {
    std::string output;
    if (input1 && input2) {
        // " p " occurs in " " + trim(#2) + " " exactly when p is one of #2's blank-separated pieces.
        std::string b = text::trim(*input2);
        std::unordered_set<std::string_view> inB;
        for (std::string_view p : pieces(b)) inB.insert(p);
        // OR starts from #2 and then adds #1's pieces not found in #2.
        if (operation == SetOperation::Or) output = " " + b + " ";
        for (std::string_view p : pieces(*input1)) {
            bool found = inB.count(p) > 0;
            // AND keeps the pieces found in #2, while OR and NOT keep those not found. With #1 "A
            // B C" and #2 "B D", AND gives "B", OR gives "A B C D" and NOT gives "A C". Pieces are
            // compared before upper-casing.
            if (found == (operation == SetOperation::And)) {
                output += ' ';
                output += p;
            }
        }
    } else {
        // With a single input this is just its text; with none it is empty.
        output = input1.value_or("") + input2.value_or("");
    }
    return normaliseSymbols(text::trim(output));
}

WatchOperations::WatchOperations(WatchTree& tree, Dialogs& dialogs, std::string folder)
    : tree_(tree), dialogs_(dialogs), folder_(std::move(folder)) {}

void WatchOperations::open() {
    output.clear();
    lists = sourceLists(tree_, folder_);
    choice1.reset();
    choice2.reset();
    input1.clear();
    input2.clear();
}

void WatchOperations::chooseInput(int which, const std::string& listItem) {
    std::string problem;
    // A read problem is shown, but the item still counts as chosen, with empty symbols.
    std::string symbols = listOfSource(tree_, folder_, listItem, &problem);
    if (!problem.empty()) dialogs_.message(problem, MessageIcon::Warning);
    // Any value other than 1 sets Input #2.
    if (which == 1) {
        choice1 = listItem;
        input1 = std::move(symbols);
    } else {
        choice2 = listItem;
        input2 = std::move(symbols);
    }
    compute();
}

void WatchOperations::setOperation(SetOperation op) {
    operation = op;
    compute();
}

void WatchOperations::compute() {
    // Whether an item is chosen is decided by choice, not by its symbols, so a chosen empty list
    // still makes AND give nothing.
    output = computeOutput(choice1 ? std::optional<std::string>(input1) : std::nullopt,
                           choice2 ? std::optional<std::string>(input2) : std::nullopt, operation);
}

bool WatchOperations::saveToWatchlist(const std::string& target) {
    if (target.empty()) {
        dialogs_.message("Please select a watchlist", MessageIcon::Warning);
        return false;
    }
    if (text::startsWith(target, kFilePrefix)) {
        // A file target gets output as it stands, without the line-break cleaning that the tree
        // path does.
        if (!writeWatchFile(folder_, nameOf(target), output, WatchWriteMode::Replace, dialogs_)) return false;
    } else {
        std::replace(output.begin(), output.end(), '\r', ' ');
        std::replace(output.begin(), output.end(), '\n', ' ');
        output = text::replaceAll(output, "  ", " ");
        TreeItem* item = text::startsWith(target, kScanPrefix)
                             ? sourceItem(tree_, target)
                             : tree_.findFirst([&](const TreeItem& i) { return i.is(kKindGroup) && i.text == target; });
        if (!item) {
            dialogs_.message("Please select a watchlist", MessageIcon::Warning);
            return false;
        }
        std::vector<std::string> symbols;
        std::string refused;
        for (const std::string& raw : text::split(output, ' ')) {
            std::string symbol = text::trim(text::upper(raw));
            if (symbol.empty()) continue;
            // Unlike ReadWeb's save, any symbol with a tree problem refuses the whole save.
            if (!symbolProblem(symbol).empty()) refused += (refused.empty() ? "" : " ") + symbol;
            symbols.push_back(std::move(symbol));
        }
        if (!refused.empty()) {
            dialogs_.message("Not saved: " + refused + "\n\n" + symbolProblem("\""), MessageIcon::Warning);
            return false;
        }
        // A tree target is always emptied first, so the save replaces its symbols.
        tree_.removeChildren(item);
        std::unordered_set<std::string> present;
        for (std::string& symbol : symbols)
            if (present.insert(symbol).second) tree_.addChild(item, std::move(symbol), kKindSymbol);
        item->expanded = true;
        tree_.select(item);
    }
    // An input that was also the target now holds the saved symbols. output is not recomputed
    // here.
    if (choice1 && *choice1 == target) input1 = output;
    if (choice2 && *choice2 == target) input2 = output;
    dialogs_.message("Watchlist saved successfully", MessageIcon::Information);
    return true;
}

bool WatchOperations::saveToNewFile(const std::string& fileName) {
    // An existing file with this name is replaced.
    if (!writeWatchFile(folder_, fileName, output, WatchWriteMode::Replace, dialogs_)) return false;
    dialogs_.message("File saved sucessfully", MessageIcon::Information);
    return true;
}

}  // namespace tavrix
