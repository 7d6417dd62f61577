/*
 * Tests WatchTree's structure and lookups, the kind helpers, menuSymbolOf, nodeCheck, and the
 * removal helpers that move the selection. The tree keeps two orders: display order in each item's
 * children, and tree order, the order of addition, which treeOrder returns and findFirstByText
 * searches. findRoot searches the roots only. Most tests start from addSystemRoots, which gives
 * five Group roots, with NASDAQ, AMEX and NYSE subgroups under roots 1 to 3. The final tests check
 * where the selection lands after a removal and that selectionChanged reports every change.
 */
#include "watchlists/watch_tree.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

std::vector<std::string> texts(const std::vector<TreeItem*>& items) {
    std::vector<std::string> out;
    for (const TreeItem* i : items) out.push_back(i->text);
    return out;
}

using Texts = std::vector<std::string>;

TEST(WatchTree, TreeOrderIsAdditionOrderDisplayOrderIsPlace) {
    WatchTree tree;
    TreeItem* list = tree.addRoot("Tech", kKindGroup);
    TreeItem* ibm = tree.addChild(list, "IBM", kKindSymbol);
    tree.addChild(list, "MSFT", kKindSymbol);
    tree.insertAfter(ibm, "DUP", kKindSymbol);
    TreeItem* other = tree.addRoot("Other", kKindGroup);
    tree.addChild(other, "DUP", kKindSymbol);

    EXPECT_EQ(texts(list->children), (Texts{"IBM", "DUP", "MSFT"}));
    // DUP was inserted after IBM but added after MSFT, so it follows MSFT in tree order. The first
    // DUP in tree order is Tech's, which is why findFirstByText returns the one whose parent is
    // list.
    EXPECT_EQ(texts(tree.treeOrder()), (Texts{"Tech", "IBM", "MSFT", "DUP", "Other", "DUP"}));
    EXPECT_EQ(tree.findFirstByText("DUP")->parent, list);
    EXPECT_EQ(tree.findRoot("Other"), other);
    // findRoot ignores items that are not roots, even when their text matches.
    EXPECT_EQ(tree.findRoot("DUP"), nullptr);
}

TEST(WatchTree, SystemRootsInOrderWithExchangeLists) {
    WatchTree tree;
    addSystemRoots(tree);
    ASSERT_EQ(texts(tree.roots()), (Texts{"@ Index Components", "@ Volme Leader", "@ Percent % Gainer",
                                          "@ Percent % Loser", "@ Scan Result Watchlist"}));
    for (const TreeItem* root : tree.roots()) EXPECT_EQ(kindText(root->kind), "Group");
    EXPECT_TRUE(tree.roots()[0]->children.empty());
    EXPECT_TRUE(tree.roots()[4]->children.empty());
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(texts(tree.roots()[r]->children), (Texts{"NASDAQ", "AMEX", "NYSE"}));
        for (const TreeItem* c : tree.roots()[r]->children) EXPECT_EQ(kindText(c->kind), "Subgroup");
    }
}

TEST(WatchTree, KindsAndIndexSymbols) {
    // listKind keeps its number, and kindText and listDigits both show it padded to two digits.
    EXPECT_EQ(kindText(listKind(5)), "List05");
    EXPECT_EQ(kindText(listKind(42)), "List42");
    EXPECT_EQ(listDigits(listKind(7)), "07");
    // Kind texts as watch.dat holds them: three by equality, a list by its first four characters.
    // clang-format off
    const std::vector<std::pair<std::string, std::optional<ItemType>>> texts = {
        {"Group", ItemType::Group}, {"Subgroup", ItemType::Subgroup}, {"Symbol", ItemType::Symbol},
        {"List07", ItemType::List}, {"Listxx", ItemType::List},       {"List", ItemType::List},
        {"Lis", std::nullopt},      {"list07", std::nullopt},         {"group", std::nullopt},
        {"Symbols", std::nullopt},  {"", std::nullopt},
    };
    // clang-format on
    for (const auto& [text, type] : texts) EXPECT_EQ(kindTypeOfText(text), type) << text;
    // Each kind's text maps back to the same ItemType.
    for (ItemKind kind : {kKindGroup, kKindSubgroup, kKindSymbol, listKind(0), listKind(99)})
        EXPECT_EQ(kindTypeOfText(kindText(kind)), kind.type) << kindText(kind);
    // indexSymbol takes the text between the first "(" and the next ")" after it and prefixes "$".
    // For "a) b (c) (d)" that is "$c". Text with no such pair gives an empty string.
    const std::vector<std::pair<std::string, std::string>> symbols = {
        {"AM Airline (XAL)", "$XAL"}, {"AM Biotech (BTK)", "$BTK"}, {"NASDAQ", ""},
        {"open (only", ""},           {"a) b (c) (d)", "$c"},       {"()", "$"},
    };
    for (const auto& [text, symbol] : symbols) EXPECT_EQ(indexSymbol(text), symbol) << text;
}

TEST(WatchTree, MenuSymbolOfItems) {
    WatchTree tree;
    addSystemRoots(tree);
    TreeItem* biotech = tree.addChild(tree.roots()[0], "AM Biotech (BTK)", kKindSubgroup);
    TreeItem* dollar = tree.addChild(tree.roots()[0], "$COMPX", kKindSubgroup);
    TreeItem* user = tree.addRoot("Tech", kKindGroup);
    TreeItem* ibm = tree.addChild(user, "IBM", kKindSymbol);
    // An index subgroup yields its "$" symbol and goes to the symbol box. A subgroup already
    // starting with "$" is used as it stands. A user symbol is its own text and does not go to the
    // symbol box; groups, exchange lists and null give an empty symbol.
    EXPECT_EQ(menuSymbolOf(biotech).symbol, "$BTK");
    EXPECT_TRUE(menuSymbolOf(biotech).toSymbolBox);
    EXPECT_EQ(menuSymbolOf(dollar).symbol, "$COMPX");
    EXPECT_TRUE(menuSymbolOf(dollar).toSymbolBox);
    EXPECT_EQ(menuSymbolOf(ibm).symbol, "IBM");
    EXPECT_FALSE(menuSymbolOf(ibm).toSymbolBox);
    EXPECT_EQ(menuSymbolOf(user).symbol, "");
    EXPECT_EQ(menuSymbolOf(tree.roots()[1]->children[0]).symbol, "");
    EXPECT_EQ(menuSymbolOf(nullptr).symbol, "");
}

class NodeCheckTest : public ::testing::Test {
protected:
    // The index root gets two subgroups: xal with two symbols and BTK with none. Tech holds two
    // symbols, and scan list 22 holds one.
    void SetUp() override {
        addSystemRoots(tree);
        index = tree.roots()[0];
        xal = tree.addChild(index, "AM Airline (XAL)", kKindSubgroup);
        tree.addChild(xal, "AMR", kKindSymbol);
        tree.addChild(xal, "DAL", kKindSymbol);
        tree.addChild(index, "AM Biotech (BTK)", kKindSubgroup);
        user = tree.addRoot("Tech", kKindGroup);
        tree.addChild(user, "IBM", kKindSymbol);
        tree.addChild(user, "MSFT", kKindSymbol);
        scan = tree.addChild(tree.roots()[4], "Scan", listKind(22));
        tree.addChild(scan, "ZZ", kKindSymbol);
    }
    static std::vector<bool> checks(const TreeItem* item) {
        std::vector<bool> out;
        for (const TreeItem* c : item->children) out.push_back(c->checked);
        return out;
    }
    WatchTree tree;
    TreeItem *index{}, *xal{}, *user{}, *scan{};
};

TEST_F(NodeCheckTest, ListsSpreadTheirCheckOneLevelDown) {
    // Checking a list checks its direct children only, then expands and selects the list.
    nodeCheck(tree, user, true);
    EXPECT_EQ(checks(user), (std::vector<bool>{true, true}));
    EXPECT_TRUE(user->expanded);
    EXPECT_EQ(tree.selected(), user);
    nodeCheck(tree, user, false);
    EXPECT_EQ(checks(user), (std::vector<bool>{false, false}));

    // Checking the index root stops one level down, so the symbols inside xal stay unchecked.
    nodeCheck(tree, index, true);  // index lists are checked, their symbols are not
    EXPECT_EQ(checks(index), (std::vector<bool>{true, true}));
    EXPECT_EQ(checks(xal), (std::vector<bool>{false, false}));

    nodeCheck(tree, scan, true);
    EXPECT_EQ(checks(scan), (std::vector<bool>{true}));
}

TEST_F(NodeCheckTest, MarketActivityRootChecksNothingBelow) {
    TreeItem* volume = tree.roots()[1];
    // A market-activity root is checked and expanded, but its exchange lists stay unchecked.
    nodeCheck(tree, volume, true);
    EXPECT_TRUE(volume->checked);
    EXPECT_TRUE(volume->expanded);
    EXPECT_EQ(checks(volume), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(tree.selected(), volume);
}

TEST_F(NodeCheckTest, SymbolAndEmptyListChangeOnlyThemselves) {
    TreeItem* ibm = user->children[0];
    nodeCheck(tree, ibm, true);
    EXPECT_TRUE(ibm->checked);
    EXPECT_FALSE(user->children[1]->checked);
    EXPECT_EQ(tree.selected(), ibm);
    TreeItem* btk = index->children[1];
    nodeCheck(tree, btk, true);
    // BTK has no children, so checking it does not expand it.
    EXPECT_FALSE(btk->expanded);
    // A null item is ignored, and the selection stays on BTK.
    nodeCheck(tree, nullptr, true);
    EXPECT_EQ(tree.selected(), btk);
}

TEST(WatchTreeDelete, SelectionMoves) {
    struct Case {
        const char* what;
        Texts symbols;
        int deleted;
        const char* expected;  // text of the newly selected item; "<parent>" or "" for none
    };
    // clang-format off
    const std::vector<Case> leafCases = {
        {"middle symbol: next sibling", {"A", "B", "C"}, 1, "C"},
        {"first symbol: next sibling", {"A", "B", "C"}, 0, "B"},
        {"last symbol: previous sibling", {"A", "B", "C"}, 2, "B"},
        {"only symbol: the parent list", {"A"}, 0, "<parent>"},
        {"last symbol with the first one's text: the parent", {"A", "B", "A"}, 2, "<parent>"},
    };
    // clang-format on
    for (const auto& c : leafCases) {
        WatchTree tree;
        TreeItem* list = tree.addRoot("L", kKindGroup);
        for (const auto& s : c.symbols) tree.addChild(list, s, kKindSymbol);
        TreeItem* gone = list->children[c.deleted];
        tree.select(gone);
        // The selection goes to the next sibling, else the previous one, else the parent list.
        removeLeafAndMoveSelection(tree, gone);
        ASSERT_EQ(list->children.size(), c.symbols.size() - 1) << c.what;
        // "<parent>" stands for the list's own text, "L".
        std::string expected = c.expected == std::string("<parent>") ? "L" : c.expected;
        ASSERT_NE(tree.selected(), nullptr) << c.what;
        EXPECT_EQ(tree.selected()->text, expected) << c.what;
        if (std::string(c.expected) != "<parent>") {
            EXPECT_EQ(tree.selected()->parent, list) << c.what;
        }
    }

    // clang-format off
    const std::vector<Case> groupCases = {
        {"middle group: next sibling", {"G1", "G2", "G3"}, 1, "G3"},
        {"last group: previous sibling", {"G1", "G2", "G3"}, 2, "G2"},
        {"only group: nothing selected", {"G1"}, 0, ""},
    };
    // clang-format on
    for (const auto& c : groupCases) {
        WatchTree tree;
        for (const auto& g : c.symbols) tree.addRoot(g, kKindGroup);
        TreeItem* gone = tree.roots()[c.deleted];
        tree.select(gone);
        // A removed root passes the selection to the next root, else the previous one, else to
        // nothing.
        removeGroupAndMoveSelection(tree, gone);
        EXPECT_EQ(tree.roots().size(), c.symbols.size() - 1) << c.what;
        EXPECT_EQ(tree.selected() ? tree.selected()->text : "", c.expected) << c.what;
    }
}

TEST(WatchTreeDelete, RemovingClearsSelectionInsideAndKeepsTheRest) {
    WatchTree tree;
    std::vector<TreeItem*> told;
    tree.selectionChanged = [&](TreeItem* item) { told.push_back(item); };
    TreeItem* a = tree.addRoot("A", kKindGroup);
    TreeItem* b = tree.addRoot("B", kKindGroup);
    // The 1000 symbols under A make the selected item sit deep inside the subtree being removed.
    for (int i = 0; i < 1000; ++i) tree.addChild(a, "S" + std::to_string(i), kKindSymbol);
    TreeItem* keep = tree.addChild(b, "KEEP", kKindSymbol);
    TreeItem* picked = a->children[500];
    tree.select(picked);
    tree.removeChildren(a);
    EXPECT_EQ(tree.selected(), nullptr);
    // selectionChanged fires once for the select and once with nullptr when removal clears the
    // selection.
    EXPECT_EQ(told, (std::vector<TreeItem*>{picked, nullptr}));
    EXPECT_TRUE(a->children.empty());
    // size counts every item in the tree; A, B and KEEP remain, giving 3.
    EXPECT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree.findFirstByText("KEEP"), keep);
    tree.select(keep);
    // Removing B also removes KEEP beneath it, which clears the selection and leaves only A.
    tree.remove(b);
    EXPECT_EQ(tree.selected(), nullptr);
    EXPECT_EQ(texts(tree.roots()), (Texts{"A"}));
    EXPECT_EQ(tree.size(), 1u);
}

}  // namespace
}  // namespace tavrix
