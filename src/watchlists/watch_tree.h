#pragma once
// The watchlist tree: items with a text, a kind, check and expand flags and
// ordered children. Items are found by text and kind; there are no keys.
//
// Tree order is the order in which items were added, wherever they were put;
// display order is the order of children under their parent. They differ
// where an item was inserted after a sibling. Searches run in tree order.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// An item's kind. Written as a text in watch.dat: "Group", "Subgroup",
// "Symbol", or "List" followed by the two-digit number of the link library
// entry whose URL runs a scan-result list ("List07").
enum class ItemType { Group, Subgroup, Symbol, List };

struct ItemKind {
    ItemType type = ItemType::Group;
    int listEntry = 0;  // a List's link library entry number
    bool operator==(const ItemKind&) const = default;
};

inline constexpr ItemKind kKindGroup{ItemType::Group};
inline constexpr ItemKind kKindSubgroup{ItemType::Subgroup};
inline constexpr ItemKind kKindSymbol{ItemType::Symbol};
// The text of a List kind before its number, and the kind of a list's record in watch.dat.
inline constexpr const char* kKindListText = "List";

// The five system roots, always first and in this order.
inline constexpr const char* kIndexRoot = "@ Index Components";
inline constexpr const char* kVolumeLeaderRoot = "@ Volme Leader";
inline constexpr const char* kGainerRoot = "@ Percent % Gainer";
inline constexpr const char* kLoserRoot = "@ Percent % Loser";
inline constexpr const char* kScanRoot = "@ Scan Result Watchlist";
inline constexpr const char* kSystemRoots[5] = {kIndexRoot, kVolumeLeaderRoot, kGainerRoot, kLoserRoot, kScanRoot};
// The market activity roots' children, in this order.
inline constexpr const char* kExchangeLists[3] = {"NASDAQ", "AMEX", "NYSE"};

// The kind of a scan-result list run by link library entry `entry`.
constexpr ItemKind listKind(int entry) { return {ItemType::List, entry}; }
// The kind as a text: "Group", "Subgroup", "Symbol", or "List" followed by the
// entry number written with at least two digits.
std::string kindText(ItemKind kind);
// The last two characters of the kind's text (a List's two-digit entry number).
std::string listDigits(ItemKind kind);
// The type a kind text names: "Group", "Subgroup" and "Symbol" by equality, a
// List by its first four characters being "List"; nothing for any other text.
std::optional<ItemType> kindTypeOfText(std::string_view text);
bool isSystemRootText(std::string_view text);
bool isExchangeListText(std::string_view text);
// "$" + the text between "(" and the next ")" ("AM Airline (XAL)" -> "$XAL"); empty when there is none.
std::string indexSymbol(std::string_view subgroupText);

struct TreeItem {
    std::string text;
    ItemKind kind;
    bool checked = false;
    bool expanded = false;
    TreeItem* parent = nullptr;       // none for roots
    std::vector<TreeItem*> children;  // display order

    bool is(ItemKind k) const { return kind == k; }
    bool isList() const { return kind.type == ItemType::List; }

private:
    friend class WatchTree;
    bool removed_ = false;
};

// The name of a link library entry as stored (with "&&"); used for scan-result lists.
using LinkNameOf = std::function<std::string(int entry)>;

class WatchTree {
public:
    WatchTree() = default;
    WatchTree(const WatchTree&) = delete;
    WatchTree& operator=(const WatchTree&) = delete;

    const std::vector<TreeItem*>& roots() const { return roots_; }
    std::size_t size() const { return items_.size(); }
    // Every item in tree order.
    std::vector<TreeItem*> treeOrder() const;

    TreeItem* addRoot(std::string text, ItemKind kind);
    // Appends as the last child of parent (a root when parent is null).
    TreeItem* addChild(TreeItem* parent, std::string text, ItemKind kind);
    // Inserts directly after sibling, under the same parent.
    TreeItem* insertAfter(TreeItem* sibling, std::string text, ItemKind kind);

    // Removes the item with everything below it; the selection is cleared when it was among them.
    void remove(TreeItem* item);
    void removeChildren(TreeItem* item);
    void clear();

    // First item in tree order that matches; null when none.
    TreeItem* findFirst(const std::function<bool(const TreeItem&)>& match) const;
    TreeItem* findFirstByText(std::string_view text) const;
    // First root with exactly this text.
    TreeItem* findRoot(std::string_view text) const;

    // The selected tree item: last clicked, checked, added or moved to; null at start.
    TreeItem* selected() const { return selected_; }
    void select(TreeItem* item);
    // Told of every change of the selected item (the view highlights it).
    std::function<void(TreeItem*)> selectionChanged;

    // The items at the item's level: its parent's children, or the roots.
    const std::vector<TreeItem*>& siblingsOf(const TreeItem* item) const;

private:
    void markRemoved(TreeItem* item);
    void sweep();

    std::vector<std::unique_ptr<TreeItem>> items_;  // tree order, owning
    std::vector<TreeItem*> roots_;
    TreeItem* selected_ = nullptr;
};

// Adds the five system roots, each market activity root with its three exchange lists.
void addSystemRoots(WatchTree& tree);

// The user toggled an item's check box: the item becomes selected; a list with
// children is expanded, and when its first child is a "Symbol" or an index
// list (a "Subgroup" other than the exchange lists) every child, one level
// down, takes the item's checked state.
void nodeCheck(WatchTree& tree, TreeItem* item, bool checked);

// Removing the selected item and moving the selection:
// a "Group": to its next sibling, else its previous sibling, else the first item at its level;
// a "Symbol" or scan-result list: to its next sibling; if none, to its parent when its
// text equals the text of the first item at its level; else to its previous sibling,
// else to the first item at its level. Nothing selected when nothing remains.
void removeGroupAndMoveSelection(WatchTree& tree, TreeItem* item);
void removeLeafAndMoveSelection(WatchTree& tree, TreeItem* item);

// The symbol a click on an item offers to the menus: a "Symbol" item's text,
// an index list's index symbol, or a "Subgroup" text starting with "$"; the
// latter two also go into the symbol box.
struct MenuSymbol {
    std::string symbol;
    bool toSymbolBox = false;
};
MenuSymbol menuSymbolOf(const TreeItem* item);

}  // namespace tavrix
