// The index component reader over the data service's pages of the three
// exchanges, and the bounded wait for a page.
#include "watchlists/index_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dataserver/data_service.h"
#include "dataserver/market_universe.h"
#include "fakes.h"

namespace tavrix {
namespace {

using ::testing::ElementsAreArray;

// Returns the members the data service holds for an index, or an empty list when
// findIndexComponents finds no entry.
std::vector<std::string> membersOf(dataserver::ComponentStyle style, const char* key) {
    const auto* index = dataserver::findIndexComponents(style, key);
    return index ? std::vector<std::string>(index->members.begin(), index->members.end()) : std::vector<std::string>{};
}

// Pages come from an in-process DataService by request target, so no network is used. Each page
// must give a heading, the expected symbol column and exactly the service's members in order.
TEST(ReadIndexPage, TheThreeExchangesPagesOfTheDataService) {
    dataserver::DataService service;
    struct Case {
        const char* exchange;
        const char* target;
        dataserver::ComponentStyle style;
        const char* key;
        int symbolColumn;
    };
    // clang-format off
    const Case cases[] = {
        {"AMEX", "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XAL", dataserver::ComponentStyle::Amex, "XAL", 1},
        // The component table sits inside layout tables; the header is Company, Symbol, Price, Weight.
        {"CBOE", "/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-gold.doc", dataserver::ComponentStyle::Cboe,
         "c-gold.doc", 2},
        // Company, Symbol, Weight.
        {"PHLX", "/products/sectors/soxcomp.htm", dataserver::ComponentStyle::Phlx, "soxcomp.htm", 2},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A status check first, so a missing page shows as a service failure rather than as a
        // wrong read.
        const dataserver::Reply reply = service.handle(c.target);
        ASSERT_EQ(reply.status, 200) << c.target;
        // The exchange name chooses how the page is read.
        const IndexPageRead read = readIndexPage(reply.body, c.exchange);
        EXPECT_TRUE(read.headed) << c.exchange;
        EXPECT_EQ(read.symbolColumn, c.symbolColumn) << c.exchange;
        EXPECT_THAT(read.symbols, ElementsAreArray(membersOf(c.style, c.key))) << c.exchange;
    }
}

// "&nbsp;AAA&nbsp;" and " CCC " must read as bare AAA and CCC. "BB B" has a blank inside and is
// skipped. The rows in after are reached only when no end mark comes first, and then "y" reads as
// "Y".
TEST(ReadIndexPage, RowsEndAtTotalsOrHomeAndSkipTwoWordCells) {
    const std::string header = "<table><tr><th>Company</th><th>Symbol</th><th>Weight</th></tr>\n";
    const std::string rows =
        "<tr><td>Alpha Inc</td><td>&nbsp;AAA&nbsp;</td><td>1%</td></tr>\n"
        "<tr><td>Two Words</td><td>BB B</td><td>1%</td></tr>\n"
        "<tr><td>Gamma</td><td> CCC </td><td>1%</td></tr>\n";
    const std::string after =
        "<tr><td>Delta</td><td>DDD</td><td>1%</td></tr>\n"
        "<tr><td>x</td><td>y</td><td>z</td></tr></table><p>end</p>";
    struct Case {
        const char* name;
        std::string ending;
        std::vector<std::string> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Totals in the symbol column", "<tr><td>All</td><td>Totals</td><td>100%</td></tr>\n",
         {"AAA", "CCC"}},
        {"a Home navigation cell", "<tr><td>Back</td><td><a href=/>Home</a></td><td>Help</td></tr>\n",
         {"AAA", "CCC"}},
        {"no end mark", "", {"AAA", "CCC", "DDD", "Y"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The ending sits between the rows and the later rows, so an end mark must stop the read
        // before DDD.
        const IndexPageRead read = readIndexPage(header + rows + c.ending + after, "PHLX");
        EXPECT_EQ(read.symbolColumn, 2) << c.name;
        EXPECT_THAT(read.symbols, ElementsAreArray(c.expected)) << c.name;
    }
    // No heading, or an exchange without a reader: nothing, and the list is not replaced.
    EXPECT_FALSE(readIndexPage(rows, "AMEX").headed);
    // NYSE has no reader, so even a page with a heading is not headed.
    EXPECT_FALSE(readIndexPage(header + rows, "NYSE").headed);
    // CBOE reads only the table around the first "Price"; a missing close reads nothing.
    EXPECT_FALSE(readIndexPage("<table><tr><th>Symbol</th><th>Price</th></tr><tr><td>AAA</td>", "CBOE").headed);
}

// A subgroup "PH Semi (SOX)" under the index root holds one symbol, "OLD", so a test can see
// whether the list was replaced. Browser pane, event pump, clock and dialogs are all scripted
// fakes.
class ReadIndexComponents : public ::testing::Test {
protected:
    void SetUp() override {
        addSystemRoots(tree);
        list = tree.addChild(tree.findRoot(kIndexRoot), "PH Semi (SOX)", kKindSubgroup);
        tree.addChild(list, "OLD", kKindSymbol);
        // Each pass of the wait lets a second go by.
        events.onEvents = [this] { clock.current += std::chrono::seconds(1); };
    }

    // Current texts of the list's children, in tree order.
    std::vector<std::string> symbols() const {
        std::vector<std::string> out;
        for (const TreeItem* c : list->children) out.push_back(c->text);
        return out;
    }

    WatchTree tree;
    TreeItem* list = nullptr;
    test::ScriptedBrowserPane pane;
    test::CountingEventPump events;
    test::ManualClock clock;
    test::ScriptedDialogs dialogs;
    // Address, list name and exchange; the address is only recorded by the scripted pane, never
    // fetched.
    IndexEntry entry{"http://x/products/sectors/soxcomp.htm", "PH Semi (SOX)", "PHLX"};
};

// State 1 never becomes 4, the complete state in the next test. Each pass adds a second, so the
// wait ends after exactly kIndexPageSeconds passes, with one navigation, the warning, and OLD
// still in place.
TEST_F(ReadIndexComponents, APageThatNeverLoadsEndsWithTheWarningAndKeepsTheOldSymbols) {
    pane.state = 1;
    EXPECT_FALSE(readIndexComponents(entry, tree, list, pane, events, clock, dialogs));
    EXPECT_EQ(pane.navigations, std::vector<std::string>{entry.address});
    EXPECT_EQ(events.count, kIndexPageSeconds);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot get list at this time");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(symbols(), std::vector<std::string>{"OLD"});
}

// The page completes on the third pass and its body is the service's page, so the list takes the
// members with no message.
TEST_F(ReadIndexComponents, ThePageReplacesTheSymbolsOnceItIsComplete) {
    pane.state = 1;
    events.onEvents = [this] {
        if (events.count == 3) pane.state = 4;
    };
    pane.doc.available = true;
    pane.doc.bodyHtml = dataserver::DataService().handle("/products/sectors/soxcomp.htm").body;
    EXPECT_TRUE(readIndexComponents(entry, tree, list, pane, events, clock, dialogs));
    EXPECT_EQ(symbols(), membersOf(dataserver::ComponentStyle::Phlx, "soxcomp.htm"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A page reported complete a moment before its text arrives is read again.
TEST_F(ReadIndexComponents, APageWhoseTextArrivesAfterItsCompletionIsReadAgain) {
    // The pane reports complete at once, but the body stays empty until the third pass. The reader
    // must keep polling and not treat the empty text as a page without a heading.
    pane.state = 4;
    const std::string page = dataserver::DataService().handle("/products/sectors/soxcomp.htm").body;
    // Captures by reference; page outlives the call.
    events.onEvents = [&] {
        if (events.count == 3) pane.doc.bodyHtml = page;
    };
    EXPECT_TRUE(readIndexComponents(entry, tree, list, pane, events, clock, dialogs));
    EXPECT_EQ(symbols(), membersOf(dataserver::ComponentStyle::Phlx, "soxcomp.htm"));
    EXPECT_TRUE(dialogs.messages.empty());
}

// A page without a heading returns false and leaves the list and dialogs untouched.
TEST_F(ReadIndexComponents, APageWithoutAHeadingKeepsTheSymbolsAndAnEmptyListWarns) {
    pane.doc.bodyHtml = "<p>Service unavailable</p>";
    EXPECT_FALSE(readIndexComponents(entry, tree, list, pane, events, clock, dialogs));
    EXPECT_EQ(symbols(), std::vector<std::string>{"OLD"});
    EXPECT_TRUE(dialogs.messages.empty());
    // A heading without rows empties the list: the warning.
    pane.doc.bodyHtml = "<table><tr><th>Company</th><th>Symbol</th><th>Weight</th></tr></table><p>a</p><p>b</p>";
    EXPECT_FALSE(readIndexComponents(entry, tree, list, pane, events, clock, dialogs));
    EXPECT_TRUE(list->children.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot get list at this time");
}

// The list is removed on the first pass and the page completes on the second. The reader must
// return false with no warning, and list is not touched after removal.
TEST_F(ReadIndexComponents, AListDeletedWhileThePageLoadsIsLeftAlone) {
    pane.state = 1;
    events.onEvents = [this] {
        if (events.count == 1) tree.remove(list);
        if (events.count == 2) pane.state = 4;
    };
    pane.doc.bodyHtml = dataserver::DataService().handle("/products/sectors/soxcomp.htm").body;
    EXPECT_FALSE(readIndexComponents(entry, tree, list, pane, events, clock, dialogs));
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace tavrix
