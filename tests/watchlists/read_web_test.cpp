// ReadWeb's logic: the watchlist list, activation and "Get List", and Save
// into a tree list or a watchlist file.
#include "watchlists/read_web.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes.h"
#include "temp_folder.h"
#include "watchlists/watch_files.h"

namespace tavrix {
namespace {

using ::testing::ElementsAre;

// Builds a tree with the system roots, the user groups "Tech" and "Energy", a scan list "Top
// Gainers" and an index subgroup. It also writes a watchlist file Mine.wch holding "AAA" into a
// temporary folder, so the file, tree and scan branches of ReadWeb can all be checked.
class ReadWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        addSystemRoots(tree);
        tech = tree.addRoot("Tech", kKindGroup);
        tree.addChild(tech, "IBM", kKindSymbol);
        // scan and tech are kept so tests can read their children after a save; listKind(7) gives
        // the scan list a list kind built from entry 7.
        scan = tree.addChild(tree.findRoot(kScanRoot), "Top Gainers", listKind(7));
        tree.addRoot("Energy", kKindGroup);
        // This index subgroup never shows in the watchlist list of the first test, so entries
        // under the index root are not offered as targets.
        tree.addChild(tree.findRoot(kIndexRoot), "AM Airline (XAL)", kKindSubgroup);
        folder.write("Mine.wch", "AAA\r\n");
    }

    // Returns a list's children by their text, in tree order, for comparison with ElementsAre.
    std::vector<std::string> childrenOf(const TreeItem* item) const {
        std::vector<std::string> out;
        for (const TreeItem* c : item->children) out.push_back(c->text);
        return out;
    }

    WatchTree tree;
    TreeItem* tech = nullptr;
    TreeItem* scan = nullptr;
    test::ScriptedDialogs dialogs;
    test::TempFolder folder;
    // Declared after tree, dialogs and folder, so C++ member order constructs those first; ReadWeb
    // is handed the tree, the dialogs and the folder's path.
    ReadWeb readWeb{tree, dialogs, folder.path()};
};

// Without a target, open lists the file first, then the groups and scan lists in tree order,
// chooses none and leaves deleteFirst off. With a target, the list shrinks to that one item, it is
// chosen and deleteFirst is set.
TEST_F(ReadWebTest, TheWatchlistListWithoutAndWithATarget) {
    readWeb.open(nullptr);
    EXPECT_THAT(readWeb.watchlists, ElementsAre("@File@--Mine", "Tech", "@Scan@--Top Gainers", "Energy"));
    EXPECT_EQ(readWeb.watchlist, "");
    EXPECT_FALSE(readWeb.deleteFirst);

    TreeItem* nasdaq = tree.findRoot(kVolumeLeaderRoot)->children[0];
    readWeb.open(nasdaq);
    EXPECT_THAT(readWeb.watchlists, ElementsAre("NASDAQ"));
    EXPECT_EQ(readWeb.watchlist, "NASDAQ");
    EXPECT_TRUE(readWeb.deleteFirst);
    EXPECT_EQ(readWeb.target(), nasdaq);
    // close forgets the target, so a later save cannot reach it.
    readWeb.close();
    EXPECT_EQ(readWeb.target(), nullptr);
}

// activate gets the clicked link with its text and the page's link list. The company name is
// replaced by the link's "s=" value, and the other link of the same pattern adds GE, each symbol
// behind a blank.
TEST_F(ReadWebTest, ActivationFillsTheBoxesAndExtracts) {
    readWeb.open(nullptr);
    readWeb.activate({"http://h/q?s=IBM&d=t", "International Business Machines"},
                     pageLinkList("http://h/", std::vector<std::vector<std::string>>{
                                                   {"http://h/q?s=IBM&d=t", "http://h/q?s=GE&d=t"}}));
    EXPECT_EQ(readWeb.link, "http://h/q?s=IBM&d=t");
    EXPECT_EQ(readWeb.symbol, "IBM");
    EXPECT_EQ(readWeb.symbols, " IBM GE");
    // An option change runs "Get List" again.
    readWeb.options.addTrailing = true;
    // optionChanged reruns the extraction with the new option, so every symbol now carries the
    // ".L" suffix.
    readWeb.optionChanged();
    EXPECT_EQ(readWeb.symbols, " IBM.L GE.L");
    EXPECT_TRUE(dialogs.messages.empty());
}

// With no link or symbol, optionChanged stays silent, while an explicit getList with a link but no
// symbol posts one warning.
TEST_F(ReadWebTest, GetListWantsALinkAndASymbol) {
    readWeb.open(nullptr);
    readWeb.activate({}, {"HTTP://H/"});
    readWeb.optionChanged();  // quietly nothing
    EXPECT_TRUE(dialogs.messages.empty());
    readWeb.link = "http://h/q?s=IBM";
    readWeb.getList();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Please follow Step 1 and 2 to enter link and symbol first");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
}

// A "@File@--" name writes Mine.wch. Line breaks in the symbols box become blanks first ("
// IBM\r\nGE" gives " IBM GE"). Without deleteFirst the line is appended after "AAA"; with it the
// file holds only the new line. Each save posts one message.
TEST_F(ReadWebTest, SavingToAWatchlistFileAppendsOrReplaces) {
    readWeb.open(nullptr);
    readWeb.watchlist = "@File@--Mine";
    readWeb.symbols = " IBM\r\nGE";
    EXPECT_TRUE(readWeb.save());
    EXPECT_EQ(readWeb.symbols, " IBM GE");
    EXPECT_EQ(folder.read("Mine.wch").value_or(""), "AAA\r\n IBM GE\r\n");
    readWeb.deleteFirst = true;
    readWeb.symbols = "MSFT";
    EXPECT_TRUE(readWeb.save());
    EXPECT_EQ(folder.read("Mine.wch").value_or(""), "MSFT\r\n");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Saved Successfully");
    EXPECT_EQ(dialogs.messages[1].icon, MessageIcon::Information);
    // A file target without a name: the file writer's warning only.
    readWeb.watchlist = "@File@--";
    EXPECT_FALSE(readWeb.save());
    EXPECT_EQ(dialogs.messages.back().text, "Please enter a file name");
}

// Symbols are split on blanks and line breaks, upper-cased and added only if not yet there: " ibm
// msft\nMSFT intc " adds MSFT and INTC after IBM. The list is then selected and expanded.
// deleteFirst empties it before adding.
TEST_F(ReadWebTest, SavingToATreeListAddsUpperCasedSymbolsOnce) {
    readWeb.open(nullptr);
    readWeb.watchlist = "Tech";
    readWeb.symbols = " ibm  msft\nMSFT intc ";
    EXPECT_TRUE(readWeb.save());
    EXPECT_THAT(childrenOf(tech), ElementsAre("IBM", "MSFT", "INTC"));
    EXPECT_EQ(tree.selected(), tech);
    EXPECT_TRUE(tech->expanded);
    readWeb.deleteFirst = true;
    readWeb.symbols = " GE";
    EXPECT_TRUE(readWeb.save());
    EXPECT_THAT(childrenOf(tech), ElementsAre("GE"));
    readWeb.watchlist = "@Scan@--Top Gainers";
    readWeb.symbols = " AAA BBB";
    EXPECT_TRUE(readWeb.save());
    EXPECT_THAT(childrenOf(scan), ElementsAre("AAA", "BBB"));
    EXPECT_EQ(dialogs.messages.back().text, "Saved Successfully");
}

// A target from open works until it is removed from the tree; after that, save warns as if no list
// was chosen and adds no item, which the unchanged size shows.
TEST_F(ReadWebTest, SavingWithoutAListOrIntoAListDeletedMeanwhile) {
    readWeb.open(nullptr);
    readWeb.symbols = " IBM";
    EXPECT_FALSE(readWeb.save());
    EXPECT_EQ(dialogs.messages.back().text, "Please select a watchlist");

    TreeItem* nyse = tree.findRoot(kGainerRoot)->children[2];
    readWeb.open(nyse);
    readWeb.symbols = " XOM";
    EXPECT_TRUE(readWeb.save());
    EXPECT_THAT(childrenOf(nyse), ElementsAre("XOM"));
    tree.remove(nyse);
    const std::size_t before = tree.size();
    EXPECT_FALSE(readWeb.save());
    EXPECT_EQ(dialogs.messages.back().text, "Please select a watchlist");
    EXPECT_EQ(tree.size(), before);
}

// One symbol with a double quote stops the whole save: GE is not added either, and the warning
// names the bad symbol.
TEST_F(ReadWebTest, SymbolsThatCannotBeKeptAreNotSaved) {
    readWeb.open(nullptr);
    readWeb.watchlist = "Tech";
    readWeb.symbols = " GE A\"B";
    EXPECT_FALSE(readWeb.save());
    EXPECT_THAT(childrenOf(tech), ElementsAre("IBM"));
    EXPECT_THAT(dialogs.messages.back().text, ::testing::HasSubstr("A\"B"));
}

// A symbol the tree does not take ("/", "\", "..") is left out and named; the rest is saved.
TEST_F(ReadWebTest, SymbolsTheTreeDoesNotTakeAreLeftOutAndTheRestSaved) {
    readWeb.open(nullptr);
    readWeb.watchlist = "Tech";
    readWeb.symbols = " GE A/B C..D E\\F MSFT";
    // Unlike the quote case, save still returns true here.
    EXPECT_TRUE(readWeb.save());
    EXPECT_THAT(childrenOf(tech), ElementsAre("IBM", "GE", "MSFT"));
    // rfind at position 0 equals 0 only when the message starts with the excluded symbols, in
    // input order, followed by a blank line.
    EXPECT_EQ(dialogs.messages.back().text.rfind("Saved, except: A/B C..D E\\F\n\n", 0), 0u)
        << dialogs.messages.back().text;
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
}

}  // namespace
}  // namespace tavrix
