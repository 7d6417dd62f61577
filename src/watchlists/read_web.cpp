/*
 * Keeps the state of the ReadWeb window and runs its commands. open fills the watchlist choices
 * and remembers an optional target item. activate, getList and optionChanged all end in extract,
 * which runs extractSymbols over link, symbol and pageLinks and writes the results back into the
 * boxes. save cleans the symbols box and writes it into a watchlist file or, through saveInto,
 * into a tree item. target_ is a plain pointer that is checked against the tree before use and
 * cleared by close.
 */
#include "watchlists/read_web.h"

#include <algorithm>
#include <unordered_set>

#include "platform/dialogs.h"
#include "platform/text_util.h"
#include "watchlists/record_line.h"
#include "watchlists/set_operations.h"
#include "watchlists/watch_edit.h"
#include "watchlists/watch_files.h"

namespace tavrix {

namespace {

constexpr const char* kSelectWatchlist = "Please select a watchlist";

std::string_view nameOf(std::string_view listItem) {
    // The prefixes are eight characters, so "@File@--tech20" gives "tech20"; an item of eight
    // characters or fewer gives an empty name.
    return listItem.size() > 8 ? listItem.substr(8) : std::string_view();
}

}  // namespace

ReadWeb::ReadWeb(WatchTree& tree, Dialogs& dialogs, std::string folder)
    : tree_(tree), dialogs_(dialogs), folder_(std::move(folder)) {}

void ReadWeb::open(TreeItem* target) {
    target_ = target;
    watchlists.clear();
    watchlist.clear();
    // With a target, the choices skip the files and the tree, and deleteFirst makes Save replace
    // that list's symbols.
    if (target_) {
        watchlists.push_back(target_->text);
        watchlist = target_->text;
        deleteFirst = true;
        return;
    }
    for (const std::string& name : listWatchFiles(folder_)) watchlists.push_back(kFilePrefix + name);
    for (const TreeItem* item : tree_.treeOrder()) {
        // Only top-level "Group" items that are not system roots are user watchlists and keep
        // their bare text; index subgroups are not offered as targets.
        if (!item->parent && item->is(kKindGroup) && !isSystemRootText(item->text)) watchlists.push_back(item->text);
        else if (item->isList()) watchlists.push_back(kScanPrefix + item->text);
    }
}

void ReadWeb::activate(const DomLink& clicked, std::vector<std::string> links) {
    symbol = clicked.text;
    link = clicked.href;
    // pageLinks must be replaced before extract, which matches the other links of the page against
    // the clicked one.
    pageLinks = std::move(links);
    extract();
}

void ReadWeb::getList() {
    // Trimming makes a box holding only blanks count as empty.
    if (text::trim(symbol).empty() || text::trim(link).empty())
        return dialogs_.message(kFollowSteps, MessageIcon::Warning);
    extract();
}

void ReadWeb::optionChanged() {
    // Unlike getList, this shows no warning when a box is empty.
    if (!text::trim(symbol).empty() && !text::trim(link).empty()) getList();
}

void ReadWeb::extract() {
    // The symbol box may come back changed to a symbol key's value, and the exclusion set comes
    // back trimmed and upper-cased.
    const Extraction e = extractSymbols(link, symbol, pageLinks, options);
    symbol = e.symbolBox;
    options.notIncludeSet = e.notIncludeBox;
    symbols = e.symbolsBox;
}

TreeItem* ReadWeb::target() const {
    if (!target_) return nullptr;
    const std::vector<TreeItem*> items = tree_.treeOrder();
    // target_ is only compared with the tree's items and never dereferenced here, so an item
    // removed from the tree gives null.
    return std::find(items.begin(), items.end(), target_) != items.end() ? target_ : nullptr;
}

TreeItem* ReadWeb::saveTarget() const {
    if (target_) return target();
    // A scan prefix finds the first list with that name; any other text finds the first "Group"
    // with exactly that text.
    if (text::startsWith(watchlist, kScanPrefix)) return sourceItem(tree_, watchlist);
    return tree_.findFirst([&](const TreeItem& i) { return i.is(kKindGroup) && i.text == watchlist; });
}

bool ReadWeb::save() {
    if (watchlist.empty()) {
        dialogs_.message(kSelectWatchlist, MessageIcon::Warning);
        return false;
    }
    // Line breaks become blanks so that splitting on blanks below sees every symbol. Empty pieces
    // left by repeated blanks are skipped later.
    std::replace(symbols.begin(), symbols.end(), '\r', ' ');
    std::replace(symbols.begin(), symbols.end(), '\n', ' ');
    symbols = text::replaceAll(symbols, "  ", " ");
    // The file branch is taken only without a target. Append adds to the file unless the delete
    // option is checked.
    if (!target_ && text::startsWith(watchlist, kFilePrefix)) {
        const WatchWriteMode mode = deleteFirst ? WatchWriteMode::Replace : WatchWriteMode::Append;
        if (!writeWatchFile(folder_, nameOf(watchlist), symbols, mode, dialogs_)) return false;
    } else {
        TreeItem* item = saveTarget();
        if (!item) {
            // The list was deleted or renamed meanwhile.
            dialogs_.message(kSelectWatchlist, MessageIcon::Warning);
            return false;
        }
        // A text watch.dat cannot hold refuses the save; a symbol the tree
        // does not take ("/", "\", "..") is left out and named.
        std::vector<std::string> pieces;
        std::string refused, leftOut, leftOutRule;
        for (const std::string& raw : text::split(symbols, ' ')) {
            // Symbols are stored upper-cased: "aapl" is saved as "AAPL".
            std::string piece = text::trim(text::upper(raw));
            if (piece.empty()) continue;
            const std::string problem = symbolProblem(piece);
            // Line breaks were removed above, so only a double quote fails this test. It refuses
            // the whole save, even when the piece also breaks a tree rule.
            if (!records::storable(piece)) {
                refused += (refused.empty() ? "" : " ") + piece;
            } else if (!problem.empty()) {
                leftOut += (leftOut.empty() ? "" : " ") + piece;
                // Each distinct rule text is named once, one per line, however many pieces break
                // it.
                if (leftOutRule.find(problem) == std::string::npos)
                    leftOutRule += (leftOutRule.empty() ? "" : "\n") + problem;
                continue;
            }
            pieces.push_back(std::move(piece));
        }
        if (!refused.empty()) {
            dialogs_.message("Not saved: " + refused + "\n\n" + symbolProblem("\""), MessageIcon::Warning);
            return false;
        }
        if (!leftOut.empty()) {
            // A partial save still returns true, but it shows a warning listing what was left out
            // instead of the success message.
            saveInto(item, std::move(pieces), deleteFirst);
            dialogs_.message("Saved, except: " + leftOut + "\n\n" + leftOutRule, MessageIcon::Warning);
            return true;
        }
        saveInto(item, std::move(pieces), deleteFirst);
    }
    dialogs_.message(kSavedSuccessfully, MessageIcon::Information);
    return true;
}

void ReadWeb::saveInto(TreeItem* item, std::vector<std::string> pieces, bool deleteFirst) {
    // The list's existing children seed the set, so only new texts are added. For example, with
    // AAPL present and pieces "AAPL MSFT MSFT", only one MSFT is added.
    if (deleteFirst) tree_.removeChildren(item);
    std::unordered_set<std::string> present;
    for (const TreeItem* child : item->children) present.insert(child->text);
    for (std::string& piece : pieces)
        if (present.insert(piece).second) tree_.addChild(item, std::move(piece), kKindSymbol);
    // The list is expanded and selected so the saved symbols are in view.
    item->expanded = true;
    tree_.select(item);
}

// The boxes keep their values; only the next open resets the choices.
void ReadWeb::close() { target_ = nullptr; }

}  // namespace tavrix
