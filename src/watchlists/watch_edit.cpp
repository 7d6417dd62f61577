/*
 * Checks symbols and watchlist names against what watch.dat can hold, and carries out the tree's
 * Add Symbols, Add New Watchlist and Delete commands. Each command reads the WatchTree's current
 * selection, asks the user through Dialogs, and then changes the tree through its add and remove
 * calls. addSymbols selects each symbol as it adds it and reads the selection again for the next
 * one, so the symbols land in the order typed.
 */
#include "watchlists/watch_edit.h"

#include "platform/dialogs.h"
#include "watchlists/record_line.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {
constexpr const char* kSymbolRule = "A symbol cannot contain a double quote (\"), \"/\", \"\\\" or \"..\".";
}  // namespace

std::string symbolProblem(std::string_view symbol) {
    // The character rule is checked before the length, so a piece that breaks both gets only the
    // character message.
    if (!records::storable(symbol) || symbol.find_first_of("/\\") != std::string_view::npos ||
        symbol.find("..") != std::string_view::npos)
        return kSymbolRule;
    if (symbol.size() > records::kMaxTextLength)
        return "A symbol cannot be longer than " + std::to_string(records::kMaxTextLength) + " characters.";
    return {};
}

std::string watchlistNameProblem(std::string_view name) {
    if (!records::storable(name)) return "A watchlist name cannot contain a double quote (\").";
    if (name.size() > records::kMaxTextLength)
        return "A watchlist name cannot be longer than " + std::to_string(records::kMaxTextLength) + " characters.";
    return {};
}

int addSymbols(WatchTree& tree, Dialogs& dialogs) {
    TreeItem* target = tree.selected();
    if (!target) return 0;
    auto answer =
        dialogs.input("Please enter symbols separated by SPACE\r\rFor example: IBM INTC CSCO MSFT", "Add Symbols");
    if (!answer) return 0;
    std::string symbols = text::trim(text::upper(*answer));
    if (symbols.empty()) return 0;
    // Blanks and "+" become commas so one split on ',' handles all three separators: "ibm+intc
    // msft" becomes "IBM,INTC,MSFT". Any empty piece left by doubled separators is skipped below.
    for (char& c : symbols)
        if (c == ' ' || c == '+') c = ',';

    int added = 0;
    std::string refused, rules;
    for (const std::string& raw : text::split(symbols, ',')) {
        std::string piece = text::trim(raw);
        if (piece.empty()) continue;
        if (std::string problem = symbolProblem(piece); !problem.empty()) {
            // A long piece is shown by its start only.
            refused += (refused.empty() ? "" : " ") + (piece.size() > 40 ? piece.substr(0, 40) + "..." : piece);
            // Each distinct rule is listed once, however many pieces break it.
            if (rules.find(problem) == std::string::npos) rules += (rules.empty() ? "" : "\n") + problem;
            continue;
        }
        // The selection is read again each round because select(item) below moved it. Example:
        // with a Group selected, the first symbol becomes its last child and is selected, so the
        // second goes in by insertAfter right behind it and the order typed is kept.
        TreeItem* current = tree.selected();
        bool isList = current->is(kKindGroup) || current->is(kKindSubgroup);
        bool duplicate = false;
        // For a list the duplicate check looks at its children; for a selected symbol it looks at
        // that symbol's level, which after the first add is the same list. The comparison is exact
        // text.
        for (const TreeItem* other : isList ? current->children : tree.siblingsOf(current))
            if (other->text == piece) duplicate = true;
        if (duplicate) continue;
        TreeItem* item =
            isList ? tree.addChild(current, piece, kKindSymbol) : tree.insertAfter(current, piece, kKindSymbol);
        tree.select(item);
        ++added;
    }
    // All refused pieces and their rules go into a single warning, shown after the accepted ones
    // are added.
    if (!refused.empty())
        dialogs.message("Not added: " + refused + "\n\n" + rules, MessageIcon::Warning, "Add Symbols");
    return added;
}

TreeItem* addWatchlist(WatchTree& tree, Dialogs& dialogs, ItemKind kind) {
    auto answer = dialogs.input("Please enter new watchlist name:", "Add New Watchlist");
    if (!answer) return nullptr;
    std::string name = text::trim(*answer);
    if (name.empty()) return nullptr;
    // The name is checked only after trimming and the empty check, so surrounding blanks never
    // count toward the length.
    if (std::string problem = watchlistNameProblem(name); !problem.empty()) {
        dialogs.message(problem, MessageIcon::Warning, "Add New Watchlist");
        return nullptr;
    }
    // Only roots are compared, and without regard to case, so "Tech" is refused when "TECH"
    // exists.
    for (const TreeItem* root : tree.roots()) {
        if (text::equalsNoCase(root->text, name)) {
            dialogs.message(name + " already exist", MessageIcon::Information);
            return nullptr;
        }
    }
    TreeItem* root = tree.addRoot(name, kind);
    tree.select(root);
    return root;
}

bool deleteSelectedItem(WatchTree& tree, Dialogs& dialogs) {
    TreeItem* item = tree.selected();
    if (!item) {
        dialogs.message("Please select a watchlist", MessageIcon::Warning);
        return false;
    }
    if (item->is(kKindGroup)) {
        // Only a top-level Group whose text is a system root is protected.
        if (!item->parent && isSystemRootText(item->text)) {
            dialogs.message("Cannot delete this watchlist", MessageIcon::Warning);
            return false;
        }
        // A Group with symbols is only emptied; deleting the now-empty Group is a second Delete,
        // which then removes the Group itself.
        if (!item->children.empty()) {
            if (!dialogs.question(item->text, "DELETE ALL Symbols in Watchlist?")) return false;
            tree.removeChildren(item);
            return true;
        }
        if (!dialogs.question(item->text, "DELETE Watchlist?")) return false;
        removeGroupAndMoveSelection(tree, item);
        return true;
    }
    // A Subgroup is never removed here; only its children are.
    if (item->is(kKindSubgroup)) {
        if (!dialogs.question(item->text, "DELETE ALL Symbols in Watchlist?")) return false;
        tree.removeChildren(item);
        return true;
    }
    // Symbols and scan-result lists are leaves, and the selection moves by the leaf rule of
    // removeLeafAndMoveSelection.
    if (item->is(kKindSymbol) || item->isList()) {
        if (!dialogs.question(item->text, item->isList() ? "DELETE Watchlist?" : "DELETE Symbol?")) return false;
        removeLeafAndMoveSelection(tree, item);
        return true;
    }
    // Any other kind is left alone, with no message.
    return false;
}

}  // namespace tavrix
