/*
 * Holds the watch tree's items and structure, plus the helpers that name item kinds, recognise
 * system and exchange lists, give a symbol for menus, and move the selection when an item is
 * removed. WatchTree owns every item in items_ in creation order, while roots_ and each item's
 * children give display order; treeOrder, findFirst and findFirstByText follow creation order.
 * Removal is two steps: the item is unlinked from its level, then it and its descendants are
 * marked, clearing the selection if it is among them, and sweep destroys every marked item. select
 * calls selectionChanged only when the selection really changes.
 */
#include "watchlists/watch_tree.h"

#include <algorithm>

namespace tavrix {

namespace {

// The kind texts, in ItemType order.
constexpr std::string_view kKindTexts[] = {"Group", "Subgroup", "Symbol", kKindListText};

}  // namespace

std::string kindText(ItemKind kind) {
    // kind.type indexes kKindTexts, so the table must stay in ItemType order.
    std::string text(kKindTexts[static_cast<std::size_t>(kind.type)]);
    if (kind.type != ItemType::List) return text;
    std::string digits = std::to_string(kind.listEntry);
    // Entries are padded to two digits: 7 gives "07", 12 gives "12".
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return text + digits;
}

std::string listDigits(ItemKind kind) {
    std::string text = kindText(kind);
    // The last two characters, e.g. "07" for entry 7.
    return text.size() >= 2 ? text.substr(text.size() - 2) : text;
}

std::optional<ItemType> kindTypeOfText(std::string_view text) {
    // Only the first four characters are compared for a List, so the entry digits after them are
    // accepted; it is checked before the exact names.
    if (text.substr(0, 4) == kKindListText) return ItemType::List;
    for (ItemType type : {ItemType::Group, ItemType::Subgroup, ItemType::Symbol})
        if (text == kKindTexts[static_cast<std::size_t>(type)]) return type;
    return std::nullopt;
}

bool isSystemRootText(std::string_view text) {
    return std::any_of(std::begin(kSystemRoots), std::end(kSystemRoots), [&](const char* r) { return text == r; });
}

bool isExchangeListText(std::string_view text) {
    return std::any_of(std::begin(kExchangeLists), std::end(kExchangeLists), [&](const char* e) { return text == e; });
}

std::string indexSymbol(std::string_view subgroupText) {
    std::size_t open = subgroupText.find('(');
    if (open == std::string_view::npos) return {};
    std::size_t close = subgroupText.find(')', open + 1);
    if (close == std::string_view::npos) return {};
    // "Dow (DJI)" gives "$DJI"; without both parentheses the result is empty.
    return "$" + std::string(subgroupText.substr(open + 1, close - open - 1));
}

std::vector<TreeItem*> WatchTree::treeOrder() const {
    std::vector<TreeItem*> all;
    all.reserve(items_.size());
    // Items come in creation order, not display order.
    for (const auto& item : items_) all.push_back(item.get());
    return all;
}

TreeItem* WatchTree::addRoot(std::string text, ItemKind kind) { return addChild(nullptr, std::move(text), kind); }

TreeItem* WatchTree::addChild(TreeItem* parent, std::string text, ItemKind kind) {
    auto owned = std::make_unique<TreeItem>();
    TreeItem* item = owned.get();
    item->text = std::move(text);
    item->kind = kind;
    item->parent = parent;
    items_.push_back(std::move(owned));
    (parent ? parent->children : roots_).push_back(item);
    return item;
}

TreeItem* WatchTree::insertAfter(TreeItem* sibling, std::string text, ItemKind kind) {
    TreeItem* parent = sibling->parent;
    auto& level = parent ? parent->children : roots_;
    auto owned = std::make_unique<TreeItem>();
    TreeItem* item = owned.get();
    item->text = std::move(text);
    item->kind = kind;
    item->parent = parent;
    items_.push_back(std::move(owned));
    auto at = std::find(level.begin(), level.end(), sibling);
    // When the sibling is not at its level, the item goes at the level's end.
    level.insert(at == level.end() ? at : at + 1, item);
    return item;
}

void WatchTree::select(TreeItem* item) {
    if (item == selected_) return;
    selected_ = item;
    if (selectionChanged) selectionChanged(item);
}

void WatchTree::markRemoved(TreeItem* item) {
    item->removed_ = true;
    // Removing the selected item or one of its ancestors clears the selection, with the callback.
    if (item == selected_) select(nullptr);
    for (TreeItem* child : item->children) markRemoved(child);
}

void WatchTree::sweep() {
    // Every marked item is destroyed here; pointers to them must not be used afterward.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const auto& i) { return i->removed_; }), items_.end());
}

void WatchTree::remove(TreeItem* item) {
    if (!item) return;
    auto& level = item->parent ? item->parent->children : roots_;
    // The item is unlinked before marking, so its level no longer refers to it when it is
    // destroyed.
    level.erase(std::remove(level.begin(), level.end(), item), level.end());
    markRemoved(item);
    sweep();
}

void WatchTree::removeChildren(TreeItem* item) {
    if (!item || item->children.empty()) return;
    for (TreeItem* child : item->children) markRemoved(child);
    // Children are cleared only after markRemoved, which walks each child's own children.
    item->children.clear();
    sweep();
}

void WatchTree::clear() {
    // The selection is cleared first, so the callback runs while the items still exist.
    select(nullptr);
    roots_.clear();
    items_.clear();
}

TreeItem* WatchTree::findFirst(const std::function<bool(const TreeItem&)>& match) const {
    for (const auto& item : items_)
        if (match(*item)) return item.get();
    return nullptr;
}

TreeItem* WatchTree::findFirstByText(std::string_view text) const {
    for (const auto& item : items_)
        if (item->text == text) return item.get();
    return nullptr;
}

TreeItem* WatchTree::findRoot(std::string_view text) const {
    for (TreeItem* root : roots_)
        if (root->text == text) return root;
    return nullptr;
}

const std::vector<TreeItem*>& WatchTree::siblingsOf(const TreeItem* item) const {
    return item->parent ? item->parent->children : roots_;
}

void addSystemRoots(WatchTree& tree) {
    for (const char* root : kSystemRoots) {
        TreeItem* item = tree.addRoot(root, kKindGroup);
        // Market activity roots get every exchange list as a Subgroup; the index and scan roots
        // start empty.
        bool marketActivity = item->text != kIndexRoot && item->text != kScanRoot;
        if (marketActivity)
            for (const char* exchange : kExchangeLists) tree.addChild(item, exchange, kKindSubgroup);
    }
}

void nodeCheck(WatchTree& tree, TreeItem* item, bool checked) {
    if (!item) return;
    item->checked = checked;
    tree.select(item);
    bool list = item->is(kKindGroup) || item->is(kKindSubgroup) || item->isList();
    if (!list || item->children.empty()) return;
    item->expanded = true;
    const TreeItem* first = item->children.front();
    // Only the first child decides the spread: a root whose first child is an exchange subgroup is
    // expanded, but its children keep their checks.
    bool spread = first->is(kKindSymbol) || (first->is(kKindSubgroup) && !isExchangeListText(first->text));
    if (!spread) return;
    for (TreeItem* child : item->children) child->checked = item->checked;
}

namespace {

struct Neighbours {
    TreeItem* next = nullptr;
    TreeItem* previous = nullptr;
    TreeItem* first = nullptr;  // first item at the level other than the item itself
    bool itemIsFirstText = false;
};

Neighbours neighboursOf(const WatchTree& tree, const TreeItem* item) {
    const auto& level = tree.siblingsOf(item);
    Neighbours n;
    auto at = std::find(level.begin(), level.end(), item);
    if (at == level.end()) return n;
    if (at + 1 != level.end()) n.next = *(at + 1);
    if (at != level.begin()) n.previous = *(at - 1);
    // Texts are compared, so an item whose text equals the level's first item's counts as first
    // too.
    n.itemIsFirstText = level.front()->text == item->text;
    // The level's first item, or the second when the item itself is first, or null when it is
    // alone.
    n.first = level.front() != item ? level.front() : (level.size() > 1 ? level[1] : nullptr);
    return n;
}

}  // namespace

void removeGroupAndMoveSelection(WatchTree& tree, TreeItem* item) {
    if (!item) return;
    Neighbours n = neighboursOf(tree, item);
    // Next, else previous; when the item is alone at its level all three are null and nothing is
    // selected afterward.
    TreeItem* moveTo = n.next ? n.next : n.previous ? n.previous : n.first;
    tree.remove(item);
    tree.select(moveTo);
}

void removeLeafAndMoveSelection(WatchTree& tree, TreeItem* item) {
    if (!item) return;
    Neighbours n = neighboursOf(tree, item);
    TreeItem* moveTo = n.next;
    if (!moveTo) {
        // Removing the last leaf whose text matches the level's first, e.g. the only symbol "IBM"
        // in a list, selects the parent list; removing "MSFT" after "IBM" selects "IBM".
        if (n.itemIsFirstText && item->parent) moveTo = item->parent;
        else moveTo = n.previous ? n.previous : n.first;
    }
    // Neighbours are found before remove, which unlinks and destroys the item.
    tree.remove(item);
    tree.select(moveTo);
}

MenuSymbol menuSymbolOf(const TreeItem* item) {
    if (!item) return {};
    if (item->is(kKindSymbol)) return {item->text, false};
    if (item->is(kKindSubgroup)) {
        // A subgroup with a parenthesised part gives "$" plus that part; one whose text already
        // starts with '$' gives its text; both are marked true, while a symbol is marked false.
        if (std::string idx = indexSymbol(item->text); !idx.empty()) return {idx, true};
        if (!item->text.empty() && item->text.front() == '$') return {item->text, true};
    }
    return {};
}

}  // namespace tavrix
