// The market map in the main window, against the local data service: opened
// from the toolbar with a 120-symbol "marketmap.wch", Refresh fills it, a
// click on a symbol puts it into the symbol box and loads its page, and
// Browser Watch shows the main pane's page.
//
// With TAVRIX_MAP_SHOTS set to a folder (and a real display), the test also
// saves the screen of both layouts there with ImageMagick's "import".
#include <gtest/gtest.h>

#include <QWebEngineScript>

#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QTest>
#include <QWebEngineView>

#include "browser/ui/frm_main.h"
#include "dataserver/data_server.h"
#include "fakes.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "marketmap/ui/market_map_tool.h"
#include "platform/qt/qt_system.h"
#include "temp_folder.h"
#include "web_test_support.h"

namespace tavrix {
namespace {

class MarketMapWindowTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        std::string list;
        for (int i = 1; i <= 120; ++i) list += "s" + std::to_string(i) + (i % 10 ? "," : "\r\n");
        folder.write("marketmap.wch", list);
        window = std::make_unique<frmMain>(windowOptions());
        tool = std::make_unique<MarketMapTool>(window->host(), dialogs, clock);
        window->registerTool(kMktMapCommand, *tool);
        window->load();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(test::paneShows(window->webBrowser(0), base + "/start/home.htm"));
    }

    void TearDown() override {
        tool->close();
        tool.reset();
        window.reset();
    }

    frmMarketMap& openFromToolbar() {
        QTest::mouseClick(ui(*window).toolbarButton(kMktMapCommand), Qt::LeftButton);
        EXPECT_TRUE(tool->isOpen());
        return *tool->window();
    }

    std::string mapPage() const { return "file://" + folder.path() + "TEMK.htm"; }

    QVariant runScript(frmMarketMap& w, const std::string& js) {
        bool done = false;
        QVariant result;
        // The map page runs no script of its own: the test's runs beside the pane's hooks.
        w.pane().view()->page()->runJavaScript(QString::fromStdString(js), QWebEngineScript::ApplicationWorld,
                                               [&](const QVariant& r) {
            result = r;
            done = true;
        });
        test::waitFor([&] { return done; });
        return result;
    }

    // Drags the main window's splitter to x (pixels of its client area).
    void dragSplitter(int x) {
        MainWindowLayout& l = window->layoutState();
        const int y = window->toPixels(l.tabStrip.top) + 40;
        QWidget* client = window->centralWidget();
        QTest::mousePress(client, Qt::LeftButton, {}, QPoint(window->toPixels(l.tree.right()) + 1, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), client->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(client, &move);
        QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(x, y));
    }

    // The screen as it is now, when screenshots are asked for.
    static void shoot(const std::string& name) {
        const QByteArray dir = qgetenv("TAVRIX_MAP_SHOTS");
        if (dir.isEmpty()) return;
        test::settle(1500);
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QString::fromUtf8(dir) + "/" + QString::fromStdString(name)});
    }

    SystemClock clock;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<MarketMapTool> tool;
};

TEST_F(MarketMapWindowTest, RefreshFillsTheMapAndAClickOpensTheSymbolInTheMainWindow) {
    ASSERT_TRUE(ui(*window).toolbarButton(kMktMapCommand)->isVisibleTo(ui(*window).Toolbar1));
    frmMarketMap& w = openFromToolbar();
    EXPECT_EQ(w.windowTitle().toStdString(), "Realtime MarketMap & Browser Watch");
    EXPECT_EQ(w.cmdRefresh->text(), "Refresh");
    EXPECT_EQ(w.cmdRefresh->toolTip(), "Refresh the MarketMap using most recent stock quote data");
    EXPECT_EQ(w.cmdSetup->text(), "Docking");
    EXPECT_EQ(w.cmdLoadMap->text(), "Load Map");
    EXPECT_EQ(w.cmdWatch->text(), "Browser Watch");
    EXPECT_EQ(w.cboColCount->currentText(), "16");
    EXPECT_EQ(w.cboFontSize->currentText(), "8");
    EXPECT_EQ(w.cboSortBy->currentText(), "Symbol");
    EXPECT_EQ(w.cboSortBy->itemText(2), "Chagne %");
    EXPECT_EQ(w.cboAutoRefresh->currentText(), "Off");
    EXPECT_EQ(w.autoRefreshSeconds(), 0);
    EXPECT_TRUE(w.Frame1->isVisible());
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    EXPECT_EQ(folder.read("marketmap.wch")->substr(0, 12), " S1 S2 S3 S4");
    // Full layout: across the main window.
    EXPECT_GT(w.width(), window->width() * 3 / 4);

    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    EXPECT_TRUE(w.cmdRefresh->isEnabled());
    EXPECT_EQ(w.windowTitle().toStdString(), "Realtime MarketMap & Browser Watch");
    EXPECT_TRUE(dialogs.messages.empty());
    const MapList& list = w.map().list();
    int quoted = 0;
    for (std::size_t i = 0; i < list.symbols.size(); ++i)
        if (!list.symbols[i].empty() && list.change[i] != kNoQuote) ++quoted;
    EXPECT_EQ(quoted, 120);
    EXPECT_FALSE(w.map().refreshedAt().empty());
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    const std::string page = *folder.read("TEMK.htm");
    EXPECT_NE(page.find("Last refresh " + w.map().refreshedAt()), std::string::npos);
    // Changes as the service quotes them: at least one is not zero.
    EXPECT_TRUE(std::any_of(list.change.begin(), list.change.end(), [](float c) { return c != 0 && c != kNoQuote; }));
    shoot("marketmap-grid.png");

    // A click on the fifth symbol of the grid: the map docks beside the tree and the main window opens the symbol.
    std::string fifth;
    for (std::size_t i = 0, n = 0; i < list.symbols.size() && fifth.empty(); ++i)
        if (!list.symbols[i].empty() && list.change[i] != kNoQuote && ++n == 5) fifth = list.symbols[i];
    ASSERT_FALSE(fifth.empty());
    // The Quote tab's first button opens the service's quote page of a symbol.
    window->browser().links().library[60] = LinkEntry{"G", "Quote", "0||", base + "/q?s=MSFT&d=t"};
    window->browser().links().quickLinks[1][0] = "60";
    window->switchTab(1);
    runScript(w, "document.querySelectorAll('a')[4].click()");
    ASSERT_TRUE(test::waitFor([&] { return window->symbolBoxText() == fifth; })) << window->symbolBoxText();
    EXPECT_TRUE(test::paneShows(window->webBrowser(1), base + "/q?s=" + fifth + "&d=t"))
        << window->webBrowser(1).locationURL();
    EXPECT_EQ(w.cmdSetup->text(), "Full");
    EXPECT_FALSE(w.Frame1->isVisible());
    EXPECT_LT(w.width(), window->width() / 2);
    // Docked beside the tree, not over it.
    const auto treeRightOnScreen = [&] {
        return window->geometry().left() + window->toPixels(window->layoutState().tree.right());
    };
    EXPECT_GE(w.geometry().left(), treeRightOnScreen());
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    EXPECT_NE(folder.read("TEMK.htm")->find("<tr><td>Symbol</td><td>Chg</td><td>Chg%</td></tr>"), std::string::npos);
    // The map page never opens a page of its own: it still shows the map.
    EXPECT_EQ(w.pane().locationURL(), mapPage());
    // The docked list shows its heading: the page starts at its top.
    EXPECT_TRUE(test::waitFor([&] { return runScript(w, "window.scrollY").toInt() == 0; }))
        << runScript(w, "window.scrollY").toInt();
    shoot("marketmap-docked.png");
    // A refresh keeps the user's place in a long list.
    runScript(w, "window.scrollTo(0, 300)");
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    EXPECT_TRUE(test::waitFor([&] { return runScript(w, "window.scrollY").toInt() == 300; }))
        << runScript(w, "window.scrollY").toInt();

    // Docked, the map follows the splitter: as wide as the tree + 60.
    dragSplitter(window->toPixels(window->layoutState().tree.right()) + 80);
    const int treeWidth = window->layoutState().tree.width;
    EXPECT_EQ(w.width(), static_cast<int>(std::lround((treeWidth + 60) / window->twipsPerPixel())));
    EXPECT_GE(w.geometry().left(), treeRightOnScreen());

    // Back to the full layout; the choices are kept.
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    EXPECT_EQ(w.cmdSetup->text(), "Docking");
    // In the full layout the splitter leaves the map alone.
    const int fullWidth = w.width();
    dragSplitter(window->toPixels(window->layoutState().tree.right()) - 40);
    EXPECT_EQ(w.width(), fullWidth);
    w.cboColCount->setCurrentText("20");
    EXPECT_EQ(settings.get("MarketMap", "ColCount"), "20");
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    w.cboAutoRefresh->setCurrentIndex(1);
    EXPECT_EQ(settings.get("MarketMap", "AutoRefresh"), "15");
}

// Load Map shows the loaded symbols' changes at once, without a Refresh; the
// Sort box is wide enough for its longest entry.
TEST_F(MarketMapWindowTest, LoadMapRefreshesAtOnce) {
    frmMarketMap& w = openFromToolbar();
    const int longest = w.cboSortBy->fontMetrics().horizontalAdvance(QStringLiteral("Chagne %"));
    EXPECT_TRUE(test::waitFor([&] { return w.cboSortBy->width() >= longest + 16; }))
        << w.cboSortBy->width() << " for a text " << longest << " wide";
    EXPECT_GE(w.pane().view()->geometry().top(), w.Frame1->geometry().bottom());
    folder.write("five.wch", "s1 s2 s3 s4 s5\r\n");
    dialogs.fileAnswers = {folder.file("five.wch")};
    QTest::mouseClick(w.cmdLoadMap, Qt::LeftButton);
    const MapList& list = w.map().list();
    int quoted = 0;
    for (std::size_t i = 0; i < list.symbols.size(); ++i)
        if (!list.symbols[i].empty() && list.change[i] != kNoQuote) ++quoted;
    EXPECT_EQ(quoted, 5);
    EXPECT_FALSE(w.map().refreshedAt().empty());
    EXPECT_TRUE(std::any_of(list.change.begin(), list.change.end(), [](float c) { return c != 0 && c != kNoQuote; }));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MarketMapWindowTest, ClosingDuringARefreshClosesOnceTheRunningBatchIsDone) {
    frmMarketMap& w = openFromToolbar();
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    QPointer<frmMarketMap> alive(&w);
    server.service().clearRequestLog();
    // The close comes while the first batch is being fetched.
    QTimer::singleShot(0, &w, [&w] { w.close(); });
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    int quoteRequests = 0;
    for (const auto& r : server.service().requestLog()) quoteRequests += r.starts_with("/data/quote");
    EXPECT_EQ(quoteRequests, 1);
    EXPECT_FALSE(tool->isOpen());
    EXPECT_TRUE(test::waitFor([&] { return alive.isNull(); }));
    // Opened again, it works as before.
    frmMarketMap& again = openFromToolbar();
    QTest::mouseClick(again.cmdRefresh, Qt::LeftButton);
    EXPECT_FALSE(again.map().refreshedAt().empty());
}

TEST_F(MarketMapWindowTest, BrowserWatchShowsTheMainPanesPage) {
    frmMarketMap& w = openFromToolbar();
    ASSERT_TRUE(test::paneShows(w.pane(), mapPage()));
    const std::string watched = window->webBrowser(0).locationURL();
    QTest::mouseClick(w.cmdWatch, Qt::LeftButton);
    EXPECT_TRUE(w.map().watchMode());
    EXPECT_EQ(w.map().watchUrl(), watched);
    EXPECT_TRUE(test::paneShows(w.pane(), base + "/start/home.htm"));
    EXPECT_EQ(w.windowTitle().toStdString(), "Realtime MarketMap & Browser Watch");
    EXPECT_TRUE(w.cmdRefresh->isEnabled());
    // Refresh reloads the watched page, not the quotes.
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    EXPECT_TRUE(test::waitFor([&] { return w.cmdRefresh->isEnabled(); }));
    EXPECT_TRUE(test::paneShows(w.pane(), base + "/start/home.htm"));
}

}  // namespace
}  // namespace tavrix
