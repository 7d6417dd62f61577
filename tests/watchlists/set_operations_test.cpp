/*
 * Combines symbol lists by AND, OR or NOT and finds the lists behind the prefixed source names
 * "@File@--", "@Index@-", "@Scan@--" and bare group names. It reads and writes .wch files in a
 * folder. WatchOperations links these: open fills its source lists, and each chosen input or
 * operation recomputes the output. Saving that output replaces a tree list's symbols or a file's
 * line. Every refusal is posted as a dialog message.
 */
#include "watchlists/set_operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes.h"
#include "tree_texts.h"
#include "temp_folder.h"
#include "watchlists/watch_files.h"

namespace tavrix {
namespace {

using test::Texts;
using test::texts;

// AND and NOT compare texts as given, so "ibm" and "IBM" differ, but the output is upper-cased,
// sorted and without repeats. An absent input (nullopt) differs from an empty one: with one
// absent, the other is returned normalised whatever the operation, while an empty #2 makes AND
// empty.
TEST(SetOperations, ComputeOutput) {
    using In = std::optional<std::string>;
    struct Case {
        const char* what;
        In one, two;
        SetOperation op;
        std::string expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"AND", " A B C", " B C D", SetOperation::And, "B C"},
        {"OR", " A B C", " B C D", SetOperation::Or, "A B C D"},
        {"NOT", " A B C", " B C D", SetOperation::Not, "A"},
        {"AND is case-sensitive", " ibm msft", " IBM", SetOperation::And, ""},
        {"OR upper-cases and removes repeats afterwards", " ibm msft", " IBM", SetOperation::Or, "IBM MSFT"},
        {"NOT is case-sensitive", " ibm msft", " IBM", SetOperation::Not, "IBM MSFT"},
        {"a symbol is found only as a whole", " MS", " MSFT", SetOperation::And, ""},
        {"extra blanks", "  A   B  ", "B   A", SetOperation::And, "A B"},
        {"empty #2", " A B", "", SetOperation::And, ""},
        {"only #1: its symbols sorted, once", " C A B A", std::nullopt, SetOperation::Not, "A B C"},
        {"only #2", std::nullopt, " d c", SetOperation::And, "C D"},
        {"neither", std::nullopt, std::nullopt, SetOperation::Or, ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(computeOutput(c.one, c.two, c.op), c.expected) << c.what;
}

// Only a whole prefix is stripped and replaced by the kind in brackets; "@File@-" and a plain name
// are shown as they are.
TEST(SetOperations, SourceDisplayNames) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"@File@--tech20", "tech20 (file)"}, {"@Scan@--Gappers", "Gappers (scan)"},
        {"@Index@-PH Semi (SOX)", "PH Semi (SOX) (index)"}, {"Movers", "Movers"},
        {"@File@-", "@File@-"},  // not a whole prefix: a user list's own text
        {"", ""},
    };
    // clang-format on
    for (const auto& [raw, shown] : cases) EXPECT_EQ(sourceDisplayName(raw), shown) << raw;
}

TEST(SetOperations, NormaliseSymbols) {
    EXPECT_EQ(normaliseSymbols("  msft ibm  MSFT ibm "), "IBM MSFT");
    // Sorting is by character code, so "$X" and "1" come before the letters.
    EXPECT_EQ(normaliseSymbols("b A a $X 1 B"), "$X 1 A B");
    EXPECT_EQ(normaliseSymbols("   "), "");
}

class WatchFilesTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
};

// Lines ending in CR LF or a lone CR are joined behind blanks: "IBM MSFT\r\nINTC\r\n" reads as "
// IBM MSFT INTC". A missing file reads as "".
TEST_F(WatchFilesTest, ReadJoinsAllLines) {
    folder.write("two.wch", "IBM MSFT\r\nINTC\r\n");
    folder.write("cr.wch", "IBM\rMSFT\r");
    EXPECT_EQ(readWatchFile(folder.path(), "two"), " IBM MSFT INTC");
    EXPECT_EQ(normaliseSymbols(readWatchFile(folder.path(), "two")), "IBM INTC MSFT");
    EXPECT_EQ(readWatchFile(folder.path(), "cr"), " IBM MSFT");
    EXPECT_EQ(readWatchFile(folder.path(), "missing"), "");
}

// Replace trims the name ("  mine  " gives mine.wch) and writes the text plus CR LF. Append turns
// an inner "\r\n" into two blanks ("INTC  DELL"), first ends an unterminated last line ("X" gives
// "X\r\nY\r\n") and creates a missing file. None of this posts a message.
TEST_F(WatchFilesTest, WriteReplacesOrAppendsOneLine) {
    ASSERT_TRUE(writeWatchFile(folder.path(), "  mine  ", "IBM MSFT", WatchWriteMode::Replace, dialogs));
    EXPECT_EQ(folder.read("mine.wch"), "IBM MSFT\r\n");
    ASSERT_TRUE(writeWatchFile(folder.path(), "mine", "INTC\r\nDELL", WatchWriteMode::Append, dialogs));
    EXPECT_EQ(folder.read("mine.wch"), "IBM MSFT\r\nINTC  DELL\r\n");
    ASSERT_TRUE(writeWatchFile(folder.path(), "mine", "A", WatchWriteMode::Replace, dialogs));
    EXPECT_EQ(folder.read("mine.wch"), "A\r\n");
    folder.write("open.wch", "X");
    ASSERT_TRUE(writeWatchFile(folder.path(), "open", "Y", WatchWriteMode::Append, dialogs));
    EXPECT_EQ(folder.read("open.wch"), "X\r\nY\r\n");
    ASSERT_TRUE(writeWatchFile(folder.path(), "new", "Z", WatchWriteMode::Append, dialogs));
    EXPECT_EQ(folder.read("new.wch"), "Z\r\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

// Empty or blank names get "Please enter a file name". Names with "..", a slash, a backslash or a
// tab get one warning and are neither written nor read, so no evil.wch appears in sub/ or its
// parent. "../secret" reads as "" although secret.wch exists one level up.
TEST_F(WatchFilesTest, WriteRefusesEmptyNamesAndNamesLeavingTheFolder) {
    std::filesystem::create_directory(folder.file("sub"));
    for (const char* name : {"", "   "}) {
        dialogs.messages.clear();
        EXPECT_FALSE(writeWatchFile(folder.path(), name, "A", WatchWriteMode::Replace, dialogs));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "Please enter a file name");
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    }
    for (const char* name : {"../evil", "sub/evil", "sub\\evil", "..", "a..b", "tab\tname"}) {
        dialogs.messages.clear();
        EXPECT_FALSE(writeWatchFile(folder.path() + "sub/", name, "A", WatchWriteMode::Replace, dialogs)) << name;
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(readWatchFile(folder.path() + "sub/", name), "") << name;
    }
    EXPECT_FALSE(folder.exists("evil.wch"));
    EXPECT_FALSE(folder.exists("sub/evil.wch"));
    folder.write("secret.wch", "SECRET");
    EXPECT_EQ(readWatchFile(folder.path() + "sub/", "../secret"), "");
}

// A folder named busy.wch cannot be replaced; the message names the file and the reason.
TEST_F(WatchFilesTest, AFileThatCannotBeWrittenIsReported) {
    std::filesystem::create_directory(folder.file("busy.wch"));
    EXPECT_FALSE(writeWatchFile(folder.path(), "busy", "A", WatchWriteMode::Replace, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot write the file busy.wch: it is a folder");
}

// The .wch ending is matched in any case and removed. A bare ".wch", other endings and folders are
// skipped, and "B" comes before "a" in character-code order.
TEST_F(WatchFilesTest, ListsWchFilesInAnyCase) {
    folder.write("a.wch", "");
    folder.write("B.WCH", "");
    folder.write("c.txt", "");
    folder.write(".wch", "");
    std::filesystem::create_directory(folder.file("dir.wch"));
    EXPECT_EQ(listWatchFiles(folder.path()), (Texts{"B", "a"}));
}

class WatchOperationsTest : public ::testing::Test {
protected:
    // roots()[0] and roots()[4] are the index and scan roots, as the prefixes in SourceLists show.
    // The twin group has the same text as the index subgroup, so lookups must go by prefix.
    // ops.open runs last so its lists see all these items.
    void SetUp() override {
        addSystemRoots(tree);
        TreeItem* index = tree.roots()[0];
        xal = tree.addChild(index, "AM Airline (XAL)", kKindSubgroup);
        for (const char* s : {"AMR", "DAL"}) tree.addChild(xal, s, kKindSymbol);
        scan = tree.addChild(tree.roots()[4], "Q & A", listKind(5));
        tree.addChild(scan, "ZZ", kKindSymbol);
        tech = tree.addRoot("Tech", kKindGroup);
        for (const char* s : {"IBM", "MSFT", "INTC"}) tree.addChild(tech, s, kKindSymbol);
        twin = tree.addRoot("AM Airline (XAL)", kKindGroup);  // same text as the index list
        tree.addChild(twin, "TWIN", kKindSymbol);
        folder.write("file.wch", "ibm msft\r\n");
        ops.open();
    }
    WatchTree tree;
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
    WatchOperations ops{tree, dialogs, folder.path()};
    TreeItem *xal{}, *scan{}, *tech{}, *twin{};
};

// Index subgroups may be inputs but not targets; the other sources appear in both lists in the
// same order.
TEST_F(WatchOperationsTest, SourceLists) {
    EXPECT_EQ(ops.lists.inputs,
              (Texts{"@File@--file", "@Index@-AM Airline (XAL)", "@Scan@--Q & A", "Tech", "AM Airline (XAL)"}));
    EXPECT_EQ(ops.lists.targets, (Texts{"@File@--file", "@Scan@--Q & A", "Tech", "AM Airline (XAL)"}));
}

TEST_F(WatchOperationsTest, ListOfSource) {
    EXPECT_EQ(listOfSource(tree, folder.path(), "@File@--file"), " ibm msft");
    // "@Index@-" selects the index subgroup although a group of the same text exists; the bare
    // name selects the group, and an unknown name gives "".
    EXPECT_EQ(listOfSource(tree, folder.path(), "@Index@-AM Airline (XAL)"), " AMR DAL");  // the index list wins
    EXPECT_EQ(listOfSource(tree, folder.path(), "AM Airline (XAL)"), " TWIN");
    EXPECT_EQ(listOfSource(tree, folder.path(), "@Scan@--Q & A"), " ZZ");
    EXPECT_EQ(listOfSource(tree, folder.path(), "Tech"), " IBM MSFT INTC");
    EXPECT_EQ(listOfSource(tree, folder.path(), "Gone"), "");
}

// File input " ibm msft" against Tech: AND is empty because the case differs. OR upper-cases and
// removes repeats, so it gives the same three symbols. NOT removes nothing because the lower-case
// names never match.
TEST_F(WatchOperationsTest, ChoosingInputsComputesTheOutput) {
    ops.chooseInput(1, "Tech");
    EXPECT_EQ(ops.output, "IBM INTC MSFT");
    ops.chooseInput(2, "@File@--file");
    EXPECT_EQ(ops.output, "");  // AND, case-sensitive
    ops.setOperation(SetOperation::Or);
    EXPECT_EQ(ops.output, "IBM INTC MSFT");
    ops.setOperation(SetOperation::Not);
    EXPECT_EQ(ops.output, "IBM INTC MSFT");
}

// Saving collapses line breaks and runs of blanks in the output but keeps its case ("csco amr"
// stays lower). Tech's children are replaced by the upper-cased symbols, each once, so the second
// AMR is dropped. input2 is refreshed because it was Tech, while input1 keeps its list.
TEST_F(WatchOperationsTest, SavingIntoAWatchlistReplacesItsSymbolsAndTheMatchingInput) {
    ops.chooseInput(1, "@Index@-AM Airline (XAL)");
    ops.chooseInput(2, "Tech");
    ops.setOperation(SetOperation::Or);
    ASSERT_EQ(ops.output, "AMR DAL IBM INTC MSFT");
    ops.output += "\r\ncsco  amr";
    ASSERT_TRUE(ops.saveToWatchlist("Tech"));
    EXPECT_EQ(ops.output, "AMR DAL IBM INTC MSFT csco amr");
    EXPECT_EQ(texts(tech->children), (Texts{"AMR", "DAL", "IBM", "INTC", "MSFT", "CSCO"}));
    EXPECT_TRUE(tech->expanded);
    EXPECT_EQ(tree.selected(), tech);
    EXPECT_EQ(ops.input2, ops.output);
    EXPECT_EQ(ops.input1, " AMR DAL");
    EXPECT_EQ(dialogs.messages.back().text, "Watchlist saved successfully");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Information);

    ops.output = "NEW";
    ASSERT_TRUE(ops.saveToWatchlist("@Scan@--Q & A"));
    EXPECT_EQ(texts(scan->children), (Texts{"NEW"}));
    // The bare name reaches the twin group; the index subgroup of the same text keeps AMR and DAL.
    ASSERT_TRUE(ops.saveToWatchlist("AM Airline (XAL)"));  // a bare name is a "Group"
    EXPECT_EQ(texts(twin->children), (Texts{"NEW"}));
    EXPECT_EQ(texts(xal->children), (Texts{"AMR", "DAL"}));
}

// A "@File@--" target replaces that file's line; saveToNewFile trims the name and writes a new
// file. Each posts its own message text.
TEST_F(WatchOperationsTest, SavingIntoAFile) {
    ops.output = "A B";
    ASSERT_TRUE(ops.saveToWatchlist("@File@--file"));
    EXPECT_EQ(folder.read("file.wch"), "A B\r\n");
    EXPECT_EQ(dialogs.messages.back().text, "Watchlist saved successfully");
    ASSERT_TRUE(ops.saveToNewFile(" fresh "));
    EXPECT_EQ(folder.read("fresh.wch"), "A B\r\n");
    EXPECT_EQ(dialogs.messages.back().text, "File saved sucessfully");
}

TEST_F(WatchOperationsTest, SaveRefusals) {
    ops.output = "A B";
    EXPECT_FALSE(ops.saveToWatchlist(""));
    EXPECT_EQ(dialogs.messages.back().text, "Please select a watchlist");
    EXPECT_FALSE(ops.saveToNewFile("  "));
    EXPECT_EQ(dialogs.messages.back().text, "Please enter a file name");
    // The "../out" name must not create out.wch outside the temporary folder.
    EXPECT_FALSE(ops.saveToNewFile("../out"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()).parent_path().parent_path() / "out.wch"));
    EXPECT_FALSE(ops.saveToWatchlist("@File@--"));
    EXPECT_EQ(dialogs.messages.back().text, "Please enter a file name");

    // One symbol with a double quote refuses the whole save with a warning: Tech keeps its
    // children and no success message is ever posted.
    ops.output = "GOOD BAD\"ONE";
    EXPECT_FALSE(ops.saveToWatchlist("Tech"));
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
    EXPECT_EQ(texts(tech->children), (Texts{"IBM", "MSFT", "INTC"}));  // untouched
    for (const auto& m : dialogs.messages) EXPECT_NE(m.text, "Watchlist saved successfully");
}

}  // namespace
}  // namespace tavrix
