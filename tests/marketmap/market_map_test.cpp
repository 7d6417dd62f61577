// The market map window's logic against fakes: opening, the batched refresh
// with its captions, warning and guards, Browser Watch and the clicks in the
// shown page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <set>

#include "fakes.h"
#include "marketmap/market_map.h"
#include "marketmap/map_settings.h"
#include "platform/text_util.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Texts = std::vector<std::string>;

const std::string kTemplate = "http://quotes/q?s=";

class FakeMapView : public MarketMapView {
public:
    Texts captions;
    std::vector<bool> refreshEnabled;
    std::vector<bool> busy;
    std::vector<bool> layouts;  // applyLayout calls
    bool isDocked = false;
    int cols = 16, font = 8, sort = 0, width = 1000;

    void setCaption(const std::string& c) override { captions.push_back(c); }
    void setRefreshEnabled(bool e) override { refreshEnabled.push_back(e); }
    void setBusyPointer(bool b) override { busy.push_back(b); }
    bool docked() const override { return isDocked; }
    void applyLayout(bool d) override {
        layouts.push_back(d);
        isDocked = d;
    }
    int columns() const override { return cols; }
    int fontSize() const override { return font; }
    int sortChoice() const override { return sort; }
    int widthPixels() const override { return width; }
};

// A quote line as the quote-list source writes it.
std::string quoteLine(const std::string& symbol, const std::string& change, const std::string& pct) {
    return "\"" + symbol + "\",\"4:00pm\",100.00," + change + ",\"" + pct + "\",99,101,98,1000\r\n";
}

// Answers every symbol of a request with change 1 and percent 0.5, except those in `missing`.
std::string answerAll(const std::string& url, const std::set<std::string>& missing = {}) {
    std::string body;
    const std::string list = url.substr(kTemplate.size());
    for (const auto& s : text::split(list, '+'))
        if (!s.empty() && !missing.count(s)) body += quoteLine(s, "+1.00", "+0.50%");
    return body;
}

class MarketMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.local.tm_hour = 9;
        clock.local.tm_min = 30;
        clock.local.tm_sec = 5;
        map = std::make_unique<MarketMap>(
            MarketMapHost{fetcher, events, dialogs, random, clock, folder.path(), [] { return kTemplate; },
                          [this] { return mainPage; }, [this] { return symbolBox; },
                          [this](const std::string& t) { symbolBox = t; },
                          [this](const std::string& s) { processed.push_back(s); },
                          [this](const std::string& s) {
            menus.push_back(s);
            return menuChoice;
                          },
                          [this](const std::string& t) { status = t; }},
            view, pane);
    }

    void writeMap(int symbols) {
        std::string text;
        // Seven symbols a line, the last line without a trailing blank.
        for (int i = 1; i <= symbols; ++i) text += "s" + std::to_string(i) + (i == symbols ? "" : i % 7 ? " " : "\r\n");
        folder.write("marketmap.wch", text);
    }

    std::string page() const { return folder.read("TEMK.htm").value_or(""); }

    // A click event on an element inside the chain given root first ("TD", "A", "FONT").
    static DomEvent clickOn(const Texts& chain, const std::string& text, const std::string& type = "click") {
        std::shared_ptr<const DomElement> parent;
        for (const auto& tag : chain) {
            auto e = std::make_shared<DomElement>();
            e->tagName = tag;
            e->innerText = text;
            e->parent = parent;
            parent = e;
        }
        DomEvent ev;
        ev.type = type;
        ev.source = parent;
        return ev;
    }

    test::TempFolder folder;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::ScriptedDialogs dialogs;
    test::SequenceRandom random;
    test::ManualClock clock;
    test::ScriptedBrowserPane pane;
    FakeMapView view;
    std::string mainPage = "http://main/page", symbolBox, status, menuChoice;
    Texts processed, menus;
    std::unique_ptr<MarketMap> map;
};

TEST_F(MarketMapTest, OpenShowsTheKeptListAtZero) {
    folder.write("marketmap.wch", "msft ibm\r\n");
    map->open();
    EXPECT_THAT(pane.navigations, ElementsAre("about:blank", folder.file("TEMK.htm")));
    EXPECT_EQ(map->mapText(), " MSFT IBM");
    EXPECT_EQ(view.captions.back(), "Realtime MarketMap & Browser Watch");
    // Sorted by symbol (the default choice), each at 0 until the first refresh.
    EXPECT_THAT(map->list().symbols, ElementsAre("", "IBM", "MSFT"));
    EXPECT_THAT(page(), HasSubstr("<a href=>IBM</a><br><font  size=-2>0<br>0%</font>"));
    EXPECT_THAT(page(), Not(HasSubstr("Last refresh")));
    EXPECT_FALSE(map->watchMode());
    EXPECT_EQ(pane.listener, map.get());
}

TEST_F(MarketMapTest, RefreshAsksThreeBatchesForOneHundredTwentySymbols) {
    writeMap(120);
    map->open();
    std::set<std::string> missing{"S77"};
    fetcher.handler = [&](const std::string& url) { return answerAll(url, missing); };
    map->refresh();
    ASSERT_EQ(fetcher.requests.size(), 3u);
    // Sorted by symbol: S1, S10, S100, S101, ... the batches follow that order.
    const auto& s = map->list().symbols;
    auto batchUrl = [&](int from, int to) {
        std::string url = kTemplate;
        for (int i = from; i <= to; ++i)
            if (!s[static_cast<std::size_t>(i)].empty()) url += s[static_cast<std::size_t>(i)] + "+";
        return url;
    };
    // The list was sorted again after the refresh, by symbol, so the same order holds.
    EXPECT_EQ(fetcher.requests[0], batchUrl(0, 50));
    EXPECT_EQ(fetcher.requests[1], batchUrl(50, 100));
    EXPECT_EQ(fetcher.requests[2], batchUrl(100, 120));
    // Captions: "Refreshing ...", one per batch with its text, then the filled caption.
    ASSERT_GE(view.captions.size(), 5u);
    const Texts last(view.captions.end() - 6, view.captions.end());
    EXPECT_EQ(last[0], "Refreshing ...");
    EXPECT_EQ(last[1], "Refreshing ..." + batchUrl(0, 50).substr(kTemplate.size()));
    EXPECT_EQ(last[3], "Refreshing ..." + batchUrl(100, 120).substr(kTemplate.size()));
    EXPECT_EQ(last[5], "Realtime MarketMap & Browser Watch");
    EXPECT_THAT(view.refreshEnabled, ElementsAre(false, true));
    EXPECT_THAT(view.busy, ElementsAre(true, false));
    // Every symbol but the unanswered one is shown with its quote; the time of the refresh too.
    const std::string p = page();
    EXPECT_THAT(p, HasSubstr(">S1</a><br><font  size=-2>1<br>0.5%</font>"));
    EXPECT_THAT(p, HasSubstr(">S120</a>"));
    EXPECT_THAT(p, Not(HasSubstr(">S77</a>")));
    EXPECT_THAT(p, HasSubstr("Last refresh 09:30:05"));
    EXPECT_EQ(map->refreshedAt(), "09:30:05");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(map->refreshing());

    // The next successful refresh shows it again.
    missing.clear();
    map->refresh();
    EXPECT_THAT(page(), HasSubstr(">S77</a>"));
}

TEST_F(MarketMapTest, ThreeEmptyAnswersWarnAndShowWhatCame) {
    writeMap(80);
    map->open();
    int call = 0;
    // The first batch answers, the second never does.
    fetcher.handler = [&](const std::string& url) { return ++call == 1 ? answerAll(url) : std::string(); };
    map->refresh();
    EXPECT_EQ(fetcher.requests.size(), 4u);  // one answer, then three tries
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Real-time quote not available at the moment. Please try again later");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    int shown = 0, unquoted = 0;
    for (std::size_t i = 0; i < map->list().symbols.size(); ++i) {
        if (map->list().symbols[i].empty()) continue;
        (map->list().change[i] == kNoQuote ? unquoted : shown)++;
    }
    EXPECT_EQ(shown, 50);  // entries 1-50 of the first batch
    EXPECT_EQ(unquoted, 30);
    // The page shows the fifty quoted entries only.
    const std::string p = page();
    int links = 0;
    for (std::size_t at = p.find("<a href=>"); at != std::string::npos; at = p.find("<a href=>", at + 1)) ++links;
    EXPECT_EQ(links, 50);
    EXPECT_THAT(p, HasSubstr("Last refresh"));
    EXPECT_TRUE(view.refreshEnabled.back());
}

TEST_F(MarketMapTest, AnAutomaticRefreshNeverOverlapsARunningOne) {
    writeMap(120);
    map->open();
    fetcher.handler = [](const std::string& url) { return answerAll(url); };
    // Events run before each fetch; the automatic refresh comes due in one of them.
    int due = 0;
    events.onEvents = [&] {
        ++due;
        map->autoRefreshDue();
    };
    map->refresh();
    EXPECT_GT(due, 0);
    EXPECT_EQ(fetcher.requests.size(), 3u);
    events.onEvents = nullptr;
    map->autoRefreshDue();  // once the refresh is over, it runs
    EXPECT_EQ(fetcher.requests.size(), 6u);
}

TEST_F(MarketMapTest, AMapLoadedDuringARefreshEndsTheRefresh) {
    writeMap(120);
    map->open();
    folder.write("other.wch", "aa bb");
    fetcher.handler = [](const std::string& url) { return answerAll(url); };
    events.onEvents = [&] {
        events.onEvents = nullptr;
        map->loadMapFile(folder.file("other.wch"));
    };
    map->refresh();
    EXPECT_EQ(fetcher.requests.size(), 1u);
    EXPECT_THAT(map->list().symbols, ElementsAre("", "AA", "BB"));
    EXPECT_EQ(map->list().change[1], 0.0f);  // the new map, not quotes of the old one
    EXPECT_EQ(map->mapText(), " AA BB");
    EXPECT_FALSE(map->refreshing());
    EXPECT_TRUE(view.refreshEnabled.back());
}

// The kept list linked to a device: the window opens on an empty map, says
// why, and leaves the link as it is.
TEST_F(MarketMapTest, AKeptListThatCannotBeReadIsNamedAndLeftAsItIs) {
    std::filesystem::create_symlink("/dev/zero", folder.file("marketmap.wch"));
    map->open();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, folder.file("marketmap.wch") + ": a device, not a file; not read");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(map->list().symbols.empty());
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("marketmap.wch")));
}

TEST_F(MarketMapTest, BrowserWatchPressedDuringARefreshKeepsTheWatchedPage) {
    writeMap(120);
    map->open();
    fetcher.handler = [](const std::string& url) { return answerAll(url); };
    events.onEvents = [&] {
        events.onEvents = nullptr;
        map->browserWatch();
    };
    map->refresh();
    EXPECT_EQ(fetcher.requests.size(), 3u);
    EXPECT_EQ(pane.navigations.back(), "http://main/page");
    EXPECT_TRUE(map->watchMode());
    EXPECT_FALSE(map->refreshing());
}

TEST_F(MarketMapTest, AClosingWindowStopsTheRefreshAtItsNextStep) {
    writeMap(120);
    map->open();
    const std::size_t navigations = pane.navigations.size();
    fetcher.handler = [](const std::string& url) { return answerAll(url); };
    events.onEvents = [&] { map->requestStop(); };
    map->refresh();
    EXPECT_EQ(fetcher.requests.size(), 1u);
    EXPECT_EQ(pane.navigations.size(), navigations);  // nothing shown again
    EXPECT_FALSE(map->refreshing());
}

TEST_F(MarketMapTest, ClicksInThePage) {
    struct Case {
        const char* name;
        Texts chain;       // root first; the last is the clicked element
        std::string text;  // inner text of each element
        std::string type;
        bool docked;
        bool watching;
        std::string menuChoice;
        bool result;
        std::string symbolBox;  // after; "-" unchanged
        Texts processed;
        Texts menus;
        std::vector<bool> layouts;
    };
    // clang-format off
    const Case cases[] = {
        {"grid click docks and opens", {"TD", "A"}, " ibm ", "click", false, false, "", false, "IBM", {"IBM"}, {}, {true}},
        {"inside the link", {"TD", "A", "B"}, "msft", "click", true, false, "", false, "MSFT", {"MSFT"}, {}, {}},
        {"no link around", {"TD", "FONT"}, "1.25", "click", false, false, "", false, "-", {}, {}, {}},
        {"empty link", {"TD", "A"}, "  ", "click", false, false, "", false, "-", {}, {}, {}},
        {"right click, nothing chosen", {"A"}, "ibm", "contextmenu", false, false, "", false, "IBM", {}, {"IBM"}, {}},
        {"right click, a link chosen", {"A"}, "ibm", "contextmenu", false, false, "http://x/IBM", false, "IBM", {}, {"IBM"},
         {true}},
        {"right click docked", {"A"}, "ibm", "contextmenu", true, false, "http://x/IBM", false, "IBM", {}, {"IBM"}, {}},
        {"watched page in full layout acts itself", {"A"}, "ibm", "click", false, true, "", true, "-", {}, {}, {}},
        {"watched page docked", {"A"}, "Dell Inc", "click", true, true, "", false, "DELL INC", {"DELL INC"}, {}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        view.isDocked = c.docked;
        if (c.watching) map->browserWatch();
        view.layouts.clear();
        symbolBox = "-";
        menuChoice = c.menuChoice;
        EXPECT_EQ(map->documentEvent(clickOn(c.chain, c.text, c.type)), c.result);
        EXPECT_EQ(symbolBox, c.symbolBox);
        EXPECT_EQ(processed, c.processed);
        EXPECT_EQ(menus, c.menus);
        EXPECT_EQ(view.layouts, c.layouts);
        processed.clear();
        menus.clear();
    }
}

TEST_F(MarketMapTest, PageEventsOtherThanClicksGoOnAndNewWindowsNever) {
    EXPECT_TRUE(map->documentEvent(clickOn({"A"}, "IBM", "mousemove")));
    EXPECT_FALSE(map->newWindow("http://popup/"));
    map->statusTextChange("file:///x/TEMK.htm");
    EXPECT_EQ(status, "file:///x/TEMK.htm");
}

TEST_F(MarketMapTest, BrowserWatchShowsTheMainPageAndRefreshReloadsIt) {
    folder.write("marketmap.wch", "ibm");
    map->open();
    map->browserWatch();
    EXPECT_TRUE(map->watchMode());
    EXPECT_EQ(map->watchUrl(), "http://main/page");
    const Texts tail(pane.navigations.end() - 2, pane.navigations.end());
    EXPECT_THAT(tail, ElementsAre("about:<center><h2>Loading webpage from main browser window<br><br>Please wait "
                                  "...</h2></center>",
                                  "http://main/page"));
    // Options and layout changes do not replace the watched page.
    const std::size_t before = pane.navigations.size();
    map->optionsChanged();
    map->switchLayout();
    EXPECT_EQ(pane.navigations.size(), before);
    // Refresh reloads the watched page; its completion ends the refresh.
    map->refresh();
    EXPECT_EQ(pane.navigations.back(), "http://main/page");
    EXPECT_TRUE(fetcher.requests.empty());
    EXPECT_TRUE(map->refreshing());
    EXPECT_EQ(view.refreshEnabled.back(), false);
    map->documentComplete("http://main/page");
    EXPECT_FALSE(map->refreshing());
    EXPECT_EQ(view.refreshEnabled.back(), true);
    EXPECT_EQ(view.captions.back(), "Realtime MarketMap & Browser Watch");
    EXPECT_TRUE(pane.hooks);
    // Loading a map ends watching.
    map->loadMapFile(folder.file("marketmap.wch"));
    EXPECT_FALSE(map->watchMode());
}

TEST_F(MarketMapTest, LoadMapAsksForAWatchlistFileInTheProgramFolder) {
    folder.write("tech.wch", "aapl\r\nmsft");
    dialogs.fileAnswers = {std::nullopt, folder.file("tech.wch")};
    map->chooseMapFile();  // cancelled: nothing changes
    EXPECT_TRUE(pane.navigations.empty());
    map->chooseMapFile();
    EXPECT_THAT(dialogs.fileFilters, ElementsAre("Watchlist File (*.wch)", "Watchlist File (*.wch)"));
    EXPECT_EQ(dialogs.fileFolders[0], folder.path());
    EXPECT_EQ(map->mapText(), " AAPL MSFT");
    EXPECT_EQ(folder.read("marketmap.wch"), " AAPL MSFT\r\n");
    EXPECT_THAT(page(), HasSubstr(">AAPL</a>"));
}

TEST_F(MarketMapTest, RenderFollowsTheLayoutAndTheChoices) {
    folder.write("marketmap.wch", "b a c");
    map->open();
    view.isDocked = true;
    view.sort = -1;  // no choice: the order stays
    map->loadMapFile(folder.file("marketmap.wch"));
    EXPECT_THAT(map->list().symbols, ElementsAre("", "B", "A", "C"));
    EXPECT_THAT(page(), HasSubstr("<tr><td>Symbol</td><td>Chg</td><td>Chg%</td></tr>"));
    view.isDocked = false;
    view.cols = 0;  // no choice: 16 columns
    view.font = 0;
    view.width = 1600;
    map->optionsChanged();
    EXPECT_THAT(page(), HasSubstr("FONT-SIZE: 8pt"));
    EXPECT_THAT(page(), HasSubstr("<table width=90 align=left"));
}

}  // namespace
}  // namespace tavrix
