// The program's tool windows made over the main window as maroth makes them:
// each takes its toolbar command and shows its button, the link menus and
// system watchlists plugged in beside them bind theirs, and the Signal Chart
// dialog is loaded hidden once the window shows.
#include <gtest/gtest.h>

#include <QTest>

#include "browser/ui/frm_main.h"
#include "main_tools.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/qt/qt_system.h"
#include "signal_chart_dialog.h"

namespace tavrix {
namespace {

class MainToolsGuiTest : public test::MainWindowFixture {};

TEST_F(MainToolsGuiTest, EveryToolTakesItsCommandAndTheSignalChartDialogLoadsHidden) {
    QtDialogs chartDialogs;
    QtCanvas picture;
    QuoteTable quotes;
    Strategy strategy;
    frmChartOption* dialog = nullptr;
    QtEventPump events;
    frmMain window(windowOptions());
    MainTools tools(window, {dialogs, shell, events, strategy});
    EXPECT_EQ(tools.registerAll(window), std::vector<std::string>{});
    const SignalChartDialog chart{strategy, quotes, chartDialogs, picture, dialog};
    attachSignalChart(window, chart);
    window.load();
    ASSERT_TRUE(window.tablesLoaded());
    loadChartOptionWhenDrawn(window, chart, tools);

    for (const char* key : {kChartOptionCommand, kMngWatchCommand, kHistQtCommand, kMktMapCommand, kSetupCommand,
                            kChartAnalyzerCommand, kReadWebCommand, kExploreCommand, "RefWatchList", "Favorite"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(window.browser().commandTable().available(key));
        ASSERT_NE(ui(window).toolbarButton(key), nullptr);
        EXPECT_TRUE(ui(window).toolbarButton(key)->isVisibleTo(ui(window).Toolbar1));
    }

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog != nullptr; }, 10000));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_TRUE(window.browser().commandTable().run(kChartOptionCommand));
    EXPECT_TRUE(tools.chartOption().isOpen());
    EXPECT_EQ(window.browser().currentTab(), kAdvancedChartingTab);  // the Signal Chart button selected first
    window.close();
}

}  // namespace
}  // namespace tavrix
