// The signal chart request: symbol checks, reuse of the loaded table, the
// message page, the saved image and the chart page.
#include <gtest/gtest.h>

#include <optional>

#include "chart/load_error_text.h"
#include <filesystem>

#include "chart/message_page.h"
#include "config/remote_config_protocol.h"
#include "chart/signal_chart_request.h"
#include "chart_tables.h"
#include "platform/files.h"
#include "quotes/chart_loaders.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using namespace test;

class RequestTest : public ::testing::Test {
protected:
    RequestTest()
        : request(SignalChartServices{table, strategy, config, fetcher, events, clock, random, settings, dialogs,
                                      canvas, pane},
                  folder.path()) {
        request.hideStrategyDialog = [this] { ++hides; };
        request.currentTabPane = [this] { return &currentPane; };
    }
    void loadIbm() {
        fillTable(table, dailyBars(100));
        table.loadedSymbol = "IBM";
    }
    std::string messagePage() const { return folder.read("TEMQ.htm").value_or(""); }

    QuoteTable table;
    Strategy strategy;
    RemoteConfig config;
    ScriptedFetcher fetcher;
    CountingEventPump events;
    ManualClock clock;
    SequenceRandom random;
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    RecordingCanvas canvas;
    ScriptedBrowserPane pane, currentPane;
    TempFolder folder;
    SignalChartRequest request;
    int hides = 0;
};

TEST_F(RequestTest, SymbolChecks) {
    struct Case {
        std::string symbol;
        std::string warning;  // "" = charted
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"MSFT+IBM", kMultipleStocksWarning},
        {"IBM ", kMultipleStocksWarning},  // no "+": not trimmed
        {"", kNoSymbolWarning},
        {" + ", kNoSymbolWarning},
        {"IBM+", ""},
        {"ibm", ""},  // the loaded table is reused: names compare upper-cased
    };
    // clang-format on
    for (const Case& c : cases) {
        loadIbm();
        dialogs.messages.clear();
        pane.navigations.clear();
        request.procSignalChart(c.symbol);
        if (c.warning.empty()) {
            EXPECT_TRUE(dialogs.messages.empty()) << c.symbol;
            ASSERT_EQ(pane.navigations.size(), 2u) << c.symbol;
            EXPECT_EQ(pane.navigations.back(), request.pagePath());
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.symbol;
            EXPECT_EQ(dialogs.messages[0].text, c.warning);
            EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
            EXPECT_TRUE(pane.navigations.empty()) << c.symbol;
        }
    }
    EXPECT_EQ(hides, static_cast<int>(cases.size()));
    EXPECT_TRUE(fetcher.requests.empty());
}

TEST_F(RequestTest, ReusedTableIsChartedSavedAndReported) {
    loadIbm();
    settings.set("Signal", "ChartSize", "3");
    settings.set("Signal", "Period", "0");
    int shown = 0;
    request.barsShown = [&](int bars) { shown = bars; };
    request.procSignalChart("IBM");
    EXPECT_EQ(shown, 60);
    // The loading message first, then the chart page.
    ASSERT_EQ(pane.navigations.size(), 2u);
    EXPECT_EQ(pane.navigations[0], folder.path() + "TEMQ.htm");
    EXPECT_EQ(messagePage(),
              "<html><body bgcolor=#DDDDDD>\r\n"
              "<p><center><font size=+1>Loading data for IBM, please wait ...</font></center>\r\n"
              "</body>\r\n");
    EXPECT_GE(currentPane.focuses, 1);
    ASSERT_EQ(canvas.saved.size(), 1u);
    EXPECT_EQ(canvas.saved[0].path, folder.path() + "Signal/TEMP.bmp");
    EXPECT_EQ(canvas.saved[0].format, ImageFormat::Bmp);
    EXPECT_EQ(canvas.width(), 885);
    EXPECT_EQ(request.currentBars(), 60);
    EXPECT_TRUE(fetcher.requests.empty());
    auto page = folder.read("TEMP.htm");
    ASSERT_TRUE(page);
    // An empty strategy gives no signals: the page of zero trades, byte for byte.
    EXPECT_EQ(*page,
              "<html><body bgcolor=#DDDDDD><p>\r\n"
              "<center><img src=\"" +
                  folder.path() +
                  "Signal/TEMP.bmp\"></center>\r\n"
                  "<table width=80% align=center border=0>\r\n"
                  "<tr><td align=center><br><b>Signal Performance Report</b><br>&nbsp;</td></tr>\r\n"
                  "<tr><td><table width=90% align=center border=1>\r\n"
                  "<tr><td align=center>Position</td><td align=center>Open Date</td><td align=center>Price</td>"
                  "<td align=center>Bars</td><td align=center>Close Date</td><td align=center>Price</td>"
                  "<td align=center>Gain %</td></tr>\r\n"
                  "<tr><td align=center>Summary</td><td colspan=2 align=center>0 Trades</td><td align=center>Avg: </td>"
                  "<td colspan=2 align=center>Total Gain:</td><td align=center>0 %</td></tr>\r\n"
                  "</table></td></tr>\r\n"
                  "</table><br><br><center>\r\n"
                  "</html>\r\n");
    EXPECT_EQ(table.firstUsableBar, 10);
}

TEST_F(RequestTest, FailurePages) {
    struct Case {
        int frequency;
        std::string src;
        std::string shi;
        std::string page;  // the fragment shown
        LoadError error;
        std::string noData = "";  // the data service's reason for no prices
    };
    // clang-format off
    const std::vector<Case> cases = {
        // The loader's own reason.
        {5, "1", "", "<font size=+1>Server is Busy</font>", LoadError::ServerBusy},
        {5, "1", "http://data/daily?s=(symbol)", "<font size=+1>Not Enough History or Server is Busy</font>",
         LoadError::NotEnoughHistory},
        // The data service's reason in place of the loader's guess, as text.
        {5, "1", "http://data/daily?s=(symbol)",
         "<font size=+1>No prices for .COMPX</font><br><br>The data source: rate limited: &quot;25 &lt;requests&gt; per day&quot;",
         LoadError::NotEnoughHistory, "rate limited: \"25 <requests> per day\""},
        // No reason: the request's own message, with the server line on intraday.
        {0, "3", "", "<font size=+1>Cannot get Signal Chart for .COMPX</font><br><br>Signal Chart Server is not avaiable",
         LoadError::CannotGetChart},
    };
    // clang-format on
    for (const Case& c : cases) {
        table = QuoteTable{};
        config.SRC = c.src;
        config.SRV = "1";
        config.SH3 = "http://data/intraday?s=(symbol)";
        config.SHI = c.shi;
        fetcher.headers = {{protocol::kNoDataHeader, c.noData}};
        settings.set("Signal", "Frequency", std::to_string(c.frequency));
        pane.navigations.clear();
        canvas.saved.clear();
        request.procSignalChart("$COMPX");
        EXPECT_EQ(messagePage(), "<html><body bgcolor=#DDDDDD>\r\n<p><center>" + c.page + "</center>\r\n</body>\r\n");
        ASSERT_EQ(pane.navigations.size(), 2u);
        EXPECT_EQ(pane.navigations[1], folder.path() + "TEMQ.htm");
        EXPECT_TRUE(canvas.saved.empty());
        EXPECT_EQ(table.loadError, c.error);
    }
}

TEST_F(RequestTest, OutsideTextIsEscapedInTheMessages) {
    config.SRC = "3";  // no intraday loader: the request's own message
    config.SRV = config.SH3 = "x";
    settings.set("Signal", "Frequency", "1");
    request.procSignalChart("A<B>&C");
    EXPECT_NE(messagePage().find("Cannot get Signal Chart for A&lt;B&gt;&amp;C</font>"), std::string::npos)
        << messagePage();
}

TEST_F(RequestTest, UnsavedImageIsReportedInsteadOfAStaleChart) {
    loadIbm();
    canvas.saveResult = false;
    request.procSignalChart("IBM");
    EXPECT_EQ(pane.navigations.back(), folder.path() + "TEMQ.htm");
    EXPECT_NE(messagePage().find("Cannot save Signal Chart for IBM"), std::string::npos);
    EXPECT_EQ(table.loadError, LoadError::CannotSaveChart);
    EXPECT_NE(messagePage().find("Cannot save Signal Chart for IBM</font><br><br>Cannot write " + folder.path() +
                                 "Signal/TEMP.bmp: No space left on device"),
              std::string::npos)
        << messagePage();
    EXPECT_FALSE(folder.exists("TEMP.htm"));
}

// The pages the request writes: an unwritten report page is told on the
// message page, an unwritten message page in a message box; the pane never
// shows an earlier request's page as if it were this one's.
TEST_F(RequestTest, UnwrittenPagesAreReported) {
    loadIbm();
    std::filesystem::create_directories(folder.file("TEMP.htm"));
    request.procSignalChart("IBM");
    EXPECT_EQ(pane.navigations.back(), folder.path() + "TEMQ.htm");
    EXPECT_NE(messagePage().find("Cannot show Signal Chart for IBM</font><br><br>Cannot write " + folder.path() +
                                 "TEMP.htm: it is a folder"),
              std::string::npos)
        << messagePage();

    std::filesystem::remove(folder.file("TEMQ.htm"));
    std::filesystem::create_directories(folder.file("TEMQ.htm"));
    const std::size_t shown = pane.navigations.size();
    request.procSignalChart("IBM");
    EXPECT_EQ(pane.navigations.size(), shown);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "Cannot write " + folder.path() + "TEMQ.htm: it is a folder");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
}

TEST(StoredChoicesTest, IntradayOnlyWhenTheConfigurationOffersIt) {
    MemorySettingsStore store;
    store.set("Signal", "Frequency", "2");
    store.set("Signal", "ChartSize", "9");  // out of range: default
    RemoteConfig full;
    full.SRV = full.SRC = "1";
    full.SH3 = "x";
    EXPECT_EQ(storedChartChoices(store, full).frequency, 2);
    EXPECT_EQ(storedChartChoices(store, full).chartSize, 1);
    for (auto cut : {&RemoteConfig::SRV, &RemoteConfig::SRC, &RemoteConfig::SH3}) {
        RemoteConfig c = full;
        c.*cut = "";
        EXPECT_EQ(storedChartChoices(store, c).frequency, 5);
    }
}

// A pane whose loads finish only after events have run a few times; a
// navigation made while a load is still pending is lost when that load
// commits late, as the browser engine was seen to do with the message page.
class LateCommitPane : public ScriptedBrowserPane {
public:
    std::optional<std::string> pending;
    int passesLeft = 0;
    std::vector<std::string> lost;

    void navigate(const std::string& address) override {
        navigations.push_back(address);
        if (pending) {
            lost.push_back(address);
            return;
        }
        pending = address;
        passesLeft = 3;
        state = 1;
        isBusy = true;
    }
    void eventsRan() {
        if (pending && --passesLeft <= 0) {
            location = *pending;
            pending.reset();
            state = 4;
            isBusy = false;
        }
    }
};

// Loads take time: a pass over pending events leaves them where they are,
// only waiting lets the pane finish.
class WaitingPump : public EventPump {
public:
    explicit WaitingPump(LateCommitPane& pane) : pane_(pane) {}
    int passes = 0;
    int waits = 0;
    void processEvents() override { ++passes; }
    void waitForEvents(int) override {
        ++waits;
        pane_.eventsRan();
    }

private:
    LateCommitPane& pane_;
};

// The first chart after start: the message page is still loading when the
// chart page is ready; the chart page must not be lost to it.
TEST(FirstChartTest, TheChartPageFollowsTheMessagePage) {
    QuoteTable table;
    Strategy strategy;
    RemoteConfig config;
    ScriptedFetcher fetcher;
    ManualClock clock;
    SequenceRandom random;
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    RecordingCanvas canvas;
    LateCommitPane pane;
    WaitingPump events(pane);
    TempFolder folder;
    SignalChartRequest request(
        SignalChartServices{table, strategy, config, fetcher, events, clock, random, settings, dialogs, canvas, pane},
        folder.path());
    fillTable(table, dailyBars(100));
    table.loadedSymbol = "IBM";
    request.procSignalChart("IBM");
    for (int i = 0; i < 5; ++i) pane.eventsRan();
    EXPECT_TRUE(pane.lost.empty()) << pane.lost.front();
    EXPECT_EQ(pane.location, request.pagePath());
    EXPECT_LE(events.waits, kMessageWaitMs / 10);
}

TEST(LoadErrorTextTest, EachErrorHasItsFragment) {
    struct Case {
        LoadError error;
        bool intraday;
        std::string fragment;
        // clang-format off
    } cases[] = {
        {LoadError::ServerBusy, false, "<font size=+1>Server is Busy</font>"},
        {LoadError::ServerBusyRetry, true, "<font size=+1>Server is Busy, Please try again after 10 seconds !</font>"},
        {LoadError::NotEnoughHistory, false, "<font size=+1>Not Enough History or Server is Busy</font>"},
        {LoadError::IntradayUnavailable, true, "<font size=+1>Intraday Server is not available</font>"},
        {LoadError::SignalServerUnavailable, true, "<font size=+1>Signal Chart Server is not available</font>"},
        {LoadError::CannotSaveChart, true, "<font size=+1>Cannot save Signal Chart for A&amp;B</font>"},
        {LoadError::CannotGetChart, false, "<font size=+1>Cannot get Signal Chart for A&amp;B</font>"},
        {LoadError::CannotGetChart, true,
         "<font size=+1>Cannot get Signal Chart for A&amp;B</font><br><br>Signal Chart Server is not avaiable"},
        {LoadError::None, false, "<font size=+1>Cannot get Signal Chart for A&amp;B</font>"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(loadErrorFragment(c.error, "A&amp;B", c.intraday), c.fragment) << static_cast<int>(c.error);
        // The plain words are the fragment's text, for the loaders' own reasons only.
        const std::string_view words = loadErrorWords(c.error);
        if (c.fragment.find("Signal Chart for") == std::string::npos)
            EXPECT_EQ("<font size=+1>" + std::string(words) + "</font>", c.fragment);
        else EXPECT_TRUE(words.empty()) << static_cast<int>(c.error);
    }
}

TEST(MessagePageTest, ThreeLinesAroundTheFragment) {
    TempFolder folder;
    ScriptedBrowserPane pane;
    CountingEventPump events;
    ASSERT_TRUE(displayMSG(pane, "<font size=+1>Server is Busy</font>", folder.path(), events));
    EXPECT_EQ(folder.read("TEMQ.htm").value_or(""),
              "<html><body bgcolor=#DDDDDD>\r\n<p><center><font size=+1>Server is Busy</font></center>\r\n</body>\r\n");
    EXPECT_EQ(pane.navigations, std::vector<std::string>{folder.path() + "TEMQ.htm"});
    EXPECT_EQ(events.count, 1);
}

}  // namespace
}  // namespace tavrix
