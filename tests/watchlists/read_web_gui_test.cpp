// ReadWeb in the main window against the local data service: a market page
// in a pane, a right-click on one stock link through the page hooks, the
// symbols of the whole page, saved into a new watchlist that the tree shows;
// and "RefWatchList" filling an index list from its component page.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include "browser/system_watchlists.h"
#include "browser/ui/frm_main.h"
#include "dataserver/data_server.h"
#include "dataserver/market_universe.h"
#include "fakes.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/qt/qt_system.h"
#include "temp_folder.h"
#include "watchlists/symbol_extraction.h"
#include "watchlists/ui/read_web_tool.h"
#include "web_test_support.h"

namespace tavrix {
namespace {

class ReadWebGuiTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        window = std::make_unique<frmMain>(windowOptions());
        // Wired as the program wires it.
        ToolHost& host = window->host();
        readWeb = std::make_unique<ReadWebTool>(
            [&host]() -> WatchTree& { return host.tree(); }, folder.path(),
            ReadWebSources{[&host] { return host.clickedLink(); }, [&host] { return host.currentPageLinks(); },
                           [&host] { host.refreshTree(); }},
            window.get(), &dialogs);
        ASSERT_TRUE(window->registerTool(kReadWebCommand, *readWeb));
        window->attachSystemWatchlists(*readWeb, clock, [](const std::vector<std::string>&) { return -1; });
        window->load();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        readWeb.reset();
        window.reset();
    }

    bool paneAt(const std::string& url) {
        return test::paneShows(window->webBrowser(window->browser().currentTab()), url);
    }

    std::string runScript(const std::string& js) {
        std::string result;
        bool done = false;
        window->webBrowser(window->browser().currentTab())
            .view()
            ->page()
            ->runJavaScript(QString::fromStdString(js), [&](const QVariant& v) {
                result = v.toString().toStdString();
                done = true;
            });
        test::waitFor([&] { return done; });
        return result;
    }

    QTreeWidgetItem* treeItem(const QString& text) {
        for (QTreeWidgetItemIterator it(ui(*window).TreeView1); *it; ++it)
            if ((*it)->text(0) == text) return *it;
        return nullptr;
    }

    std::vector<std::string> shownChildren(const QString& text) {
        std::vector<std::string> out;
        if (QTreeWidgetItem* item = treeItem(text))
            for (int i = 0; i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
        return out;
    }

    SystemClock clock;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<ReadWebTool> readWeb;
};

TEST_F(ReadWebGuiTest, ARightClickedStockLinkFillsTheBoxWithThePagesSymbolsAndSaveFillsANewWatchlist) {
    dialogs.inputAnswers.push_back("Movers");
    window->browser().commandTable().run("AddWatchList");
    ASSERT_NE(treeItem("Movers"), nullptr);

    const std::string page = base + "/mnvl?e=O";
    window->browser().currentPane().navigate(page);
    ASSERT_TRUE(paneAt(page));
    window->browser().commandTable().run(kReadWebCommand);
    ASSERT_TRUE(readWeb->isOpen());
    frmSave2& w = *readWeb->window();
    EXPECT_EQ(w.windowTitle().toStdString(), "ReadWeb - Get symbols from webpage and save to watchlist");
    EXPECT_EQ(w.txtAllSymbol->toPlainText().toStdString(), "");

    // The page's stock links, in page order, each once.
    const std::string expected = runScript(
        "(function(){var seen={},out=[];Array.from(document.links).forEach(function(a){"
        "var m=/\\/q\\?s=([^&]+)&d=t$/.exec(a.href);if(m&&!seen[m[1]]){seen[m[1]]=1;out.push(m[1]);}});"
        "return ' '+out.join(' ');})()");
    ASSERT_GT(expected.size(), 10u);

    // A right-click on the third stock link, through the page hooks.
    runScript(
        "(function(){var links=Array.from(document.links).filter(function(a){return /\\/q\\?s=/.test(a.href);});"
        "links[2].dispatchEvent(new MouseEvent('contextmenu',{bubbles:true,cancelable:true}));})()");
    ASSERT_TRUE(test::waitFor([&] { return !w.txtAllSymbol->toPlainText().isEmpty(); }));
    EXPECT_EQ(w.txtAllSymbol->toPlainText().toStdString(), expected);
    EXPECT_NE(w.txturl->text().toStdString().find("/q?s="), std::string::npos);
    EXPECT_FALSE(w.txtSymbol->text().isEmpty());

    // Lists are chosen by their readable names, and the window stands clear of the tree.
    EXPECT_FALSE(w.WatchListCombo->isEditable());
    for (int i = 0; i < w.WatchListCombo->count(); ++i)
        EXPECT_FALSE(w.WatchListCombo->itemText(i).startsWith('@')) << w.WatchListCombo->itemText(i).toStdString();
    QTreeWidget* treeWidget = treeItem("Movers")->treeWidget();
    EXPECT_GE(w.frameGeometry().left(), treeWidget->mapToGlobal(QPoint(treeWidget->width(), 0)).x());
    const int movers = w.WatchListCombo->findText("Movers");
    ASSERT_GE(movers, 0);
    w.WatchListCombo->setCurrentIndex(movers);
    QTest::mouseClick(w.OKButton, Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "Saved Successfully");
    std::string shown;
    for (const std::string& s : shownChildren("Movers")) shown += " " + s;
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(readWeb->isOpen());  // stays open for further pages

    QTest::mouseClick(w.CancelButton, Qt::LeftButton);
    EXPECT_FALSE(readWeb->isOpen());
}

// The index lists' pages are the configured server's, written into Index.dat
// at start: no outside address is needed.
TEST_F(ReadWebGuiTest, RefWatchListFillsAnIndexListFromTheService) {
    TreeItem* sox = window->browser().tree().findFirstByText("PH Semi (SOX)");
    ASSERT_NE(sox, nullptr);
    window->browser().tree().select(sox);
    window->browser().commandTable().run("RefWatchList");
    const auto* index = dataserver::findIndexComponents(dataserver::ComponentStyle::Phlx, "soxcomp.htm");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(shownChildren("PH Semi (SOX)"), std::vector<std::string>(index->members.begin(), index->members.end()));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(window->browser().currentPane().locationURL(), base + "/products/sectors/soxcomp.htm");
    // The list's first symbol is scrolled into view.
    QTreeWidgetItem* first = treeItem("PH Semi (SOX)")->child(0);
    QTreeWidget* tree = first->treeWidget();
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualItemRect(first)));
}

}  // namespace
}  // namespace tavrix
