// The Explore window against the local data service: a run over a 20-symbol
// watchlist of the tree, sorting by a column, a double-click that opens the
// symbol's signal chart with the window's strategy, saving the top symbols as
// a watchlist (into the tree and into a file), and an optimisation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <cmath>

#include "config/remote_config_parse.h"
#include "config/remote_config_protocol.h"
#include "dataserver/data_server.h"
#include "explore/series_load.h"
#include "explore/ui/frm_explore.h"
#include "explore/ui/optimise_page.h"
#include "fakes.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "temp_folder.h"
#include "watchlists/watch_files.h"

namespace tavrix {
namespace {

using namespace test;

const std::vector<std::string> kTwenty = {"MSFT", "IBM", "INTC", "CSCO", "ORCL", "QCOM", "AAPL", "AMZN", "GOOG", "DELL",
                                          "HPQ",  "TXN", "ADBE", "AMAT", "KLAC", "LRCX", "MU",   "NVDA", "AMD",  "XOM"};

IndicatorSlot smaSlot() {
    IndicatorSlot s;
    s.indicator = static_cast<std::int16_t>(cataloguePosition("SMA"));
    s.param1 = "10";
    s.param2 = "---";
    s.param3 = "---";
    s.source = 4;
    return s;
}

class ExploreWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "explore_window_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        ASSERT_TRUE(server.start());
        const auto parsed =
            parseRemoteConfiguration(fetcher.fetch(server.baseUrl() + "/cgi-bin/" + protocol::configurationQuery()));
        ASSERT_TRUE(parsed.accepted);
        config = parsed.values;
        addSystemRoots(tree);
        TreeItem* list = tree.addRoot("Twenty", kKindGroup);
        for (const auto& s : kTwenty) tree.addChild(list, s, kKindSymbol);
        tree.addRoot("Best", kKindGroup);
        strategy.indicatorSlots[0] = smaSlot();
        strategy.buyRules[0] = {1, 7, 1, 1};   // Close crosses up the SMA
        strategy.sellRules[0] = {1, 7, 2, 1};  // Close crosses down the SMA
    }

    ExploreServices services() {
        return ExploreServices{tree,
                               folder.path(),
                               dialogs,
                               [this] { return strategy; },
                               explore::chartSeriesLoader(fetcher, events, clock, random,
                                                          [this]() -> const RemoteConfig& { return config; }),
                               [this](const std::string& symbol, const Strategy& s) {
            charted.push_back(symbol);
            chartedWith.push_back(s);
                               },
                               [this] { ++treeChanges; }};
    }

    // The numbers of a column from top to bottom (NaN for an empty cell).
    static std::vector<double> column(QTableWidget* t, int c) {
        std::vector<double> values;
        for (int r = 0; r < t->rowCount(); ++r) {
            const QString text = t->item(r, c)->text();
            values.push_back(text.isEmpty() ? std::nan("") : text.toDouble());
        }
        return values;
    }

    dataserver::DataServer server;
    QtPageFetcher fetcher;
    QtEventPump events;
    SystemClock clock;
    SequenceRandom random;
    RemoteConfig config;
    WatchTree tree;
    ScriptedDialogs dialogs;
    TempFolder folder;
    Strategy strategy;
    std::vector<std::string> charted;
    std::vector<Strategy> chartedWith;
    int treeChanges = 0;
};

TEST_F(ExploreWindowTest, RunsAWatchlistSortsOpensChartsAndSavesTheTopSymbols) {
    frmExplore window(services());
    window.show();
    ASSERT_GE(window.cboList->findText("Twenty"), 0);
    window.cboList->setCurrentIndex(window.cboList->findText("Twenty"));
    QTest::mouseClick(window.cmdRun, Qt::LeftButton);
    ASSERT_EQ(window.tblResults->rowCount(), 20);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
    EXPECT_EQ(window.progress->value(), 20);
    for (int r = 0; r < 20; ++r) EXPECT_TRUE(window.tblResults->item(r, 15)->text().isEmpty()) << "note of row " << r;
    // Ranked by net gain after the run, best first.
    const int net = 1 + static_cast<int>(explore::MetricId::NetGain);
    const auto gains = column(window.tblResults, net);
    EXPECT_TRUE(std::is_sorted(gains.rbegin(), gains.rend())) << "net gain column not descending";

    // A click on the "Win %" heading sorts by it; a second click turns the order.
    const int win = 1 + static_cast<int>(explore::MetricId::WinRate);
    QHeaderView* header = window.tblResults->horizontalHeader();
    ASSERT_EQ(window.tblResults->horizontalHeaderItem(win)->text(), "Win %");
    const QPoint atWin(header->sectionViewportPosition(win) + 5, header->height() / 2);
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, atWin);
        EXPECT_EQ(header->sortIndicatorSection(), win);
        auto rates = column(window.tblResults, win);
        if (header->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(rates.begin(), rates.end());
        EXPECT_TRUE(std::is_sorted(rates.begin(), rates.end())) << "click " << click;
    }
    const auto rows = window.rowsInTableOrder();
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(rows[0].symbol, window.tblResults->item(0, 0)->text().toStdString());

    // A double-click on the third row charts its symbol with the window's strategy.
    QTableWidget* t = window.tblResults;
    const QRect third = t->visualRect(t->model()->index(2, 0));
    // (A view takes a double-click on the row its press chose, as a real double-click presses first.)
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, third.center());
    ASSERT_EQ(charted.size(), 1u);
    EXPECT_EQ(charted[0], rows[2].symbol);
    EXPECT_TRUE(chartedWith[0] == strategy);

    // The top five, in the table's order, into the tree's list "Best" ...
    window.spnTop->setValue(5);
    window.cboTarget->setCurrentIndex(window.cboTarget->findText("Best"));
    QTest::mouseClick(window.cmdSaveTop, Qt::LeftButton);
    const TreeItem* best = tree.findRoot("Best");
    ASSERT_EQ(best->children.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(best->children[i]->text, rows[i].symbol);
    EXPECT_EQ(treeChanges, 1);
    // ... and into a new watchlist file.
    dialogs.inputAnswers.push_back("top5");
    window.cboTarget->setCurrentIndex(window.cboTarget->findText("New .wch file ..."));
    QTest::mouseClick(window.cmdSaveTop, Qt::LeftButton);
    std::string expected;
    for (std::size_t i = 0; i < 5; ++i) expected += (i ? " " : "") + rows[i].symbol;
    const std::string saved = readWatchFile(folder.path(), "top5");
    EXPECT_NE(saved.find(expected), std::string::npos) << saved;

    // Save as CSV writes the rows in the table's order.
    dialogs.fileAnswers.push_back(folder.file("explore.csv"));
    QTest::mouseClick(window.cmdSaveCsv, Qt::LeftButton);
    const auto csv = folder.read("explore.csv");
    ASSERT_TRUE(csv);
    EXPECT_NE(csv->find("\r\n" + rows[0].symbol + ","), std::string::npos);
}

TEST_F(ExploreWindowTest, OptimisePageListsTheBestSetsInAndOutOfSample) {
    frmExplore window(services());
    window.show();
    window.cboList->setCurrentIndex(window.cboList->findText("Twenty"));
    window.tabs->setCurrentWidget(window.optimise);
    OptimisePage& page = *window.optimise;
    auto& row = page.vary[0];
    ASSERT_GE(row.slot->findText("Ind0 (SMA)"), 0);
    row.slot->setCurrentIndex(row.slot->findText("Ind0 (SMA)"));
    row.from->setValue(5);
    row.to->setValue(25);
    row.step->setValue(10);
    EXPECT_EQ(page.varyTexts(), std::vector<std::string>{"Ind0.p1=5..25:10"});
    QTest::mouseClick(page.cmdRun, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
    EXPECT_EQ(page.report().symbols, 20);
    ASSERT_EQ(page.tblSets->rowCount(), 3);
    EXPECT_EQ(page.tblSets->horizontalHeaderItem(0)->text(), "rank");
    EXPECT_EQ(page.tblSets->horizontalHeaderItem(2)->text(), "is_net_gain");
    EXPECT_EQ(page.tblSets->horizontalHeaderItem(3)->text(), "oos_net_gain");
    // Best in sample first.
    EXPECT_GE(page.tblSets->item(0, 2)->text().toDouble(), page.tblSets->item(1, 2)->text().toDouble());
    EXPECT_GE(page.tblSets->item(1, 2)->text().toDouble(), page.tblSets->item(2, 2)->text().toDouble());
    EXPECT_TRUE(page.lblSummary->text().startsWith("20 symbols, 3 parameter sets"))
        << page.lblSummary->text().toStdString();
}

}  // namespace
}  // namespace tavrix
