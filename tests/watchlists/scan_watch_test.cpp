/*
 * Turns a scan library of 100 entries into display rows and a row back into its entry number, and
 * adds scan watchlists under the scan root. A row is a two-digit number, the group padded or cut
 * to 18 characters, " - " and the name, with "&&" shown as "&". Entries whose texts are all blank
 * give no row.
 */
#include "watchlists/scan_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavrix {
namespace {

using ::testing::ElementsAre;

TEST(ScanWatchRows, NumberGroupPaddedOrCutAndName) {
    std::vector<ScanLink> library(100);
    library[3] = {"Screen", "Top && Bottom"};
    library[7] = {"A very long group name here", "Gainers"};
    library[42] = {"", "No group"};
    library[50] = {"  ", "  "};
    library[99] = {"Q&&A", ""};
    EXPECT_THAT(scanWatchRows(library),
                ElementsAre("03:Screen             - Top & Bottom", "07:A very long group  - Gainers",
                            "42:                   - No group", "99:Q&A                - "));
    // The entry number is read from the row's first two digits; "x" and "ab:c" have none and give
    // -1.
    EXPECT_EQ(scanWatchEntryOfRow("07:A very long group  - Gainers"), 7);
    EXPECT_EQ(scanWatchEntryOfRow("99:Q&A"), 99);
    EXPECT_EQ(scanWatchEntryOfRow("x"), -1);
    EXPECT_EQ(scanWatchEntryOfRow("ab:c"), -1);
}

TEST(AddScanWatchlist, UnderTheRootOrAfterTheSelectedList) {
    WatchTree tree;
    addSystemRoots(tree);
    TreeItem* root = tree.findRoot(kScanRoot);
    tree.select(root);
    // "Q && A" is stored as "Q & A", gets the kind "List07", and the new list is selected.
    TreeItem* first = addScanWatchlist(tree, 7, "Q && A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "Q & A");
    EXPECT_EQ(kindText(first->kind), "List07");
    EXPECT_EQ(tree.selected(), first);
    TreeItem* other = addScanWatchlist(tree, 3, "Other");
    // With an existing list selected, the new one goes right after it, before "other", instead of
    // at the end.
    tree.select(first);
    TreeItem* second = addScanWatchlist(tree, 7, "Q && A");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(kindText(second->kind), "List07");
    EXPECT_THAT(root->children, ElementsAre(first, second, other));
    // Entry numbers outside 0..99 add nothing, as the unchanged count of three shows.
    EXPECT_EQ(addScanWatchlist(tree, -1, "x"), nullptr);
    EXPECT_EQ(addScanWatchlist(tree, 100, "x"), nullptr);
    EXPECT_EQ(root->children.size(), 3u);
}

}  // namespace
}  // namespace tavrix
