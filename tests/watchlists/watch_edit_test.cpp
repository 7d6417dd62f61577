/*
 * Tests the editing commands addSymbols, addWatchlist and deleteSelectedItem on a WatchTree that
 * holds the system roots. The commands are driven through ScriptedDialogs: its queued inputAnswers
 * and questionAnswers supply the user's replies, and its questions, titles and messages record
 * what each command showed. Every test starts from SetUp's tree, which has the five system roots,
 * one subgroup under the index root and a user group "Tech" after them. Return values are checked
 * together with the tree's shape and the selection, so a change to input parsing, refusal rules or
 * selection moves shows up here.
 */
#include "watchlists/watch_edit.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "tree_texts.h"

namespace tavrix {
namespace {

using test::Texts;
using test::texts;

class WatchEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        addSystemRoots(tree);
        // xal goes under roots()[0], the "@ Index Components" root, so tests can use it as an
        // index list distinct from the user group.
        xal = tree.addChild(tree.roots()[0], "AM Airline (XAL)", kKindSubgroup);
        // Tech becomes the sixth root, after the five that addSystemRoots adds.
        list = tree.addRoot("Tech", kKindGroup);
    }
    WatchTree tree;
    test::ScriptedDialogs dialogs;
    TreeItem* xal{};
    TreeItem* list{};
};

// Blanks, commas and plus signs all separate symbols, and a run of them counts as one separator.
// "ibm, msft+intc  dell" therefore gives four symbols, upper-cased and in typed order, and the
// selection ends on the last one added.
TEST_F(WatchEditTest, AddSymbolsSplitsOnBlanksCommasAndPlus) {
    tree.select(list);
    dialogs.inputAnswers = {std::string("ibm, msft+intc  dell")};
    EXPECT_EQ(addSymbols(tree, dialogs), 4);
    EXPECT_EQ(texts(list->children), (Texts{"IBM", "MSFT", "INTC", "DELL"}));
    for (const TreeItem* s : list->children) EXPECT_EQ(kindText(s->kind), "Symbol");
    EXPECT_EQ(tree.selected()->text, "DELL");
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], "Please enter symbols separated by SPACE\r\rFor example: IBM INTC CSCO MSFT");
    EXPECT_EQ(dialogs.inputTitles[0], "Add Symbols");

    dialogs.inputAnswers = {std::string("IBM")};
    EXPECT_EQ(addSymbols(tree, dialogs), 0);  // the selected DELL's siblings already hold IBM
    EXPECT_EQ(list->children.size(), 4u);
    // A duplicate is dropped without any message, unlike the refused symbols in the test further
    // down.
    EXPECT_TRUE(dialogs.messages.empty());
}

// With a symbol selected, new symbols go right after it in typed order rather than sorted.
// Selecting MSFT and typing "x y" gives A, MSFT, X, Y, ZZ, and the selection lands on Y at index
// 3, the last one inserted.
TEST_F(WatchEditTest, AddSymbolsAfterASelectedSymbolKeepsInputOrder) {
    for (const char* s : {"A", "MSFT", "ZZ"}) tree.addChild(list, s, kKindSymbol);
    tree.select(list->children[1]);
    dialogs.inputAnswers = {std::string("x y")};
    EXPECT_EQ(addSymbols(tree, dialogs), 2);
    EXPECT_EQ(texts(list->children), (Texts{"A", "MSFT", "X", "Y", "ZZ"}));
    EXPECT_EQ(tree.selected(), list->children[3]);
}

// Upper-casing happens before duplicates are checked, so "amr" and "AMR" in one answer count once:
// three tokens, two added.
TEST_F(WatchEditTest, AddSymbolsToAnIndexList) {
    tree.select(xal);
    dialogs.inputAnswers = {std::string(" amr  AMR dal ")};
    EXPECT_EQ(addSymbols(tree, dialogs), 2);
    EXPECT_EQ(texts(xal->children), (Texts{"AMR", "DAL"}));
}

// The three answers are a cancelled dialog (nullopt), blanks only, and separators only; none of
// them adds anything or moves the selection.
TEST_F(WatchEditTest, AddSymbolsNothingToDo) {
    tree.select(list);
    dialogs.inputAnswers = {std::nullopt, std::string("   "), std::string(" , + ")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(addSymbols(tree, dialogs), 0);
    EXPECT_TRUE(list->children.empty());
    EXPECT_EQ(tree.selected(), list);
    // With nothing selected the command also returns 0.
    tree.select(nullptr);
    EXPECT_EQ(addSymbols(tree, dialogs), 0);
}

// Tokens holding a double quote, "/", "\\" or ".." are refused while the rest are added. All
// refusals are gathered into one warning that lists them upper-cased, in typed order.
TEST_F(WatchEditTest, AddSymbolsRefusesWhatWatchDatOrAFileNameCannotHold) {
    tree.select(list);
    dialogs.inputAnswers = {std::string("good a\"b ../etc c/d e\\f g..h ok")};
    EXPECT_EQ(addSymbols(tree, dialogs), 2);
    EXPECT_EQ(texts(list->children), (Texts{"GOOD", "OK"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              "Not added: A\"B ../ETC C/D E\\F G..H\n\nA symbol cannot contain a double quote (\"), \"/\", \"\\\" or "
              "\"..\".");

    // A symbol longer than watch.dat keeps is refused and shown by its start only.
    dialogs.messages.clear();
    // 10 << 20 is 10,485,760 characters, far over the 4096 limit. The message shows only the first
    // 40 characters plus "...". The token "late" after it is still added, so one refusal does not
    // stop the rest.
    dialogs.inputAnswers = {std::string(10 << 20, 'x') + " late"};
    EXPECT_EQ(addSymbols(tree, dialogs), 1);
    EXPECT_EQ(texts(list->children), (Texts{"GOOD", "OK", "LATE"}));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Not added: " + std::string(40, 'X') + "...\n\nA symbol cannot be longer than 4096 characters.");
}

// Blanks around the name are trimmed; the new group is appended as the last root and selected.
TEST_F(WatchEditTest, AddWatchlist) {
    dialogs.inputAnswers = {std::string("  My List  ")};
    TreeItem* added = addWatchlist(tree, dialogs, kKindGroup);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text, "My List");
    EXPECT_EQ(kindText(added->kind), "Group");
    EXPECT_EQ(tree.roots().back(), added);
    EXPECT_EQ(tree.selected(), added);
    EXPECT_EQ(dialogs.questions[0], "Please enter new watchlist name:");
    EXPECT_EQ(dialogs.inputTitles[0], "Add New Watchlist");
}

// Every case must return nullptr and leave the root count unchanged. The name clash test ignores
// case: "@ index components" and "TECH" both match existing roots, and the message repeats the
// text as typed. Blank input and a cancel are refused silently.
TEST_F(WatchEditTest, AddWatchlistRefusals) {
    struct Case {
        std::optional<std::string> answer;
        std::string message;  // empty: none
        MessageIcon icon;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {std::string("@ index components"), "@ index components already exist", MessageIcon::Information},
        {std::string("TECH"), "TECH already exist", MessageIcon::Information},
        {std::string("say \"hi\""), "A watchlist name cannot contain a double quote (\").", MessageIcon::Warning},
        {std::string(5000, 'w'), "A watchlist name cannot be longer than 4096 characters.", MessageIcon::Warning},
        {std::string("   "), "", MessageIcon::Information},
        {std::nullopt, "", MessageIcon::Information},
    };
    // clang-format on
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialogs.inputAnswers = {c.answer};
        std::size_t roots = tree.roots().size();
        EXPECT_EQ(addWatchlist(tree, dialogs, kKindGroup), nullptr);
        EXPECT_EQ(tree.roots().size(), roots);
        if (c.message.empty()) {
            EXPECT_TRUE(dialogs.messages.empty());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, c.message);
            EXPECT_EQ(dialogs.messages[0].icon, c.icon);
        }
    }
}

TEST_F(WatchEditTest, DeleteCommand) {
    tree.addChild(list, "IBM", kKindSymbol);
    tree.addChild(list, "MSFT", kKindSymbol);
    TreeItem* empty = tree.addRoot("Empty", kKindGroup);
    // roots()[4] is the scan-result root; scan is a list of kind 5 under it.
    TreeItem* scan = tree.addChild(tree.roots()[4], "Q & A", listKind(5));

    // SetUp selects nothing, so the command shows only a message and returns false.
    EXPECT_FALSE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(dialogs.messages.back().text, "Please select a watchlist");

    // A system root is refused before any confirmation question is asked.
    tree.select(tree.roots()[1]);
    EXPECT_FALSE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(dialogs.messages.back().text, "Cannot delete this watchlist");
    EXPECT_TRUE(dialogs.questions.empty());

    tree.select(list);
    // Answering no leaves both symbols. The question text is the group's name.
    dialogs.questionAnswers = {false};
    EXPECT_FALSE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(list->children.size(), 2u);
    EXPECT_EQ(dialogs.questions.back(), "Tech");
    EXPECT_EQ(dialogs.questionTitles.back(), "DELETE ALL Symbols in Watchlist?");

    // MSFT is the last child, so after it is deleted the selection moves to the previous sibling,
    // IBM.
    tree.select(list->children[1]);
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(dialogs.questionTitles.back(), "DELETE Symbol?");
    EXPECT_EQ(tree.selected()->text, "IBM");

    // For a user group that has symbols, deletion clears its symbols but keeps the group itself.
    tree.select(list);
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(deleteSelectedItem(tree, dialogs));
    EXPECT_TRUE(list->children.empty());
    EXPECT_EQ(tree.findRoot("Tech"), list);  // the group stays

    // An empty group is removed outright, and the selection moves to the previous root, Tech.
    tree.select(empty);
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(dialogs.questionTitles.back(), "DELETE Watchlist?");
    EXPECT_EQ(tree.findRoot("Empty"), nullptr);
    EXPECT_EQ(tree.selected(), list);  // previous sibling

    // The index subgroup keeps its place and only its (zero) symbols are cleared, so the index
    // root still holds one child.
    tree.select(xal);
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(dialogs.questionTitles.back(), "DELETE ALL Symbols in Watchlist?");
    EXPECT_EQ(tree.roots()[0]->children.size(), 1u);

    // The scan list is removed entirely. It had no siblings, so the selection falls back to its
    // parent root.
    tree.select(scan);
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(deleteSelectedItem(tree, dialogs));
    EXPECT_EQ(dialogs.questions.back(), "Q & A");
    EXPECT_EQ(dialogs.questionTitles.back(), "DELETE Watchlist?");
    EXPECT_TRUE(tree.roots()[4]->children.empty());
    EXPECT_EQ(tree.selected(), tree.roots()[4]);
}

}  // namespace
}  // namespace tavrix
