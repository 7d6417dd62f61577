// The chart analyzer window offscreen: opened from the main window's toolbar
// on a loaded page, drawing with the mouse, saving a bitmap, the image size
// dialog, the scroll bars, and "Edit Saved Chart" of the Signal Chart dialog.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "analyzer/draw_kinds.h"
#include "analyzer/ui/draw_tool.h"
#include "analyzer/ui/frm_pic_size.h"
#include "browser/ui/frm_main.h"
#include "dataserver/data_server.h"
#include "fakes.h"
#include "main_window_access.h"
#include "platform/files.h"
#include "strategy/ui/frm_chart_option.h"
#include "temp_folder.h"
#include "web_test_support.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

// The fakes stand in for storage, dialogs, clipboard, shell and the event pump. Each test scripts
// its answers on them beforehand and reads the recorded effects afterwards.
class DrawWindowGuiTest : public ::testing::Test {
protected:
    // The web application is created once for the whole suite, before any window is built.
    static void SetUpTestSuite() { test::ensureWebApplication(); }

    // The two callbacks only count their calls, so a test can check that closing the window shows
    // the main window once.
    DrawServices services() {
        DrawServices s{
            settings, clipboard, shell, events, folder.path(), [this] { ++autoHideCleared; }, [this] { ++mainShown; },
            &dialogs};
        return s;
    }
    // The button is found through its action's object name on ToolBar2. The result is null when
    // there is no such action.
    static QToolButton* toolButton(frmDraw& w, const char* key) {
        QAction* a = w.ToolBar2->findChild<QAction*>(QString::fromLatin1(key));
        return a ? qobject_cast<QToolButton*>(w.ToolBar2->widgetForAction(a)) : nullptr;
    }
    // A drag on the canvas with the left button, in canvas pixels.
    static void dragOnCanvas(frmDraw& w, QPoint from, QPoint to) {
        QTest::mousePress(w.picCanvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(w.picCanvas, (from + to) / 2);
        QTest::mouseMove(w.picCanvas, to);
        QTest::mouseRelease(w.picCanvas, Qt::LeftButton, {}, to);
    }

    // folder is declared first, so it is built before the other fakes and destroyed after them.
    test::TempFolder folder;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    test::MemoryClipboard clipboard;
    test::RecordingShell shell;
    test::CountingEventPump events;
    test::SequenceRandom random;
    int autoHideCleared = 0, mainShown = 0;
};

TEST_F(DrawWindowGuiTest, FromTheToolbarOnALoadedPageDrawAndSaveABitmap) {
    fs::create_directories(folder.path() + "Image");
    dataserver::DataServer server;
    // The main window loads its page from this local data server, through serverBase.
    ASSERT_TRUE(server.start());
    settings.set("2.5", "WatchPos", "1");
    test::ScriptedDialogs mainDialogs;
    const MainWindowOptions o{.dialogs = &mainDialogs,
                              .shell = &shell,
                              .settings = &settings,
                              .random = &random,
                              .folder = folder.path(),
                              .serverBase = server.baseUrl(),
                              .closeSplash = {}};
    auto main = std::make_unique<frmMain>(o);
    DrawTool tool(services(), main.get());
    main->registerTool(kChartAnalyzerCommand, tool);
    main->load();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // The toolbar click captures the browser, so the test waits until the page is fully loaded
    // (readyState 4) and no longer busy.
    ASSERT_TRUE(test::waitFor([&] { return main->webBrowser(0).readyState() == 4 && !main->webBrowser(0).busy(); }));
    test::settle(300);

    QToolButton* button = ui(*main).toolbarButton("ChartAnalyzer");
    ASSERT_TRUE(button->isVisibleTo(ui(*main).Toolbar1));
    QTest::mouseClick(button, Qt::LeftButton);
    // Opening the analyzer first saves the screen as SCREEN.bmp in the folder, and the window's
    // picture takes that capture's size.
    ASSERT_TRUE(folder.exists("SCREEN.bmp"));
    ASSERT_TRUE(tool.isOpen());
    frmDraw& w = *tool.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage screen(QString::fromStdString(folder.file("SCREEN.bmp")));
    EXPECT_EQ(w.picture().width(), screen.width());
    EXPECT_EQ(w.picture().height(), screen.height());
    EXPECT_EQ(w.windowTitle(), "Chart Analyzer");
    // No "Viewer" "Pattern" is stored yet, so the file filter starts at its first entry.
    EXPECT_EQ(w.PatternCombo->currentIndex(), 0);  // nothing stored: bitmaps
    EXPECT_EQ(w.folder(), folder.path() + "Image/");
    EXPECT_EQ(w.PatternCombo->itemText(4), "Matafiles (*.wmf)");
    EXPECT_GT(w.x(), main->x());

    // A line and a Fibonacci grid drawn with the mouse.
    QTest::mouseClick(toolButton(w, "Line"), Qt::LeftButton);
    EXPECT_EQ(w.editor().tool(), kKindLine);
    dragOnCanvas(w, {40, 60}, {240, 60});
    QTest::mouseClick(toolButton(w, "Fibo"), Qt::LeftButton);
    // Dragged from bottom-right to top-left, the grid must still save with 100 % at the top.
    dragOnCanvas(w, {300, 260}, {100, 160});  // dragged upwards
    ASSERT_EQ(w.editor().objects().size(), 2u);
    EXPECT_EQ(w.editor().objects()[0]->mObjType, kKindLine);
    EXPECT_EQ(w.editor().objects()[1]->mObjType, kKindFibo);
    EXPECT_EQ(w.windowTitle(), "Chart Analyzer [* New File]");

    // Saved as a bitmap: the objects in blue in the file, no selection colour.
    const std::string out = folder.file("Image/drawn.bmp");
    // The scripted answer stands in for the save dialog, so Ctrl+S writes to this path.
    dialogs.fileAnswers = {out};
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(w.windowTitle().toStdString(), "Chart Analyzer [" + out + "]");
    EXPECT_EQ(w.FileList->selectedItems().size(), 1);
    const QImage saved(QString::fromStdString(out));
    ASSERT_FALSE(saved.isNull());
    const QRgb blue = qRgb(0, 0, 255);
    for (int x : {41, 140, 238}) EXPECT_EQ(saved.pixel(x, 60), blue) << "line at x " << x;
    // The grid: 100 % at the top (y 160), 50 % at 210, 0 % at 260.
    for (int y : {160, 210, 260}) EXPECT_EQ(saved.pixel(200, y), blue) << "level at y " << y;
    // The label's pixels are looked for in a strip just above y 160 and left of x 300, where
    // "100%" ends right-aligned.
    bool labelAboveTop = false;
    for (int y = 145; y < 160; ++y)
        for (int x = 260; x < 300; ++x) labelAboveTop |= saved.pixel(x, y) == blue;
    EXPECT_TRUE(labelAboveTop) << "\"100%\" right-aligned over the top line";
    EXPECT_FALSE(w.editor().dirty());

    // Closing stores the browser settings and shows the main window.
    w.close();
    EXPECT_FALSE(tool.isOpen());
    EXPECT_EQ(settings.get("Viewer", "Dir"), folder.path() + "Image/");
    EXPECT_EQ(settings.get("Viewer", "Pattern"), "0");
    EXPECT_EQ(mainShown, 1);
    main->close();
}

TEST_F(DrawWindowGuiTest, SizeDialogAndScrollBars) {
    // Opened with no main window, the tool has no screen to capture.
    DrawTool tool(services());
    tool.open();
    frmDraw& w = *tool.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // No capture: a white canvas filling the viewport, no bars.
    EXPECT_FALSE(w.hbar->isVisible());
    EXPECT_FALSE(w.vbar->isVisible());
    // The viewport width in twips, at 15 twips a pixel.
    const float viewportW = float(w.picScroller->width()) * 15;
    const float startW = w.editor().canvasWidth(), startH = w.editor().canvasHeight();

    // 7 pixels (105 twips) wider than the viewport: a horizontal bar from 0 to -105.
    w.editor().setCanvasSize(viewportW + 105, 1500);
    w.ArrangeScrollbars();
    EXPECT_TRUE(w.hbar->isVisible());
    EXPECT_FALSE(w.vbar->isVisible());
    EXPECT_EQ(w.hbar->minimum(), -105);
    EXPECT_EQ(w.hbar->maximum(), 0);
    w.hbar->setValue(-90);
    EXPECT_EQ(w.picCanvas->x(), -6);
    w.editor().setCanvasSize(startW, startH);
    w.ArrangeScrollbars();

    // The size dialog: steps of 10 twips; Cancel restores the exact size.
    QTest::mouseClick(toolButton(w, "Resize"), Qt::LeftButton);
    ASSERT_NE(w.picSize, nullptr);
    frmPicSize& size = *w.picSize;
    EXPECT_EQ(size.windowTitle(), "Change Image Size");
    EXPECT_EQ(size.TextW->text().toStdString(), std::to_string(int(startW)));
    for (int i = 0; i < 4; ++i) size.VScrollW->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    size.VScrollH->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(w.editor().canvasWidth(), startW - 45);  // 40 twips, to whole pixels
    EXPECT_EQ(size.TextW->text().toStdString(), std::to_string(int(startW) - 40));
    EXPECT_EQ(size.TextH->text().toStdString(), std::to_string(int(startH) + 10));
    QTest::mouseClick(size.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(w.editor().canvasWidth(), startW);
    EXPECT_EQ(w.editor().canvasHeight(), startH);
    EXPECT_FALSE(w.editor().dirty());

    QTest::mouseClick(toolButton(w, "Resize"), Qt::LeftButton);
    ASSERT_NE(w.picSize, nullptr);
    // Thirty steps of 10 twips each add 300 twips to the height, and OK makes the change count as
    // unsaved.
    for (int i = 0; i < 30; ++i) w.picSize->VScrollH->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QTest::mouseClick(w.picSize->cmdOK, Qt::LeftButton);
    EXPECT_EQ(w.editor().canvasHeight(), startH + 300);
    EXPECT_TRUE(w.editor().dirty());

    // Keys: Escape disarms, Delete asks, arrows nudge the selection.
    QTest::mouseClick(toolButton(w, "Box"), Qt::LeftButton);
    // The box spans pixels 20 to 80, which is 300 to 1200 twips. A Right key nudge moves it one
    // pixel, so m_X1 goes from 300 to 315.
    dragOnCanvas(w, {20, 20}, {80, 60});
    ASSERT_EQ(w.editor().objects().size(), 1u);
    w.picCanvas->setFocus();
    QTest::keyClick(w.picCanvas, Qt::Key_Right);
    EXPECT_EQ(w.editor().objects()[0]->m_X1, 315);
    QTest::mouseClick(toolButton(w, "Line"), Qt::LeftButton);
    // Escape clears the Line tool that was just armed. Ctrl+Z then undoes the nudge.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.editor().tool(), 0);
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.editor().objects()[0]->m_X1, 300);
    QTest::mouseClick(w.picCanvas, Qt::LeftButton, {}, {50, 40});  // selects it again
    // The scripted yes answers Delete's confirmation, so the box is removed.
    dialogs.questionAnswers = {true};
    w.picCanvas->setFocus();
    QTest::keyClick(w.picCanvas, Qt::Key_Delete);
    EXPECT_TRUE(w.editor().objects().empty());
    // Closing with unsaved changes asks; Cancel keeps the window.
    dialogs.threeWayAnswers = {Answer::Cancel, Answer::No};
    QTest::mouseClick(toolButton(w, "Close"), Qt::LeftButton);
    EXPECT_TRUE(tool.isOpen());
    tool.close();
    EXPECT_FALSE(tool.isOpen());
}

// The Signal folder holds two bitmaps and one JPEG. The stored filter is 7, yet the window opens
// on bitmaps, and the quote table's symbol picks MSFT.bmp.
TEST_F(DrawWindowGuiTest, EditSavedChartOpensTheHighlightedChartInTheSignalFolder) {
    fs::create_directories(folder.path() + "Signal");
    fs::create_directories(folder.path() + "Image");
    QImage chart(120, 80, QImage::Format_RGB32);
    chart.fill(Qt::white);
    ASSERT_TRUE(chart.save(QString::fromStdString(folder.file("Signal/MSFT.bmp"))));
    ASSERT_TRUE(chart.save(QString::fromStdString(folder.file("Signal/IBM.bmp"))));
    ASSERT_TRUE(chart.save(QString::fromStdString(folder.file("Signal/notes.jpg"))));
    settings.set("Viewer", "Pattern", "7");

    Strategy strategy;
    QuoteTable table;
    table.loadedSymbol = "MSFT";
    WatchTree tree;
    RemoteConfig config;
    DrawTool tool(services());
    ChartOptionHooks hooks;
    // The dialog's button reaches the analyzer only through this hook, which opens the named
    // chart.
    hooks.editSavedChart = [&](const std::string& name) { tool.editSavedChart(name, nullptr); };
    frmChartOption dialog(ChartOptionServices{strategy, settings, dialogs, table, tree, config, folder.path()}, hooks);
    dialog.load();
    dialog.showDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.cmdViewChart->isVisible());
    EXPECT_EQ(dialog.cmdViewChart->text(), "Edit Saved Chart");
    EXPECT_EQ(dialog.cmdViewChart->toolTip(), "Use ChartAnalyzer to View/Edit Saved Charts");
    QTest::mouseClick(dialog.cmdViewChart, Qt::LeftButton);
    // Clicking the button hides the dialog before the analyzer opens.
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(tool.isOpen());
    frmDraw& w = *tool.window();
    EXPECT_EQ(w.PatternCombo->currentIndex(), 0);
    EXPECT_EQ(w.folder(), folder.path() + "Signal/");
    ASSERT_EQ(w.FileList->count(), 2);  // bitmaps only
    const auto selected = w.FileList->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->text(), "MSFT.bmp");
    // The highlighted chart is open at once, without a click.
    EXPECT_EQ(w.windowTitle().toStdString(), "Chart Analyzer [" + folder.file("Signal/MSFT.bmp") + "]");
    EXPECT_EQ(w.picture().width(), 120);
    tool.close();
}

}  // namespace
}  // namespace tavrix
