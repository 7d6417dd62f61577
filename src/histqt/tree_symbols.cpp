/*
 * Builds the download window's symbol list from a watch tree node and counts it. addTreeSymbols
 * puts new symbols first through putBefore, then evens out the spacing.
 */
#include "histqt/tree_symbols.h"

#include "histqt/history_batch.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// Both sides are padded with a space so only whole symbols match. "IB" is not found in "IBM MSFT",
// so IB is put first.
void putBefore(std::string& list, const std::string& symbol) {
    if ((" " + list + " ").find(" " + symbol + " ") == std::string::npos) list = symbol + " " + list;
}

}  // namespace

std::string addTreeSymbols(const std::string& list, const TreeItem* node) {
    std::string out = list;
    if (node) {
        if (node->is(kKindSymbol)) {
            putBefore(out, node->text);
        } else if (!node->children.empty() && node->children.front()->is(kKindSymbol)) {
            for (const TreeItem* child : node->children) putBefore(out, child->text);
        }
    }
    return text::replaceAll(text::replaceAll(out, "  ", " "), " ", "  ");
}

int countSymbols(const std::string& list) { return static_cast<int>(symbolsOfList(list).size()); }

}  // namespace tavrix
