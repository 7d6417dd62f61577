// The research browser's logic behind the main window, over fakes of the
// platform: start-up, symbol entry, the tree's events, page events and popup
// blocking, the address box, the toolbar and the trading notes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "config/remote_config_protocol.h"
#include "browser/configured_links.h"
#include "browser/research_browser.h"
#include "browser/symbol_entry.h"
#include "browser/favorite_menu.h"
#include "browser/favorites.h"
#include "platform/text_util.h"
#include "browser/trading_notes.h"
#include "browser/url_format.h"
#include "fake_main_view.h"
#include "research_browser_access.h"
#include "fake_tools.h"
#include "fakes.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

constexpr const char* kBase = "http://srv";

std::string ackLine() { return std::string(protocol::kAcknowledgement) + "0"; }

std::string acceptedReply() {
    return "URL:http://srv/start\nPU1:http://srv/p1\nPU2:http://srv/p2\nPU3:http://srv/p3\nPU5:http://srv/p5\n"
           "PU7:http://srv/p7\nK95:http://srv/img?s=MSFT&p=d\nK96:http://srv/img?s=MSFT&p=60\nK97:\n"
           "K98:http://srv/img?s=MSFT&z=small\nK99:http://srv/img?s=msft&p=w\nSRV:1\nSRC:1\n" +
           ackLine() + "\n";
}

// A link whose element chain is A inside BODY.
std::shared_ptr<const DomElement> linkElement(const std::string& outerHtml, const std::string& href,
                                              const std::string& text) {
    auto body = std::make_shared<DomElement>();
    body->tagName = "BODY";
    auto inner = std::make_shared<DomElement>();
    inner->tagName = "A";
    inner->outerHtml = outerHtml;
    inner->href = href;
    inner->innerText = text;
    inner->parent = body;
    auto span = std::make_shared<DomElement>();  // the click lands on a span inside the link
    span->tagName = "SPAN";
    span->innerText = text;
    span->parent = inner;
    return span;
}

DomEvent eventOf(const std::string& type, std::shared_ptr<const DomElement> source = nullptr,
                 const std::string& domain = "quotes.example.com") {
    DomEvent e;
    e.type = type;
    e.source = std::move(source);
    e.domain = domain;
    return e;
}

class ResearchBrowserTest : public ::testing::Test {
protected:
    ResearchBrowserTest() {
        std::array<BrowserPane*, kPaneCount> ptrs{};
        for (std::size_t i = 0; i < panes.size(); ++i) ptrs[i] = &panes[i];
        // Like the window's, the panes hold no web view until shown or asked to load a page.
        for (test::ScriptedBrowserPane& p : panes) p.made = false;
        browser = std::make_unique<ResearchBrowser>(
            BrowserServices{fetcher, events, settings, dialogs, shell, random, folder.path(), kBase}, view, ptrs);
    }

    // Start-up against a scripted server reply.
    bool start(const std::string& reply = acceptedReply()) {
        fetcher.answers[configurationUrl(kBase)] = reply;
        fetcher.answers[systemLibraryUrl(kBase)] = "--Charts\n---Big;{|};http://srv/big?s=MSFT";
        return browser->startUp();
    }

    // The roles, driven as the window's widgets drive them.
    SymbolActions& symbols() { return ResearchBrowserTestAccess::symbols(*browser); }
    TreeEvents& treeEvents() { return ResearchBrowserTestAccess::treeEvents(*browser); }
    PageHooks& pageHooks() { return ResearchBrowserTestAccess::pageHooks(*browser); }
    AddressBox& address() { return ResearchBrowserTestAccess::address(*browser); }
    HubCommands& hubCommands() { return ResearchBrowserTestAccess::hubCommands(*browser); }
    CommandTable& commands() { return ResearchBrowserTestAccess::commands(*browser); }

    BrowserPaneListener& listener(int pane) { return *panes[static_cast<std::size_t>(pane)].listener; }
    test::ScriptedBrowserPane& pane(int i) { return panes[static_cast<std::size_t>(i)]; }
    std::string lastNavigation(int i) {
        return pane(i).navigations.empty() ? std::string("(none)") : pane(i).navigations.back();
    }
    void setLink(int number, const std::string& attributes, const std::string& url) {
        browser->links().library[static_cast<std::size_t>(number)] = LinkEntry{"G", "Link", attributes, url};
    }

    test::TempFolder folder;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    test::SequenceRandom random;
    test::FakeMainView view;
    std::array<test::ScriptedBrowserPane, kPaneCount> panes;
    std::unique_ptr<ResearchBrowser> browser;
};

// ---------------------------------------------------------------- start-up

TEST_F(ResearchBrowserTest, AcceptedStartLoadsTablesTreeAndStartPages) {
    settings.set("Favorite", "VL1", "http://amex/leaders");
    ASSERT_TRUE(start());
    EXPECT_TRUE(browser->remote().accepted);
    EXPECT_TRUE(browser->tablesLoaded());
    EXPECT_EQ(browser->favoritePages().market[1], "http://amex/leaders");
    EXPECT_EQ(browser->favoritePages().home, "http://srv/");
    EXPECT_TRUE(dialogs.messages.empty());
    // Pane 0, the shown one, to URL; the others keep PUi (i = 2..7) for their first show and hold no view.
    EXPECT_EQ(pane(0).navigations, (std::vector<std::string>{"http://srv/start"}));
    const std::array<std::string, kPaneCount> kept = {"", "http://srv/p2", "http://srv/p3", "", "http://srv/p5",
                                                      "", "http://srv/p7"};
    for (int i = 1; i < kPaneCount; ++i) {
        EXPECT_TRUE(pane(i).navigations.empty()) << "pane " << i;
        EXPECT_FALSE(pane(i).made) << "pane " << i;
        EXPECT_EQ(browser->pageWhenShown(i), kept[static_cast<std::size_t>(i)]) << "pane " << i;
    }
    // The link tables with the chart links of the reply, and the tree.
    EXPECT_EQ(browser->links().library[95].url, "http://srv/img?s=MSFT&p=d");
    EXPECT_EQ(browser->links().library[98].attributes, "1|$|");
    EXPECT_EQ(browser->buttonCaptions(0)[0], "Yahoo");
    EXPECT_EQ(browser->buttonCaptions(6)[1], "Detail Chart (95,96,97)");
    ASSERT_GE(browser->tree().roots().size(), 5u);
    EXPECT_EQ(browser->tree().roots()[0]->text, "@ Index Components");
    EXPECT_FALSE(browser->tree().roots()[0]->children.empty());
    // The popup box from its setting; the system library list from the second reply.
    EXPECT_TRUE(view.killPopup);
    EXPECT_EQ(browser->remote().systemLibraryList,
              (std::vector<std::string>{"", "--Charts", "---Big;{|};http://srv/big?s=MSFT"}));
    EXPECT_FALSE(browser->activated());
    EXPECT_TRUE(shell.openedUrls.empty());

    browser->shutDown();
    for (const char* name : {"watch.dat", "settab.dat", "setsys.dat", "setshow.dat"})
        EXPECT_TRUE(folder.exists(name)) << name;
}

TEST_F(ResearchBrowserTest, HomePageForGoHomeEvenWhenEmpty) {
    settings.set("Favorite", "Home", "");
    ASSERT_TRUE(start("URL:http://srv/start\nUR2:GOHOME\n" + ackLine() + "\n"));
    EXPECT_EQ(lastNavigation(0), "");
    settings.set("Favorite", "Home", "http://my.home/");
    ASSERT_TRUE(browser->startUp());
    EXPECT_EQ(lastNavigation(0), "http://my.home/");
}

// A tab shown for the first time makes its pane, which loads the start page
// kept for it once; the address box and the hooks follow that pane.
TEST_F(ResearchBrowserTest, EachTabShownFirstLoadsItsStartPageOnce) {
    ASSERT_TRUE(start());
    const std::array<std::string, kPaneCount> expected = {"http://srv/start", "http://srv/p2", "http://srv/p3",
                                                          "about:blank",      "http://srv/p5", "about:blank",
                                                          "http://srv/p7"};
    for (int tab : {3, 1, 6, 0, 2, 5, 4}) {
        SCOPED_TRACE(tab);
        browser->setCurrentTab(tab);
        browser->tabShown();
        EXPECT_EQ(pane(tab).navigations, (std::vector<std::string>{expected[static_cast<std::size_t>(tab)]}));
        EXPECT_TRUE(pane(tab).made);
        EXPECT_EQ(view.address, showableAddress(expected[static_cast<std::size_t>(tab)])
                                    ? expected[static_cast<std::size_t>(tab)]
                                    : std::string());
        for (int i = 0; i < kPaneCount; ++i) EXPECT_EQ(pane(i).hooks, i == tab) << "pane " << i;
        EXPECT_EQ(browser->pageWhenShown(tab), "");
    }
    // Shown again: nothing loads anew.
    browser->setCurrentTab(1);
    browser->tabShown();
    EXPECT_EQ(pane(1).navigations.size(), 1u);
}

// A pane asked to load a page before its tab was shown (the signal chart
// drawn into pane 6 from the strategy dialog) keeps that page: its start page
// would replace what was asked for.
TEST_F(ResearchBrowserTest, APaneSentToAPageWhileHiddenKeepsIt) {
    ASSERT_TRUE(start());
    browser->pane(6).navigate("/program/TEMP.htm");
    browser->setCurrentTab(6);
    browser->tabShown();
    EXPECT_EQ(pane(6).navigations, (std::vector<std::string>{"/program/TEMP.htm"}));
    EXPECT_EQ(browser->pageWhenShown(6), "");
}

// With the release setting, panes of tabs not shown for that many minutes let
// their views go and load their address again when shown; the current pane,
// panes never made and panes showing the program's own pages keep theirs.
TEST_F(ResearchBrowserTest, PanesOfTabsHiddenLongEnoughLetTheirViewsGo) {
    ASSERT_TRUE(start());
    for (int tab : {1, 2, 4, 0}) {
        browser->setCurrentTab(tab);
        browser->tabShown();
    }
    pane(4).navigate(files::programPath(folder.path(), "TEMP.htm"));
    browser->minutePassed(0);  // off
    browser->minutePassed(2);
    for (int i = 0; i < kPaneCount; ++i) EXPECT_EQ(pane(i).viewsReleased, 0) << "pane " << i;
    browser->minutePassed(2);
    const std::array<int, kPaneCount> released = {0, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < kPaneCount; ++i)
        EXPECT_EQ(pane(i).viewsReleased, released[static_cast<std::size_t>(i)]) << "pane " << i;
    EXPECT_EQ(browser->pageWhenShown(1), "http://srv/p2");
    EXPECT_FALSE(pane(3).made);  // never shown: nothing to let go, its start page still kept
    EXPECT_EQ(browser->pageWhenShown(3), "");
    EXPECT_EQ(browser->pageWhenShown(6), "http://srv/p7");

    // Shown again, pane 1 loads its page again and counts from nought.
    browser->setCurrentTab(1);
    browser->tabShown();
    EXPECT_EQ(pane(1).navigations, (std::vector<std::string>{"http://srv/p2", "http://srv/p2"}));
    browser->setCurrentTab(0);
    browser->tabShown();
    browser->minutePassed(2);
    EXPECT_EQ(pane(1).viewsReleased, 1);
    EXPECT_TRUE(pane(1).made);
}

TEST_F(ResearchBrowserTest, NotAcceptedWarnsOpensTheMakersPageAndTouchesNoFile) {
    folder.write("setsys.dat", "0,\"CHART\",\"Mine\",\"0||\",\"http://mine/MSFT\"\r\n");
    settings.set("2.5", "popup", "0");
    EXPECT_FALSE(start("URL:http://srv/start\nMSG:Down for repairs\n"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Cannot connect to server, please check your connection to the internet, or try again later\r"
              "Down for repairs");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(browser->tablesLoaded());
    EXPECT_FALSE(view.killPopup);
    // The first activation shows the message again, opens the maker's home page and asks to close.
    EXPECT_TRUE(browser->activated());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Down for repairs");
    EXPECT_EQ(shell.openedUrls, (std::vector<std::string>{"http://srv/"}));
    browser->shutDown();
    EXPECT_EQ(folder.read("setsys.dat"), "0,\"CHART\",\"Mine\",\"0||\",\"http://mine/MSFT\"\r\n");
    for (const char* name : {"watch.dat", "settab.dat", "setshow.dat", "Index.dat"}) EXPECT_FALSE(folder.exists(name));
    // No pane was made or sent anywhere.
    for (int i = 0; i < kPaneCount; ++i) {
        EXPECT_TRUE(pane(i).navigations.empty()) << "pane " << i;
        EXPECT_FALSE(pane(i).made) << "pane " << i;
    }
}

TEST_F(ResearchBrowserTest, ServerMessageIsShownOncePerRun) {
    ASSERT_TRUE(start("URL:http://srv/start\nMSG:Welcome\n" + ackLine() + "\n"));
    EXPECT_FALSE(browser->activated());
    EXPECT_FALSE(browser->activated());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Welcome");
}

TEST_F(ResearchBrowserTest, AcknowledgedWithoutStartPageKeepsTheWindowButLoadsNothing) {
    EXPECT_FALSE(start(ackLine() + "\n"));
    EXPECT_TRUE(browser->remote().accepted);
    EXPECT_FALSE(browser->tablesLoaded());
    EXPECT_FALSE(browser->activated());
    browser->shutDown();
    EXPECT_FALSE(folder.exists("setsys.dat"));
}

// ---------------------------------------------------------------- symbol entry

TEST_F(ResearchBrowserTest, GoWithAnIndexSymbolOnEachKindOfLink) {
    ASSERT_TRUE(start());
    struct Case {
        const char* attributes;
        const char* expected;  // the address, or the image line of the page
    };
    // clang-format off
    const Case cases[] = {
        {"0||", "http://q.example/q?s=$COMPX&x=$COMPX"},
        {"0|^|", "http://q.example/q?s=^COMPX&x=^COMPX"},
        {"0||.X", "http://q.example/q?s=COMPX.X&x=COMPX.X"},
        {"1|$|", "<img src=\"http://q.example/q?s=$COMPX&amp;x=$COMPX&amp;mps500=50000\">"},
    };
    // clang-format on
    random.values = {0.5};
    for (const Case& c : cases) {
        setLink(60, c.attributes, "http://q.example/q?s=MSFT&x=msft");
        browser->links().quickLinks[1][2] = "60";
        browser->setCurrentTab(1);
        view.buttons[1] = {false, false, true, false, false, false, false, false};
        view.box = "$compx";
        const std::size_t before = pane(1).navigations.size();
        symbols().goClicked();
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(view.box, "$COMPX");  // upper-cased in place
        ASSERT_EQ(pane(1).navigations.size(), before + 1);
        if (c.attributes[0] == '1') {
            EXPECT_EQ(lastNavigation(1), files::programPath(folder.path(), "TEMP.htm"));
            const auto lines = files::readTextLines(folder.file("TEMP.htm"), files::FileKind::Page);
            ASSERT_TRUE(lines);
            ASSERT_EQ(lines->size(), 4u);
            EXPECT_EQ((*lines)[2], c.expected);
        } else {
            EXPECT_EQ(lastNavigation(1), c.expected);
        }
        EXPECT_EQ(view.busyDepth, 0);
        EXPECT_EQ(view.busyMax, 1);
    }
}

TEST_F(ResearchBrowserTest, CurrentSymbolFromTheTreeAndTheDefault) {
    ASSERT_TRUE(start());
    setLink(61, "0||", "http://q.example/q?s=MSFT");
    browser->links().quickLinks[0][0] = "61";
    // Nothing typed, checked or selected: MSFT.
    symbols().goClicked();
    EXPECT_EQ(lastNavigation(0), "http://q.example/q?s=MSFT");

    WatchTree& tree = browser->tree();
    TreeItem* list = tree.addRoot("Mine", kKindGroup);
    tree.addChild(list, "A", kKindSymbol)->checked = true;
    TreeItem* b = tree.addChild(list, "B", kKindSymbol);
    b->checked = true;
    TreeItem* indexes = tree.addRoot("Indexes", kKindGroup);
    tree.addChild(indexes, "S&P 500 (SPX)", kKindSubgroup)->checked = true;
    view.collapsed = true;
    symbols().goClicked();
    EXPECT_EQ(lastNavigation(0), "http://q.example/q?s=+A+B+$SPX");
    EXPECT_GE(view.floatingTreeHides, 1);

    // A double-click on a tree symbol opens it in the current tab and clears the box.
    view.box = "IBM";
    tree.select(b);
    treeEvents().treeDoubleClick();
    EXPECT_EQ(lastNavigation(0), "http://q.example/q?s=B");
    EXPECT_EQ(view.box, "");
}

TEST_F(ResearchBrowserTest, EnterInTheSymbolBoxTrimsAndUpperCases) {
    ASSERT_TRUE(start());
    setLink(61, "0||", "http://q.example/q?s=MSFT");
    browser->links().quickLinks[0][0] = "61";
    view.box = "  intc ";
    symbols().symbolBoxEnter();
    EXPECT_EQ(view.box, "INTC");
    EXPECT_EQ(lastNavigation(0), "http://q.example/q?s=INTC");
    const std::size_t before = pane(0).navigations.size();
    view.box = "   ";
    symbols().symbolBoxEnter();
    EXPECT_EQ(pane(0).navigations.size(), before);  // nothing typed: nothing opened
}

TEST_F(ResearchBrowserTest, AdvancedChartingButtons) {
    ASSERT_TRUE(start());
    test::FakeSignalCharts charts;
    browser->setSignalCharts(&charts);
    const std::vector<std::string>& charted = charts.charted;
    browser->setCurrentTab(6);
    random.values = {0.25, 0.5};

    view.box = "$compx";
    symbols().goClicked();  // button 0: the signal chart, symbol as typed
    EXPECT_EQ(charted, (std::vector<std::string>{"$COMPX"}));

    view.buttons[6] = {false, true, false, false, false, false, false, false};
    symbols().goClicked();
    auto lines = files::readTextLines(folder.file("TEMP.htm"), files::FileKind::Page);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{
                          "<html><head><style>H3 {COLOR: #005400; FONT-FAMILY: Arial, sans-serif; }</style></head>"
                          "<body bgcolor=#DDDDDD>",
                          "<center><H3>Detail-Chart</H3>Display upto 3 different (timeframe) stock charts in one "
                          "screen</center><p>",
                          "<img src=\"http://srv/img?s=$COMPX&amp;p=d&amp;mps250=50000\">",
                          "<img src=\"http://srv/img?s=$COMPX&amp;p=60&amp;mps500=50000\">",
                          "<br><br><br><br><br><br><table align=center><tr><td align=center><br><br><br></td></tr>"
                          "</table></body></html>"}));
    EXPECT_EQ(lastNavigation(6), files::programPath(folder.path(), "TEMP.htm"));

    // A checked tree symbol arrives with a "+" and is refused.
    view.box = "";
    browser->tree().findRoot("@ Index Components")->children.front()->checked = true;
    const std::size_t before = pane(6).navigations.size();
    symbols().goClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Detail-Chart is not for Multiple Stocks. Please select only one stock (eg. Double click a watchlist "
              "symbol)");
    EXPECT_EQ(pane(6).navigations.size(), before);

    // Glance Chart (99): one image per symbol.
    view.buttons[6] = {false, false, false, true, false, false, false, false};
    view.box = "ibm";
    symbols().goClicked();
    lines = files::readTextLines(folder.file("TEMP.htm"), files::FileKind::Page);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[1],
              "<center><H3>Glance-Chart</H3>Display many (as many as you want) stock charts in one "
              "screen</center><p>");
    EXPECT_EQ((*lines)[2], "<img src=\"http://srv/img?s=IBM&amp;p=w&amp;mps500=50000\">");

    // Buttons 4-7 do nothing.
    view.buttons[6] = {false, false, false, false, false, true, false, false};
    const std::size_t count = pane(6).navigations.size();
    symbols().goClicked();
    EXPECT_EQ(pane(6).navigations.size(), count);
    EXPECT_EQ(charted.size(), 1u);
}

TEST_F(ResearchBrowserTest, GlanceChartWarnings) {
    ASSERT_TRUE(start());
    struct Case {
        int link;
        const char* attributes;
        const char* url;
        const char* symbols;
        const char* warning;  // empty: the page is written
        std::size_t images;
    };
    // clang-format off
    const Case cases[] = {
        {70, "1||", "", "IBM", "Link Library Item-#70 is not defined, cannot show Glance-Chart", 0},
        {70, "1||", "   ", "IBM", "Link Library Item-#70 is not defined, cannot show Glance-Chart", 0},
        {71, "0||", "http://q/i?s=MSFT", "IBM INTC",
         "Link Library Item-#71 is not IMAGE URL, cannot show Multiple Stocks Glance-Chart", 0},
        {72, "1||", "http://q/i?s=MSFT", "", "Please select (check) multiple stock symbols in watchlist tree", 0},
        {73, "1||", "http://q/i?s=MSFT", "A,, +B", "", 2},
        {74, "1||", "http://q/i?s=MSFT", "+A+B+$SPX", "", 3},
        {75, "0||", "http://q/i?s=MSFT", "IBM", "", 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        setLink(c.link, c.attributes, c.url);
        dialogs.messages.clear();
        folder.write("TEMP.htm", "");
        symbols().showGlanceChart(c.link, c.symbols, 3);
        SCOPED_TRACE(c.symbols);
        if (*c.warning) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, c.warning);
            EXPECT_EQ(folder.read("TEMP.htm"), "");
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
            const auto lines = files::readTextLines(folder.file("TEMP.htm"), files::FileKind::Page);
            ASSERT_TRUE(lines);
            EXPECT_EQ(lines->size(), 3 + c.images);
        }
    }
}

TEST_F(ResearchBrowserTest, AGeneratedPageThatCannotBeWrittenIsReportedNotShown) {
    ASSERT_TRUE(start());
    setLink(73, "1||", "http://q/i?s=MSFT");
    std::filesystem::create_directories(folder.file("TEMP.htm"));
    const std::size_t navigations = pane(3).navigations.size();
    symbols().showGlanceChart(73, "IBM", 3);
    EXPECT_EQ(pane(3).navigations.size(), navigations);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot write " + folder.file("TEMP.htm") + ": it is a folder");
}

TEST_F(ResearchBrowserTest, OpenLinkWithSymbolReplacesOnlyTheUpperCasePlaceholder) {
    ASSERT_TRUE(start());
    browser->setCurrentTab(2);
    symbols().openLinkWithSymbol("http://m/q?s=MSFT&t=msft", " ibm ");
    EXPECT_EQ(lastNavigation(2), "http://m/q?s=IBM&t=msft");
    view.box = "dell";
    symbols().openLinkWithSymbol("http://m/q?s=MSFT", "");
    EXPECT_EQ(lastNavigation(2), "http://m/q?s=DELL");
    EXPECT_GE(pane(2).focuses, 2);
}

// ---------------------------------------------------------------- tree events

TEST_F(ResearchBrowserTest, TreeChecksClicksAndTheSymbolBox) {
    ASSERT_TRUE(start());
    WatchTree& tree = browser->tree();
    TreeItem* list = tree.addRoot("Mine", kKindGroup);
    TreeItem* a = tree.addChild(list, "A", kKindSymbol);
    view.box = "XYZ";
    treeEvents().nodeCheckChanged(list, true);
    EXPECT_TRUE(a->checked);
    EXPECT_EQ(tree.selected(), list);
    EXPECT_EQ(view.box, "");
    EXPECT_GE(view.treeRefreshes, 1);
    // The mouse-up of the check-box click is not also a click on the item.
    view.box = "KEEP";
    treeEvents().treeMouseUp(false);
    EXPECT_EQ(view.box, "KEEP");
    // A click on an index list puts its index symbol into the box; on a symbol it clears the box.
    TreeItem* airline = tree.findFirstByText("AM Airline (XAL)");
    ASSERT_NE(airline, nullptr);
    treeEvents().nodeClick(airline);
    treeEvents().treeMouseUp(false);
    EXPECT_EQ(view.box, "$XAL");
    treeEvents().nodeClick(a);
    treeEvents().treeMouseUp(false);
    EXPECT_EQ(view.box, "");
}

// ---------------------------------------------------------------- page events

// A hovered link's address leaves the status bar when the page changes; a
// warning put there meanwhile stays.
TEST_F(ResearchBrowserTest, AHoveredAddressIsClearedWhenThePageChanges) {
    ASSERT_TRUE(start());
    listener(0).statusTextChange("http://q/MSFT");
    EXPECT_EQ(view.status, "http://q/MSFT");
    listener(0).navigateComplete("http://q/next");
    EXPECT_EQ(view.status, "");

    listener(0).statusTextChange("http://q/IBM");
    view.setStatusText("Cannot write watch.dat");
    listener(0).navigateComplete("http://q/other");
    EXPECT_EQ(view.status, "Cannot write watch.dat");
}

TEST_F(ResearchBrowserTest, PopupBlocking) {
    ASSERT_TRUE(start());
    // The first request after start is allowed.
    EXPECT_TRUE(listener(0).newWindow("http://ads/1"));
    // A window opened after mere mouse movement is refused and counted.
    listener(0).documentEvent(eventOf("mousemove"));
    EXPECT_FALSE(listener(0).newWindow("http://ads/2"));
    EXPECT_EQ(view.killPopupCaption, "Kill popup (1 killed)");
    EXPECT_EQ(shell.beeps, 1);
    // So is the next request (another new window).
    EXPECT_FALSE(listener(3).newWindow("http://ads/3"));  // any pane
    EXPECT_EQ(view.killPopupCaption, "Kill popup (2 killed)");
    // A click on a link that names a target opens its window.
    EXPECT_TRUE(listener(0).documentEvent(
        eventOf("click", linkElement("<a href=\"/x\" target=\"_blank\">x</a>", "http://q/x", "x"))));
    EXPECT_TRUE(listener(0).newWindow("http://q/x"));
    // A plain link click keeps blocking on.
    listener(0).documentEvent(eventOf("click", linkElement("<a href=\"/y\">y</a>", "http://q/y", "y")));
    EXPECT_FALSE(listener(0).newWindow("http://ads/4"));
    // The maker's own pages may open windows; so may a page whose domain cannot be read.
    listener(0).documentEvent(eventOf("mousemove", nullptr, "www.KELVANE.com"));
    EXPECT_TRUE(listener(0).newWindow("http://kelvane/1"));
    DomEvent unknown = eventOf("mousemove");
    unknown.domainKnown = false;
    listener(0).documentEvent(unknown);
    EXPECT_TRUE(listener(0).newWindow("http://x/1"));
    // A right-click allows the next window.
    listener(0).documentEvent(eventOf("contextmenu"));
    EXPECT_TRUE(listener(0).newWindow("http://x/2"));
    EXPECT_EQ(pageHooks().popupBlocker().killed(), 3);
    // With the box unchecked everything opens.
    view.killPopup = false;
    listener(0).documentEvent(eventOf("mousemove"));
    EXPECT_TRUE(listener(0).newWindow("http://x/3"));
    EXPECT_TRUE(listener(0).newWindow("http://x/4"));
    EXPECT_EQ(shell.beeps, 3);
}

TEST_F(ResearchBrowserTest, ClickedLinkForReadWeb) {
    ASSERT_TRUE(start());
    std::vector<std::string> handed;
    test::FakeToolWindow readWeb;
    readWeb.readsLinks = true;
    readWeb.wanted.pageShown = true;
    bool& readWebOpen = readWeb.shown;
    browser->registerTool("ReadSymbol", readWeb);
    const auto link = linkElement("<a href=\"/q?s=IBM\">IBM</a>", "http://q/q?s=IBM", "IBM");
    // ReadWeb closed: the browser shows its own menu.
    EXPECT_TRUE(listener(0).documentEvent(eventOf("contextmenu", link)));
    EXPECT_TRUE(handed.empty());
    readWebOpen = true;
    // Plain text: the browser's menu.
    auto text = std::make_shared<DomElement>();
    text->tagName = "P";
    EXPECT_TRUE(listener(0).documentEvent(eventOf("contextmenu", text)));
    // A link: kept, handed over, and the browser's menu suppressed.
    EXPECT_FALSE(listener(0).documentEvent(eventOf("contextmenu", link)));
    for (const DomLink& l : readWeb.links) handed.push_back(l.text + "|" + l.href);
    EXPECT_EQ(handed, (std::vector<std::string>{"IBM|http://q/q?s=IBM"}));
    EXPECT_EQ(pageHooks().clickedLink().href, "http://q/q?s=IBM");
    EXPECT_EQ(pageHooks().clickedLink().text, "IBM");
    // The toolbar's ReadWeb command clears it.
    pane(0).location = "http://q/page";
    browser->commandTable().run("ReadSymbol");
    EXPECT_EQ(pageHooks().clickedLink().href, "");
    EXPECT_TRUE(pane(0).hooks);
}

TEST_F(ResearchBrowserTest, CrosshairOverLargeImagesOnly) {
    ASSERT_TRUE(start());
    view.area.frame = Rect{6500, 1400, 12000, 11000};
    view.area.pane = Rect{10, 360, 11980, 10600};
    view.area.originX = 1500;  // client area at (100, 200) px on the screen
    view.area.originY = 3000;
    struct Case {
        const char* tag;
        int w, h;
        int sx, sy;
        bool horizontal, vertical;
    };
    // clang-format off
    const Case cases[] = {
        {"IMG", 300, 200, 700, 500, false, false},  // must be wider than 300
        {"IMG", 640, 100, 700, 500, false, false},  // and taller than 100
        {"DIV", 640, 400, 700, 500, false, false},
        {"IMG", 640, 400, 700, 500, true, true},
        {"IMG", 640, 400, 50, 500, true, false},    // left of the pane
        {"IMG", 640, 400, 700, 250, false, true},   // above the pane
    };
    // clang-format on
    for (const Case& c : cases) {
        auto img = std::make_shared<DomElement>();
        img->tagName = c.tag;
        img->width = c.w;
        img->height = c.h;
        DomEvent e = eventOf("mousemove", img);
        e.screenX = c.sx;
        e.screenY = c.sy;
        EXPECT_TRUE(listener(0).documentEvent(e));
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(view.crosshair.horizontal.has_value(), c.horizontal);
        EXPECT_EQ(view.crosshair.vertical.has_value(), c.vertical);
        if (c.horizontal) {
            EXPECT_EQ(*view.crosshair.horizontal, (Rect{6510, c.sy * 15 - 3000, 11980, 1}));
        }
        if (c.vertical) {
            EXPECT_EQ(*view.crosshair.vertical, (Rect{c.sx * 15 - 1500, 1760, 1, 10600}));
        }
    }
    listener(0).documentEvent(eventOf("mouseout"));
    EXPECT_FALSE(view.crosshair.horizontal || view.crosshair.vertical);
}

TEST_F(ResearchBrowserTest, PaneEventsReachTheStatusBarAndAddressBoxOfTheCurrentTabOnly) {
    ASSERT_TRUE(start());
    listener(2).statusTextChange("hidden tab");
    listener(2).downloadBegin();
    listener(2).beforeNavigate("http://hidden/");
    EXPECT_EQ(view.status, "");
    EXPECT_FALSE(view.busyPicture);
    EXPECT_EQ(view.address, "");

    listener(0).statusTextChange("Loading");
    EXPECT_EQ(view.status, "Loading");
    listener(0).progressChange(10, 100);
    EXPECT_TRUE(view.busyPicture);
    listener(0).progressChange(100, 100);
    EXPECT_FALSE(view.busyPicture);
    EXPECT_TRUE(listener(0).beforeNavigate("http://quotes/a"));
    EXPECT_EQ(view.address, "http://quotes/a");
    EXPECT_TRUE(view.busyPicture);
    listener(0).beforeNavigate("about:blank");
    EXPECT_EQ(view.address, "http://quotes/a");

    // Document complete: listed once (any case), shown, hooks on this pane only.
    pane(0).location = "http://quotes/a";
    listener(0).documentComplete("http://quotes/a");
    pane(0).location = "HTTP://QUOTES/A";
    listener(0).documentComplete("HTTP://QUOTES/A");
    EXPECT_EQ(view.entries, (std::vector<std::string>{"http://quotes/a"}));
    EXPECT_EQ(view.address, "HTTP://QUOTES/A");
    EXPECT_FALSE(view.busyPicture);
    EXPECT_TRUE(pane(0).hooks);
    for (int i = 1; i < kPaneCount; ++i) EXPECT_FALSE(pane(i).hooks);
    pane(0).location = "/tmp/TEMP.htm";
    listener(0).documentComplete("/tmp/TEMP.htm");
    EXPECT_EQ(view.address, "");
    // An address that arrives after the page finished loading still reaches the box.
    pane(0).location = "http://quotes/late";
    listener(0).navigateComplete("http://quotes/late");
    EXPECT_EQ(view.address, "http://quotes/late");
    EXPECT_EQ(view.entries.back(), "http://quotes/late");
    // While the page is still loading, the finished load does that.
    pane(0).isBusy = true;
    pane(0).location = "http://quotes/next";
    listener(0).navigateComplete("http://quotes/next");
    EXPECT_EQ(view.address, "http://quotes/late");
    pane(0).isBusy = false;

    // A tab switch re-attaches the hooks and shows that pane's address and state.
    pane(4).made = true;  // shown before
    pane(4).location = "http://other/";
    pane(4).isBusy = true;
    browser->setCurrentTab(4);
    browser->tabShown();
    EXPECT_EQ(view.address, "http://other/");
    EXPECT_TRUE(view.busyPicture);
    EXPECT_TRUE(pane(4).hooks);
    EXPECT_FALSE(pane(0).hooks);
    EXPECT_GE(pane(4).focuses, 1);
}

TEST_F(ResearchBrowserTest, AddressBoxKeys) {
    ASSERT_TRUE(start());
    address().enter("  http://a.example/  ");
    EXPECT_EQ(lastNavigation(0), "http://a.example/");
    address().enter("http://a.example/");
    address().enter("HTTP://A.EXAMPLE/");  // only an identical entry is skipped here
    EXPECT_EQ(view.entries, (std::vector<std::string>{"http://a.example/", "HTTP://A.EXAMPLE/"}));
    const std::size_t before = pane(0).navigations.size();
    address().enter("   ");
    EXPECT_EQ(pane(0).navigations.size(), before);
    // An address typed without a scheme is a web address, as browsers take it.
    struct Typed {
        const char* text;
        const char* opened;
    };
    for (const Typed& t :
         {Typed{"example.com", "http://example.com"}, Typed{"www.example.com/q?s=1", "http://www.example.com/q?s=1"},
          Typed{"https://x.example/", "https://x.example/"}, Typed{"about:blank", "about:blank"},
          Typed{"/home/u/page.htm", "/home/u/page.htm"}, Typed{"file:///tmp/a.htm", "file:///tmp/a.htm"}}) {
        address().enter(t.text);
        EXPECT_EQ(lastNavigation(0), t.opened) << t.text;
    }
    EXPECT_EQ(view.entries[2], "http://example.com");
    address().chosen("http://b.example/");
    EXPECT_EQ(lastNavigation(0), "http://b.example/");
    pane(0).location = "http://b.example/";
    view.address = "typed";
    address().escape();
    EXPECT_EQ(view.address, "http://b.example/");
    pane(0).location = "about:blank";
    address().escape();
    EXPECT_EQ(view.address, "");
}

// ---------------------------------------------------------------- toolbar

TEST_F(ResearchBrowserTest, ToolbarGatesAndBrowserCommands) {
    ASSERT_TRUE(start());
    WatchTree& tree = browser->tree();
    // Commands whose windows are not built are not offered.
    for (const char* key : {"MngWatchList", "ReadSymbol", "Favorite", "SignalChart", "ChartAnalyzer", "MktMap",
                            "HistQT", "Setup", "RefWatchList"})
        EXPECT_FALSE(browser->commandTable().available(key)) << key;
    for (const char* key :
         {"AddSymbol", "AddWatchList", "Delete", "Back", "Forward", "Stop", "Refresh", "Home", "Help"})
        EXPECT_TRUE(browser->commandTable().available(key)) << key;
    // ReadWeb and the system lists plugged in, for their gates.
    test::FakeToolWindow readWeb;
    readWeb.wanted.pageShown = true;
    browser->registerTool("ReadSymbol", readWeb);
    test::FakeSystemWatchlists lists;
    browser->setSystemWatchlists(&lists);
    struct Case {
        const char* key;
        const char* selected;  // tree item text, or empty for none
        const char* message;
    };
    // clang-format off
    const Case cases[] = {
        {"AddSymbol", "", "Please select a watchlist"},
        {"AddSymbol", "@ Volme Leader", "Cannot add symbol to - @ Volme Leader"},
        {"AddSymbol", "@ Scan Result Watchlist", "Cannot add symbol to - @ Scan Result Watchlist"},
        {"RefWatchList", "", "Please select a watchlist"},
        {"RefWatchList", "@ Index Components", "Cannot refresh - @ Index Components"},
        {"Delete", "", "Please select a watchlist"},
        {"Delete", "@ Percent % Loser", "Cannot delete this watchlist"},
        {"ReadSymbol", "", "This function can automatically read stock symbols from webpage into watchlist. "
                           "Currently there is nothing on browser screen to read from, please navigate to some site first"},
    };
    // clang-format on
    pane(0).location = "about:blank";
    for (const Case& c : cases) {
        dialogs.messages.clear();
        tree.select(*c.selected ? tree.findRoot(c.selected) : nullptr);
        browser->commandTable().run(c.key);
        SCOPED_TRACE(std::string(c.key) + " on " + c.selected);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    }

    browser->commandTable().run("Back");
    browser->commandTable().run("Forward");
    browser->commandTable().run("Stop");
    browser->commandTable().run("Refresh");
    EXPECT_EQ(pane(0).backs, 1);
    EXPECT_EQ(pane(0).forwards, 1);
    EXPECT_EQ(pane(0).stops, 1);
    EXPECT_EQ(pane(0).refreshes, 1);
    browser->commandTable().run("Help");
    EXPECT_EQ(lastNavigation(0), "http://srv/help.htm");
    browser->commandTable().run("Home");
    EXPECT_EQ(lastNavigation(0), "http://srv/");
    browser->favoritePages().home = "";  // as Setup leaves it
    const std::size_t before = pane(0).navigations.size();
    browser->commandTable().run("Home");
    EXPECT_EQ(pane(0).navigations.size(), before);

    // Refresh on the Advanced Charting tab's local signal chart page draws the chart again.
    test::FakeSignalCharts charts;
    browser->setSignalCharts(&charts);
    const int& redraws = charts.redraws;
    browser->setCurrentTab(6);
    pane(6).location = "/home/u/TEMP.htm";
    browser->commandTable().run("Refresh");
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(pane(6).refreshes, 0);
    pane(6).location = "http://q/chart";
    browser->commandTable().run("Refresh");
    EXPECT_EQ(pane(6).refreshes, 1);
}

TEST_F(ResearchBrowserTest, DeletingAskAndMoveTheSelection) {
    ASSERT_TRUE(start());
    WatchTree& tree = browser->tree();
    TreeItem* list = tree.addRoot("Mine", kKindGroup);
    TreeItem* only = tree.addChild(list, "Mine", kKindSymbol);
    tree.select(only);
    dialogs.questionAnswers = {false};
    browser->commandTable().run("Delete");
    EXPECT_EQ(list->children.size(), 1u);  // No cancels
    dialogs.questionAnswers = {true};
    browser->commandTable().run("Delete");
    EXPECT_TRUE(list->children.empty());
    // The last symbol whose text equals the first item at its level selects the parent list.
    EXPECT_EQ(tree.selected(), list);
    EXPECT_GE(view.treeRefreshes, 2);

    dialogs.inputAnswers = {std::optional<std::string>("ibm, msft+intc  dell")};
    browser->commandTable().run("AddSymbol");
    ASSERT_EQ(list->children.size(), 4u);
    EXPECT_EQ(list->children[3]->text, "DELL");
    dialogs.inputAnswers = {std::optional<std::string>("Growth")};
    tree.select(nullptr);
    browser->commandTable().run("AddWatchList");
    EXPECT_EQ(tree.roots().back()->text, "Growth");
}

TEST_F(ResearchBrowserTest, TradingNotes) {
    hubCommands().viewTradingNotes();
    const std::string path = folder.file("NOTE.txt");
    EXPECT_EQ(lastNavigation(0), path);
    EXPECT_EQ(folder.read("NOTE.txt"),
              "This is your notebook, it is designed for your quick reference.\r\n"
              "You can write anything here, trading rules, new findings, etc.\r\n"
              "\r\n\r\n\r\n"
              "Following is a sample list,\r\n"
              "\r\n"
              "1. Always follow the TREND.\r\n"
              "2. Buy when price move above MA. Sell when price move below MA.\r\n"
              "3. Overbought is not mean sell short, it can become even more overbought.\r\n"
              "4. The market normally down in September, October and recover early next year.\r\n"
              "5. I always take profit too early, I always keep my lose too long.\r\n"
              "6. Before any trade, I must check MACD, STOC, EMA20 indicators.\r\n"
              "7. I use 20EMA to define trend, never go against trend.\r\n"
              "8. Do not trade on news, do not trade again trend.\r\n"
              "\r\n\r\n\r\n\r\n\r\n"
              "Good Luck\r\n"
              "\r\n");
    // Edit opens the file with the desktop's default application for text,
    // even when the environment names an editor (a terminal editor would take
    // over the terminal the program was started from).
    ::unsetenv("VISUAL");
    ::setenv("EDITOR", "myedit --wait", 1);
    hubCommands().editTradingNotes();
    EXPECT_EQ(shell.openedFiles, (std::vector<std::string>{path}));
    EXPECT_TRUE(shell.started.empty());
    // Without a desktop default the named editor is the fallback.
    shell.desktopOpensFiles = false;
    hubCommands().editTradingNotes();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].first, "myedit");
    EXPECT_EQ(shell.started[0].second, (std::vector<std::string>{"--wait", path}));
    // With neither, the user is told where the notes are.
    ::unsetenv("EDITOR");
    dialogs.messages.clear();
    hubCommands().editTradingNotes();
    EXPECT_EQ(shell.started.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find(path), std::string::npos);
    shell.desktopOpensFiles = true;
    // An existing file is left as it is.
    folder.write("NOTE.txt", "mine\r\n");
    hubCommands().viewTradingNotes();
    EXPECT_EQ(folder.read("NOTE.txt"), "mine\r\n");
}

TEST(TradingNotesEditor, EditorFromTheEnvironmentWithoutAShell) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::optional<std::vector<std::string>> command;  // program then arguments
    };
    const std::string file = "/home/u/it's; rm -rf ~/NOTE.txt";
    // clang-format off
    const Case cases[] = {
        {{}, std::nullopt},
        {{{"EDITOR", "vi"}}, std::vector<std::string>{"vi", file}},
        {{{"VISUAL", "code  -w"}, {"EDITOR", "vi"}}, std::vector<std::string>{"code", "-w", file}},
        {{{"VISUAL", "   "}, {"EDITOR", "nano"}}, std::vector<std::string>{"nano", file}},
        {{{"EDITOR", "ed; rm -rf /"}}, std::vector<std::string>{"ed;", "rm", "-rf", "/", file}},  // words, no shell
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto command = textEditorCommand(file, [&](const char* name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        });
        ASSERT_EQ(command.has_value(), c.command.has_value());
        if (!command) continue;
        std::vector<std::string> all{command->program};
        all.insert(all.end(), command->arguments.begin(), command->arguments.end());
        EXPECT_EQ(all, *c.command);
    }
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// ---------------------------------------------------------------- tool windows

TEST_F(ResearchBrowserTest, ToolWindowsOpenWithWhatTheyAskFor) {
    ASSERT_TRUE(start());
    struct Case {
        const char* key;
        ToolNeeds needs;
        bool openBefore;
        std::vector<int> tabsSelected;
        int captures;
        int tabRebuilds;
    };
    ToolNeeds chart, capture, tabs, refresh;
    chart.signalChartButton = true;
    capture.paneCapture = true;
    tabs.changesTabs = true;
    refresh.refreshesTree = true;
    // clang-format off
    const Case cases[] = {
        {"SignalChart", chart, false, {6}, 0, 0},
        {"ChartAnalyzer", capture, false, {}, 1, 0},
        {"ChartAnalyzer", capture, true, {}, 0, 0},  // open already: no new capture
        {"Setup", tabs, false, {}, 0, 1},
        {"MngWatchList", refresh, false, {}, 0, 0},
    };
    // clang-format on
    std::deque<test::FakeToolWindow> windows;  // registered for the whole test
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        test::FakeToolWindow& tool = windows.emplace_back();
        tool.wanted = c.needs;
        tool.shown = c.openBefore;
        browser->registerTool(c.key, tool);
        EXPECT_TRUE(browser->commandTable().available(c.key));
        view.tabsSelected.clear();
        view.captures = view.tabRebuilds = 0;
        const int refreshes = view.treeRefreshes;
        EXPECT_TRUE(browser->commandTable().run(c.key));
        EXPECT_EQ(tool.opens, 1);
        EXPECT_EQ(view.tabsSelected, c.tabsSelected);
        EXPECT_EQ(view.captures, c.captures);
        EXPECT_EQ(view.tabRebuilds, c.tabRebuilds);
        EXPECT_EQ(view.treeRefreshes - refreshes, c.needs.refreshesTree ? 1 : 0);
        if (c.needs.signalChartButton) {
            EXPECT_TRUE(view.buttons[6][0]);
        }
    }
    // A key registered again is replaced, never listed twice.
    EXPECT_EQ(browser->tools().size(), 4u);
    EXPECT_EQ(browser->tool("ChartAnalyzer"), &windows[2]);
}

TEST_F(ResearchBrowserTest, ToolWindowsArePutAwayClosedAndBroughtForward) {
    ASSERT_TRUE(start());
    test::FakeToolWindow history, map;
    history.forwardOnRightClick = true;
    browser->registerTool("HistQT", history);
    browser->registerTool("MktMap", map);
    map.shown = true;
    browser->putAwayTools();
    EXPECT_EQ(history.putAways, 0);  // not open
    EXPECT_EQ(map.putAways, 1);

    // A right-click on the tree brings the open download window forward instead of the menu.
    WatchTree& tree = browser->tree();
    TreeItem* list = tree.addRoot("Mine", kKindGroup);
    tree.select(tree.addChild(list, "IBM", kKindSymbol));
    history.shown = true;
    view.box = "x";
    treeEvents().treeMouseUp(true);
    EXPECT_EQ(history.fronts, 1);
    EXPECT_EQ(view.box, "x");
    history.shown = false;
    treeEvents().treeMouseUp(true);
    EXPECT_EQ(history.fronts, 1);
    EXPECT_EQ(view.box, "");  // the usual release: the box is cleared for the tree's symbol

    browser->shutDown();
    EXPECT_EQ(history.closes, 1);
    EXPECT_EQ(map.closes, 1);
}

TEST_F(ResearchBrowserTest, SignalChartMenuChartsAtTheFrequency) {
    ASSERT_TRUE(start());
    test::FakeSignalCharts charts;
    hubCommands().signalChartMenu(2);  // no signal chart: nothing
    browser->setSignalCharts(&charts);
    charts.last = "DELL";
    hubCommands().signalChartMenu(2);
    view.box = " intc ";
    hubCommands().signalChartMenu(6);
    hubCommands().signalChartMenu(7);  // not an item
    EXPECT_EQ(charts.atFrequency, (std::vector<std::pair<int, std::string>>{{1, "DELL"}, {5, "intc"}}));
    EXPECT_EQ(view.tabsSelected, (std::vector<int>{6, 6}));
}

// Writing the tables at exit into a folder that cannot be written: every file
// is named to the user, and the previous files stay.
// (A folder in a file's place cannot be replaced, even by root.)
TEST_F(ResearchBrowserTest, ShutDownNamesTheFilesItCouldNotWrite) {
    ASSERT_TRUE(start());
    const std::vector<std::string> names = {"watch.dat", "settab.dat", "setshow.dat"};
    for (const std::string& name : names) std::filesystem::create_directory(folder.file(name));
    dialogs.messages.clear();
    const std::vector<std::string> failed = browser->shutDown();
    EXPECT_EQ(failed.size(), names.size());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    for (const std::string& name : names) {
        EXPECT_NE(dialogs.messages[0].text.find(folder.file(name)), std::string::npos) << name;
        EXPECT_TRUE(std::filesystem::is_directory(folder.file(name))) << name;
    }
    // The table that could be written was written.
    EXPECT_EQ(dialogs.messages[0].text.find("setsys.dat"), std::string::npos);
    EXPECT_TRUE(folder.exists("setsys.dat"));
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

TEST(CommandTableTest, RowsBindingsAndTooltips) {
    // Every toolbar key once, the toolbar's nineteen (the eighteen of old and Explore) first.
    std::set<std::string_view> keys;
    int toolbar = 0;
    for (const CommandRow& row : commandRows()) {
        EXPECT_TRUE(keys.insert(row.key).second) << row.key;
        if (row.place == CommandPlace::Toolbar) ++toolbar;
    }
    EXPECT_EQ(toolbar, 19);
    struct Case {
        const char* key;
        const char* tooltip;
    };
    // clang-format off
    const Case cases[] = {
        {"Back", "Go Back (Alt+Left)"},
        {"Delete", "Delete selected symbol or watchlist"},
        {"AddressBox", "Go to the address box (Ctrl+L, F6)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ASSERT_NE(findCommandRow(c.key), nullptr) << c.key;
        EXPECT_EQ(commandTooltip(*findCommandRow(c.key)), c.tooltip);
    }
    EXPECT_EQ(findCommandRow("NoSuchKey"), nullptr);

    CommandTable table;
    int runs = 0;
    bool enabled = false;
    EXPECT_FALSE(table.available("Back"));
    EXPECT_FALSE(table.run("Back"));
    table.bind(
        "Back", [&] { ++runs; }, [&] { return enabled; });
    EXPECT_TRUE(table.available("Back"));
    EXPECT_FALSE(table.run("Back"));  // disabled
    enabled = true;
    EXPECT_TRUE(table.run("Back"));
    EXPECT_EQ(runs, 1);
    table.bind("Back", {});  // unbound: not part of this build
    EXPECT_FALSE(table.available("Back"));
}

TEST(CommandTableTest, BindRefusesAKeyNoRowDeclares) {
    struct Case {
        const char* key;
        bool bound;
    };
    // clang-format off
    const Case cases[] = {
        {"Back", true},        // a toolbar row
        {"NextTab", true},     // a keyboard row
        {"Explore", true},     // a tool window's row
        {"NoSuchKey", false},  // no row: nothing could show or run it
        {"", false},
        {"back", false},   // keys are exact
        {"Back ", false},  // no trimming
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CommandTable table;
        int runs = 0;
        EXPECT_EQ(table.bind(c.key, [&] { ++runs; }), c.bound);
        EXPECT_EQ(table.available(c.key), c.bound);
        EXPECT_EQ(table.run(c.key), c.bound);
        EXPECT_EQ(runs, c.bound ? 1 : 0);
    }
}

TEST_F(ResearchBrowserTest, AToolUnderAKeyNoCommandHasIsNotRegistered) {
    test::FakeToolWindow tool;
    EXPECT_FALSE(browser->registerTool("Histqt", tool));
    EXPECT_EQ(browser->tool("Histqt"), nullptr);
    EXPECT_TRUE(browser->tools().empty());
    EXPECT_TRUE(browser->registerTool("HistQT", tool));
    EXPECT_EQ(browser->tool("HistQT"), &tool);
    EXPECT_TRUE(browser->commandTable().run("HistQT"));
    EXPECT_EQ(tool.opens, 1);
}

// ---------------------------------------------------------------- link menus

// Picks the menu line with a given text, or dismisses the menu.
struct PickingPresenter : LinkMenuPresenter {
    std::function<const std::vector<std::string>&()> lines;
    std::string pick;
    int shown = 0;
    std::vector<std::string> added;
    int organized = 0;
    int showPopup(const PopupPlan& plan) override {
        ++shown;
        EXPECT_GE(plan.shown, 0);
        const auto& l = lines();
        const auto it = std::find(l.begin(), l.end(), pick);
        return it == l.end() ? 0 : static_cast<int>(it - l.begin()) + 1;
    }
    void addToFavorites(const std::string& f, const std::string& title, const std::string& url) override {
        added.push_back(f + "|" + title + "|" + url);
    }
    void organizeFavorites(const std::string&) override { ++organized; }
};

class LinkMenuHubTest : public ResearchBrowserTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(start());
        presenter.lines = [this]() -> const std::vector<std::string>& {
            current = menu.description(mode);
            return current;
        };
        browser->setLinkMenus(&menu);
    }
    PickingPresenter presenter;
    FavoriteMenu menu{ResearchBrowserTestAccess::context(*browser), presenter};
    LinkMenuMode mode = LinkMenuMode::Toolbar;
    std::vector<std::string> current;
};

TEST_F(LinkMenuHubTest, ToolbarAndTreeMenusOpenLinksWithTheSymbol) {
    const std::string big = "---00 - BigCharts;{|};" + browser->links().library[0].url;
    presenter.pick = big;
    EXPECT_TRUE(browser->commandTable().run("Favorite"));
    EXPECT_EQ(presenter.shown, 1);
    EXPECT_EQ(lastNavigation(0), browser->links().library[0].url);  // the default symbol MSFT
    EXPECT_EQ(menu.recent()[0].substr(0, 40), "My Link Library Items - CHART - 00 - Big");

    // The tree's right-click: the clicked symbol goes into the link.
    mode = LinkMenuMode::Watchlist;
    WatchTree& tree = browser->tree();
    TreeItem* list = tree.addRoot("Mine", kKindGroup);
    tree.select(tree.addChild(list, "IBM", kKindSymbol));
    treeEvents().treeMouseUp(true);
    EXPECT_EQ(presenter.shown, 2);
    EXPECT_EQ(lastNavigation(0), text::replaceAll(browser->links().library[0].url, "MSFT", "IBM"));

    // The watchlist commands run the toolbar's commands.
    std::vector<std::string> ran;
    for (const char* key : {"AddSymbol", "AddWatchList", "Delete"})
        commands().bind(key, [&ran, key] { ran.push_back(key); });
    for (const char* line : {"-Add Symbols ...", "-Add New Watchlist ...", "-Delete Symbol or Watchlist ..."}) {
        presenter.pick = line;
        treeEvents().treeMouseUp(true);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"AddSymbol", "AddWatchList", "Delete"}));

    // The server's list reaches the menu; Setup's choice returns the URL only.
    mode = LinkMenuMode::Setup;
    presenter.pick = "---Big;{|};http://srv/big?s=MSFT";
    const std::size_t navigations = pane(0).navigations.size();
    EXPECT_EQ(browser->linkMenus()->chooseSystemLink(), "http://srv/big?s=MSFT");
    EXPECT_EQ(pane(0).navigations.size(), navigations);
}

TEST_F(LinkMenuHubTest, AddAndOrganizeFavorites) {
    presenter.pick = "-Add to Favorites ...";
    pane(0).location = "";
    browser->commandTable().run("Favorite");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Nothing in browser to add to Favorites");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(presenter.added.empty());

    pane(0).location = "http://news.example/";
    pane(0).title = "News";
    browser->commandTable().run("Favorite");
    EXPECT_EQ(presenter.added, std::vector<std::string>{menu.folder() + "|News|http://news.example/"});
    EXPECT_TRUE(std::filesystem::is_directory(menu.folder()));
    EXPECT_EQ(menu.folder(), folder.path() + "Favorites/");

    presenter.pick = "-Organize Favorites ...";
    browser->commandTable().run("Favorite");
    EXPECT_EQ(presenter.organized, 1);
    // A favourite written there shows in the next menu and opens.
    ASSERT_EQ(addFavorite(menu.folder(), "", "News", "http://news.example/?s=MSFT"), "");
    presenter.pick = "--News;{|};http://news.example/?s=MSFT";
    view.box = "dell";
    browser->commandTable().run("Favorite");
    EXPECT_EQ(lastNavigation(0), "http://news.example/?s=DELL");
    EXPECT_EQ(menu.recent()[0], "\\ - News;{|};http://news.example/?s=MSFT");
}

// A shortcut far larger than any shortcut (a sparse file of 4 GB) is not read:
// the menu lists it without an address and the user is told once why.
TEST_F(LinkMenuHubTest, AShortcutTooLargeToReadIsListedWithoutItsAddressAndNamedOnce) {
    const std::string big = menu.folder() + "Big.URL";
    folder.write("Favorites/Big.URL", "[InternetShortcut]\r\nURL=http://big.example/\r\n");
    ASSERT_EQ(::truncate(big.c_str(), off_t(4) << 30), 0);
    ASSERT_EQ(addFavorite(menu.folder(), "", "News", "http://news.example/"), "");
    presenter.pick = "";
    browser->commandTable().run("Favorite");
    EXPECT_NE(std::find(current.begin(), current.end(), "--Big;{|};"), current.end());
    EXPECT_NE(std::find(current.begin(), current.end(), "--News;{|};http://news.example/"), current.end());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "These favourites could not be read and have no address in the menu:\n" + big +
                                            ": larger than 1 MB; not read");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    browser->commandTable().run("Favorite");
    EXPECT_EQ(presenter.shown, 2);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// A restart against a server at another address: the links that came from the
// first server's configuration follow the second; the user's own stay.
TEST_F(ResearchBrowserTest, RestartAgainstAnotherServerLeavesNoLinkToTheFirst) {
    ASSERT_TRUE(start());
    browser->links().library[97].url = "http://mine.example/chart?s=MSFT";  // the user's own
    browser->links().library[27].url = "http://srv/my-own-page";            // another page on that server
    ASSERT_TRUE(browser->shutDown().empty());
    ASSERT_NE(folder.read("setsys.dat").value_or("").find("http://srv/img?s=MSFT&p=d"), std::string::npos);

    const std::string other = "http://127.0.0.1:9";
    std::string reply = acceptedReply();
    for (std::size_t at = reply.find(kBase); at != std::string::npos; at = reply.find(kBase, at + other.size()))
        reply.replace(at, std::string(kBase).size(), other);
    std::array<BrowserPane*, kPaneCount> ptrs{};
    for (std::size_t i = 0; i < panes.size(); ++i) ptrs[i] = &panes[i];
    ResearchBrowser again(BrowserServices{fetcher, events, settings, dialogs, shell, random, folder.path(), other},
                          view, ptrs);
    fetcher.answers[configurationUrl(other)] = reply;
    ASSERT_TRUE(again.startUp());
    const auto& library = again.links().library;
    for (std::size_t n = 0; n < library.size(); ++n) {
        if (n == 27) continue;
        EXPECT_EQ(library[n].url.find("http://srv/"), std::string::npos) << n << " " << library[n].url;
    }
    EXPECT_EQ(library[95].url, other + "/img?s=MSFT&p=d");
    EXPECT_EQ(library[41].url.rfind(other + "/cgi-bin/store.pl?", 0), 0u) << library[41].url;
    EXPECT_EQ(library[97].url, "http://mine.example/chart?s=MSFT");
    EXPECT_EQ(library[27].url, "http://srv/my-own-page");
}

TEST(ConfiguredLinksTest, OriginsAndRefreshRules) {
    struct Case {
        const char* url;
        const char* origin;
    };
    for (const Case& c : {Case{"http://h:1/a?b", "http://h:1"}, Case{"https://h", "https://h"},
                          Case{"http://h?x=1", "http://h"}, Case{"/local/file", ""}, Case{"", ""}})
        EXPECT_EQ(addressOrigin(c.url), c.origin) << c.url;

    std::array<LinkEntry, kLinkCount> library{};
    library[95].url = "http://old:1/img?s=MSFT";      // the same page elsewhere: follows
    library[96].url = "http://old:1/other?s=MSFT";    // another page: kept
    library[97].url = "";                             // nothing stored: kept (empty)
    library[98].url = "http://old:1/img?s=MSFT&p=w";  // no current value: kept
    const std::array<std::string, 5> current = {"http://new:2/img?s=MSFT", "http://new:2/img2?s=MSFT",
                                                "http://new:2/img3", "", ""};
    EXPECT_EQ(refreshConfiguredLinks(library, "http://new:2", current), 1);
    EXPECT_EQ(library[95].url, "http://new:2/img?s=MSFT");
    EXPECT_EQ(library[96].url, "http://old:1/other?s=MSFT");
    EXPECT_EQ(library[97].url, "");
    EXPECT_EQ(library[98].url, "http://old:1/img?s=MSFT&p=w");
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// Text that names no symbol gets a message naming it; nothing is charted or opened.
TEST_F(ResearchBrowserTest, TextThatIsNoSymbolIsNamedNotCharted) {
    ASSERT_TRUE(start());
    test::FakeSignalCharts charts;
    browser->setSignalCharts(&charts);
    for (int tab : {0, 6}) {
        browser->setCurrentTab(tab);
        for (const std::string& typed :
             std::vector<std::string>{"<script>alert(1)</script>", "../../x", std::string(300, 'Q')}) {
            dialogs.messages.clear();
            const std::size_t before = pane(tab).navigations.size();
            view.box = typed;
            symbols().goClicked();
            ASSERT_EQ(dialogs.messages.size(), 1u) << typed;
            EXPECT_EQ(dialogs.messages[0].text, notASymbolMessage(text::upper(typed)));
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_EQ(pane(tab).navigations.size(), before) << typed;
        }
    }
    EXPECT_TRUE(charts.charted.empty());
}

}  // namespace
}  // namespace tavrix
