// The system watchlist service: which page each system list is refreshed
// from, ReadWeb aimed at the list, index lists read in the current pane, and
// new scan-result lists.
#include "browser/system_watchlists.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "research_browser_access.h"
#include "fake_main_view.h"
#include "fakes.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using ::testing::ElementsAre;

// This fake records each list passed to openFor, so a test can check which list ReadWeb was aimed
// at.
class FakeReadWeb : public ReadWebWindow {
public:
    std::vector<TreeItem*> targets;
    void openFor(TreeItem* target) override { targets.push_back(target); }
};

class SystemWatchlistsTest : public ::testing::Test {
protected:
    SystemWatchlistsTest() {
        // Pointers to the fixture's own panes. The panes are declared before browser, so they are
        // destroyed after it.
        std::array<BrowserPane*, kPaneCount> ptrs{};
        for (std::size_t i = 0; i < panes.size(); ++i) ptrs[i] = &panes[i];
        browser = std::make_unique<ResearchBrowser>(
            BrowserServices{fetcher, events, settings, dialogs, shell, random, folder.path(), "http://srv"}, view,
            ptrs);
        addSystemRoots(browser->tree());
        for (std::size_t k = 0; k < 9; ++k) browser->favoritePages().market[k] = "http://m/" + std::to_string(k);
        browser->links().library[7] = {"Screen", "Gainers", "0||", "http://scan/7"};
        // Tab 2 matches current(), which is panes[2].
        browser->setCurrentTab(2);
        service = std::make_unique<SystemWatchlistService>(ResearchBrowserTestAccess::context(*browser), readWeb, clock,
                                                           [this](const std::vector<std::string>& rows) {
            shownRows = rows;
            return chosen;
        });
        // Only the list named "PH Semi (SOX)" has a table page. Any other index list is unknown.
        service->setIndexTable({{"http://x/soxcomp.htm", "PH Semi (SOX)", "PHLX"}});
    }

    // Exchange lists are the root's children, indexed by exchange number.
    TreeItem* exchangeList(const char* root, int exchange) {
        return browser->tree().findRoot(root)->children[static_cast<std::size_t>(exchange)];
    }
    test::ScriptedBrowserPane& current() { return panes[2]; }

    std::array<test::ScriptedBrowserPane, kPaneCount> panes;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    test::SequenceRandom random;
    test::TempFolder folder;
    test::FakeMainView view;
    test::ManualClock clock;
    std::unique_ptr<ResearchBrowser> browser;
    FakeReadWeb readWeb;
    std::vector<std::string> shownRows;
    int chosen = -1;
    std::unique_ptr<SystemWatchlistService> service;
};

TEST_F(SystemWatchlistsTest, MarketActivityAndScanListsOpenReadWebOnTheirPage) {
    struct Case {
        const char* root;
        int exchange;
        const char* address;
    };
    const Case cases[] = {
        {kVolumeLeaderRoot, 0, "http://m/0"}, {kVolumeLeaderRoot, 2, "http://m/2"}, {kGainerRoot, 1, "http://m/4"},
        {kLoserRoot, 0, "http://m/6"},        {kLoserRoot, 2, "http://m/8"},
    };
    for (const Case& c : cases) {
        TreeItem* list = exchangeList(c.root, c.exchange);
        service->refresh(list);
        EXPECT_EQ(current().navigations.back(), c.address) << c.root << c.exchange;
        EXPECT_EQ(readWeb.targets.back(), list);
    }
    TreeItem* scan = browser->tree().addChild(browser->tree().findRoot(kScanRoot), "Gainers", listKind(7));
    service->refresh(scan);
    EXPECT_EQ(current().navigations.back(), "http://scan/7");
    EXPECT_EQ(readWeb.targets.back(), scan);
    EXPECT_TRUE(current().hooks);  // the page is hooked for the right-click
    EXPECT_EQ(ResearchBrowserTestAccess::pageHooks(*browser).clickedLink().href, "");
}

// A blank page address, an empty library entry, the scan root itself and null all do nothing: no
// navigation and no ReadWeb.
TEST_F(SystemWatchlistsTest, NoPageNoRefresh) {
    browser->favoritePages().market[3] = "  ";
    browser->links().library[8] = {};
    service->refresh(exchangeList(kGainerRoot, 0));
    TreeItem* empty = browser->tree().addChild(browser->tree().findRoot(kScanRoot), "Unused", listKind(8));
    service->refresh(empty);
    service->refresh(browser->tree().findRoot(kScanRoot));
    service->refresh(nullptr);
    EXPECT_TRUE(current().navigations.empty());
    EXPECT_TRUE(readWeb.targets.empty());
}

// The index page is loaded in the current pane and the Symbol column is read. The Totals row is
// skipped, which leaves two children. The busy indicator is raised once and lowered again, and
// ReadWeb is not used.
TEST_F(SystemWatchlistsTest, AnIndexListIsReadInTheCurrentPane) {
    TreeItem* sox = browser->tree().addChild(browser->tree().findRoot(kIndexRoot), "PH Semi (SOX)", kKindSubgroup);
    current().doc.bodyHtml =
        "<table><tr><th>Company</th><th>Symbol</th><th>Weight</th></tr>"
        "<tr><td>Intel</td><td>INTC</td><td>5%</td></tr>"
        "<tr><td>Texas</td><td>TXN</td><td>5%</td></tr>"
        "<tr><td>Totals</td><td>Totals</td><td>100%</td></tr></table><p>x</p>";
    service->refresh(sox);
    EXPECT_THAT(current().navigations, ElementsAre("http://x/soxcomp.htm"));
    ASSERT_EQ(sox->children.size(), 2u);
    EXPECT_EQ(sox->children[1]->text, "TXN");
    EXPECT_EQ(view.busyMax, 1);
    EXPECT_EQ(view.busyDepth, 0);
    EXPECT_TRUE(readWeb.targets.empty());

    // A list missing from the index table causes no navigation and shows one message.
    TreeItem* unknown = browser->tree().addChild(browser->tree().findRoot(kIndexRoot), "Gone (GON)", kKindSubgroup);
    service->refresh(unknown);
    EXPECT_EQ(current().navigations.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot get list at this time");
}

// Each row gives the two-digit entry number, the first field padded, " - ", and the second field.
// Every call with 7 adds another list named after the second field, so duplicates are allowed.
// Each list's kind text is "List07".
TEST_F(SystemWatchlistsTest, AddScanWatchlistFromTheChosenLibraryEntry) {
    TreeItem* root = browser->tree().findRoot(kScanRoot);
    browser->tree().select(root);
    service->addScanWatchlist();  // nothing chosen
    EXPECT_TRUE(root->children.empty());
    ASSERT_FALSE(shownRows.empty());
    EXPECT_NE(std::find(shownRows.begin(), shownRows.end(), "07:Screen             - Gainers"), shownRows.end());
    chosen = 7;
    service->addScanWatchlist();
    service->addScanWatchlist();
    ASSERT_EQ(root->children.size(), 2u);
    for (const TreeItem* list : root->children) {
        EXPECT_EQ(list->text, "Gainers");
        EXPECT_EQ(kindText(list->kind), "List07");
    }
}

}  // namespace
}  // namespace tavrix
