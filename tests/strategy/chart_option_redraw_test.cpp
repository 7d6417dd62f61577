// Re-Draw and Save Chart of the Signal Chart dialog on the real chart request:
// the data fetched for the chosen symbol, the chart page in pane 6, the image
// saved under the symbol's name.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>

#include "chart/signal_chart_request.h"
#include "fakes.h"
#include "platform/qt/qt_canvas.h"
#include "qt_dialog_support.h"
#include "quotes/number_text.h"
#include "quotes/source_date.h"
#include "strategy/ui/frm_chart_option.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// A daily source page: header and 120 bars, newest first, one day apart back from 10-Dec-04.
std::string dailyPage() {
    using namespace std::chrono;
    const sys_days newest = year{2004} / December / day{10};
    std::string page = "Date,Open,High,Low,Close,Volume\n";
    for (int i = 0; i < 120; ++i) {
        const float close = 50.0f + static_cast<float>((i * 7) % 23);
        page += formatDayMonYear(newest - days{i}) + "," + shortestText(close) + "," + shortestText(close + 1) + "," +
                shortestText(close - 1) + "," + shortestText(close) + ",100000\n";
    }
    return page;
}

class ChartOptionRedrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override {
        std::filesystem::create_directories(folder.path() + "Signal");
        config.SHI = "http://d/daily?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=d&y=0";
        clock.local.tm_year = 104;
        clock.local.tm_mon = 11;
        clock.local.tm_mday = 10;
        fetcher.handler = [](const std::string& url) {
            return url.find("y=0") != std::string::npos ? dailyPage() : std::string();
        };
        request = std::make_unique<SignalChartRequest>(
            SignalChartServices{table, strategy, config, fetcher, events, clock, random, store, dialogs, canvas, pane6},
            folder.path());
        dialog = std::make_unique<frmChartOption>(
            ChartOptionServices{strategy, store, dialogs, table, tree, config, folder.path()},
            ChartOptionHooks{[this] { return symbolBox; },
                             [this](const std::string& symbol) { request->procSignalChart(symbol); }, [] {}, [] {},
                             nullptr});
        // The request reads the dialog's choices and puts the dialog away.
        request->hideStrategyDialog = [this] { dialog->hide(); };
        request->chartChoices = [this] {
            const DisplayChoices d = dialog->displayChoices();
            return ChartChoices{d.chartSize, d.period, d.candle, d.frequency, d.realTime};
        };
        dialog->load();
        dialog->showDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    test::TempFolder folder;
    test::MemorySettingsStore store;
    test::ScriptedDialogs dialogs;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::ManualClock clock;
    test::SequenceRandom random;
    test::ScriptedBrowserPane pane6;
    QtCanvas canvas;
    Strategy strategy;
    QuoteTable table;
    WatchTree tree;
    RemoteConfig config;
    std::string symbolBox;
    std::unique_ptr<SignalChartRequest> request;
    std::unique_ptr<frmChartOption> dialog;
};

TEST_F(ChartOptionRedrawTest, ReDrawChartsTheTreesSymbolInPaneSixAndSaveChartKeepsIt) {
    TreeItem* list = tree.addRoot("Tech", kKindGroup);
    tree.select(tree.addChild(list, "INTC", kKindSymbol));
    frmChartOption& d = *dialog;
    test::choose(d.cboIndicator[0], "  SMA (SMA)");
    test::choose(d.cboPeriod, "60");

    QTest::mouseClick(d.cmdCustom, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_FALSE(fetcher.requests.empty());
    EXPECT_NE(fetcher.requests[0].find("s=intc&"), std::string::npos) << fetcher.requests[0];
    ASSERT_FALSE(pane6.navigations.empty());
    EXPECT_EQ(pane6.navigations.back(), folder.path() + "TEMP.htm");
    EXPECT_EQ(table.loadedSymbol, "INTC");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(request->currentBars(), 60);
    // The slot was computed: its line is marked for drawing.
    EXPECT_TRUE(table.isMarked(table.slotColumn(0, 1)));

    // The chart is saved under the symbol's name, byte for byte the drawn one.
    d.showDialog();
    QTest::mouseClick(d.cmdSaveChart, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "File saved as " + folder.path() + "Signal/INTC.bmp");
    ASSERT_TRUE(folder.exists("Signal/TEMP.bmp"));
    EXPECT_EQ(folder.read("Signal/INTC.bmp"), folder.read("Signal/TEMP.bmp"));

    // Re-Draw again reuses the loaded table; after a frequency change it downloads again.
    const std::size_t fetched = fetcher.requests.size();
    QTest::mouseClick(d.cmdCustom, Qt::LeftButton);
    EXPECT_EQ(fetcher.requests.size(), fetched);
    d.showDialog();
    QTest::mouseClick(d.chkRealtime, Qt::LeftButton);
    EXPECT_EQ(table.barCount, 0);
    QTest::mouseClick(d.cmdCustom, Qt::LeftButton);
    EXPECT_GT(fetcher.requests.size(), fetched);
}

TEST_F(ChartOptionRedrawTest, WithNothingChosenReDrawChartsMsft) {
    QTest::mouseClick(dialog->cmdCustom, Qt::LeftButton);
    ASSERT_FALSE(fetcher.requests.empty());
    EXPECT_NE(fetcher.requests[0].find("s=msft&"), std::string::npos) << fetcher.requests[0];
    ASSERT_FALSE(pane6.navigations.empty());
    EXPECT_EQ(pane6.navigations.back(), folder.path() + "TEMP.htm");
}

}  // namespace
}  // namespace tavrix
