// The historical quote window in the main window, against the local data
// service: opened from the toolbar with a watchlist selected, the test
// download, a batch of 25 files, a stopped batch and the window's settings.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <filesystem>

#include "browser/ui/frm_main.h"
#include "dataserver/data_server.h"
#include "fakes.h"
#include "histqt/ui/hist_qt_tool.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "platform/version.h"
#include "qt_dialog_support.h"
#include "temp_folder.h"
#include "web_test_support.h"

namespace tavrix {
namespace {

using Texts = std::vector<std::string>;

// Records whether the window was minimised at any moment.
class MinimisedWatch : public QObject {
public:
    // Once set it is never cleared by the filter, so a minimise that was undone before the check
    // still counts; the test clears it by hand before the next batch.
    bool seen = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        // Returning false lets the state change reach the window as usual; the filter only
        // watches.
        if (e->type() == QEvent::WindowStateChange && static_cast<QWidget*>(o)->isMinimized()) seen = true;
        return false;
    }
};

// Each symbol is followed by two spaces, so batchOf(3) gives "S0  S1  S2  ", the same spacing the
// window produces for tree symbols.
std::string batchOf(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += "S" + std::to_string(i) + "  ";
    return list;
}

class HistQtWindowTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // After a fatal failure in the base fixture nothing below should run on a half-built
        // fixture.
        if (HasFatalFailure()) return;
        settings.set("HistQT", "filelocation", out.path());
        // Quoted records with CRLF ends: group Mine holding IBM, then DELL.
        folder.write("watch.dat", "\"Group\",\"Mine\"\r\n\"Symbol\",\"IBM\"\r\n\"Symbol\",\"DELL\"\r\n");
        window = std::make_unique<frmMain>(windowOptions());
        // The services come from a factory, and the two lambdas capture this, so the remote values
        // and the selected tree item are read from the window when the tool asks, not when it is
        // built.
        tool = std::make_unique<HistQtTool>([this] {
            return HistQtServices{settings,
                                  dialogs,
                                  shell,
                                  fetcher,
                                  events,
                                  clock,
                                  [this]() -> const RemoteConfig& { return window->host().remoteValues(); },
                                  [this] { return window->host().selectedTreeItem(); },
                                  folder.path(),
                                  window.get()};
        });
        window->registerTool(kHistQtCommand, *tool);
        window->load();
        window->show();
        // The fixture waits for the window to be exposed before any test sends clicks to it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override {
        // The tool is closed before the main window is released, since the services it was given
        // refer to that window.
        tool->close();
        window.reset();
    }

    void clickTreeItem(const QString& text, Qt::MouseButton button = Qt::LeftButton) {
        // Only the first row whose first column equals text is clicked; a missing row is a
        // non-fatal failure and the test goes on.
        for (QTreeWidgetItemIterator it(ui(*window).TreeView1); *it; ++it)
            if ((*it)->text(0) == text) {
                // Scrolling first puts the row's rect inside the viewport, where the click point
                // is taken.
                ui(*window).TreeView1->scrollToItem(*it);
                QTest::mouseClick(ui(*window).TreeView1->viewport(), button, {},
                                  ui(*window).TreeView1->visualItemRect(*it).center());
                return;
            }
        ADD_FAILURE() << "no tree item " << text.toStdString();
    }

    frmHistQT& openFromToolbar() {
        QTest::mouseClick(ui(*window).toolbarButton(kHistQtCommand), Qt::LeftButton);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(tool->isOpen());
        return *tool->window();
    }

    // The box's exact text, separators included, so tests can compare spacing.
    std::string list() const { return tool->window()->txtStockList->toPlainText().toStdString(); }

    // The output folder saved as filelocation; the default location is instead HistQT/ under
    // folder, the data folder.
    test::TempFolder out;
    // The real fetcher, event pump and clock, so downloads go over the network to the local data
    // service.
    QtPageFetcher fetcher;
    QtEventPump events;
    SystemClock clock;
    std::unique_ptr<frmMain> window;
    std::unique_ptr<HistQtTool> tool;
};

TEST_F(HistQtWindowTest, OpensFromTheToolbarWithTheSelectedWatchlistsSymbols) {
    ASSERT_TRUE(ui(*window).toolbarButton(kHistQtCommand)->isVisibleTo(ui(*window).Toolbar1));
    clickTreeItem("Mine");
    frmHistQT& w = openFromToolbar();
    EXPECT_EQ(w.windowTitle().toStdString(), "Download Historical Quotes");
    // Mine was written IBM then DELL, yet DELL comes first: a node's symbols are added in reverse
    // order.
    EXPECT_EQ(list(), "DELL  IBM  ");
    EXPECT_EQ(w.labelTotal->text().toStdString(), "Total: 2");
    // Captions of the controls and the defaults.
    EXPECT_EQ(w.cmdDownload->text(), "DownLoad");
    EXPECT_EQ(w.cmdClear->text(), "Clear List");
    EXPECT_EQ(w.cmdTest->text(), "Test Download This Symbol");
    EXPECT_EQ(w.cmdDefault->text(), "Use Default Location");
    EXPECT_EQ(w.CmdExplorer->text(), "Explorer Output Folder");
    EXPECT_EQ(w.chkHeader->text(), "Include Header");
    EXPECT_TRUE(w.Option1[0]->isChecked());
    // Slots 6 and 7 default to Finish, which ends the line, so six fields are written by default.
    EXPECT_EQ(w.Combo1[6]->currentText(), "Finish");
    EXPECT_EQ(w.Text1[7]->text(), "Finish");
    EXPECT_EQ(w.cmbDateFormat->currentText(), "YYYYMMDD");
    EXPECT_EQ(w.txtTest->text(), "MSFT");
    EXPECT_EQ(w.textTestDownload->toPlainText().toStdString(),
              "Click above button to test download quotes\nUse this function to validate the file layout !");

    // A tree right-click brings the minimised window forward with the clicked symbol.
    w.showMinimized();
    clickTreeItem("IBM", Qt::RightButton);
    EXPECT_FALSE(w.isMinimized());
    clickTreeItem("Mine");
    // Mine is selected again and bringToFront adds its symbols, but both are already in the list.
    tool->bringToFront();
    EXPECT_EQ(list(), "DELL  IBM  ");  // symbols already there are not added twice

    // Choosing a field copies its text into the header box; the date format shows today's date.
    test::choose(w.Combo1[1], "Symbol");
    EXPECT_EQ(w.Text1[1]->text(), "Symbol");
    w.cmbDateFormat->setCurrentText("YYYY");
    // Only the length is checked because the sample shows today's date; YYYY gives four digits.
    EXPECT_EQ(w.Label2->text().toStdString().size(), 4u);
    // Closing saves the choices.
    w.close();
    EXPECT_FALSE(tool->isOpen());
    // Keys are the slot number plus fheader or theader; the field is stored as its FieldItem
    // number, 6 for Symbol.
    EXPECT_EQ(settings.get("HistQT", "1fheader"), "6");
    EXPECT_EQ(settings.get("HistQT", "1theader"), "Symbol");
    EXPECT_EQ(settings.get("HistQT", "dateformat"), "YYYY");
}

TEST_F(HistQtWindowTest, TestDownloadShowsTheFilesLines) {
    frmHistQT& w = openFromToolbar();
    // Typed in lower case, yet the file below is named D_IBM.txt.
    test::typeInto(w.txtTest, "ibm");
    QTest::mouseClick(w.cmdTest, Qt::LeftButton);
    const std::string shown = w.textTestDownload->toPlainText().toStdString();
    // The header line is 31 characters plus its newline, hence 32.
    EXPECT_EQ(shown.substr(0, 32), "Date,Open,High,Low,Close,Volume\n");
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), 200);
    // The test download also writes its file, D_ plus the symbol, into the output folder.
    EXPECT_TRUE(std::filesystem::exists(out.file("D_IBM.txt")));

    // A symbol without data.
    server.service().withhold("NONE");
    test::typeInto(w.txtTest, "none");
    // Return in the symbol box starts the test download like the button.
    QTest::keyClick(w.txtTest, Qt::Key_Return);
    EXPECT_EQ(w.textTestDownload->toPlainText().toStdString(), "NONE: the server has no prices for this symbol");
    // A missing folder.
    test::typeInto(w.txtTest, "ibm");
    test::typeInto(w.txtFileLocation, QString::fromStdString(out.file("missing")));
    // The folder is checked before anything is fetched, and the message replaces the shown lines.
    QTest::mouseClick(w.cmdTest, Qt::LeftButton);
    EXPECT_EQ(w.textTestDownload->toPlainText().toStdString(),
              "File Location not correct\nPlease make sure the file location directory exist");
}

TEST_F(HistQtWindowTest, ABatchOf25WritesTheirFilesWithTheWindowMinimised) {
    frmHistQT& w = openFromToolbar();
    w.txtStockList->setPlainText(QString::fromStdString(batchOf(25)));
    EXPECT_EQ(w.labelTotal->text(), "Total: 25");
    MinimisedWatch watch;
    w.installEventFilter(&watch);
    // The click returns only when the batch has ended, so the minimise and the files can be
    // checked right after.
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);
    EXPECT_TRUE(watch.seen);
    // Minimised during the run and restored after it.
    EXPECT_FALSE(w.isMinimized());
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(std::filesystem::exists(out.file("D_S" + std::to_string(i) + ".txt"))) << i;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Historical Quote Download Finished Successfully");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(w.windowTitle().toStdString(), "Download Historical Quotes");

    // Twenty symbols do not minimise the window.
    watch.seen = false;
    w.txtStockList->setPlainText(QString::fromStdString(batchOf(20)));
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);
    // Twenty symbols stay under the count at which the window minimises; twenty-five were above
    // it.
    EXPECT_FALSE(watch.seen);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    w.removeEventFilter(&watch);

    // An empty list is refused.
    QTest::mouseClick(w.cmdClear, Qt::LeftButton);
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].text, "Please enter some stock symbol in the box, then click this [download] button");
    EXPECT_EQ(dialogs.messages[2].icon, MessageIcon::Warning);
}

TEST_F(HistQtWindowTest, StopKeepsTheFilesWrittenAndTheCaptionsShowProgress) {
    frmHistQT& w = openFromToolbar();
    w.txtStockList->setPlainText("A  B  C  D");
    std::vector<std::string> captions;
    // During the first symbol's fetch: note the captions and press Stop.
    QTimer::singleShot(0, &w, [&] {
        captions = {w.windowTitle().toStdString(), window->windowTitle().toStdString()};
        QTest::mouseClick(w.cmdStop, Qt::LeftButton);
    });
    // Kept before the download to check that the main caption is put back after it.
    const QString mainCaption = window->windowTitle();
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Download Historical Quotes - Download in progress ... 1 of 4");
    // During the run the main window's caption carries the version and the same progress.
    EXPECT_EQ(captions[1], std::string("Tavrix (v") + kVersionText + ") - Download in progress ... 1 of 4");
    EXPECT_EQ(window->windowTitle(), mainCaption);
    // Stop came before the first answer: it was not waited for, and nothing was written.
    EXPECT_FALSE(std::filesystem::exists(out.file("D_A.txt")));
    EXPECT_FALSE(std::filesystem::exists(out.file("D_B.txt")));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The count written is reported even when it is zero.
    EXPECT_EQ(dialogs.messages[0].text, "Stopped: 0 of 4 files written");

    // Use Default Location asks first; Explorer opens the folder through the desktop.
    dialogs.questionAnswers = {true};
    QTest::mouseClick(w.cmdDefault, Qt::LeftButton);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    // folder.path() ends in a separator, so HistQT/ is appended directly.
    EXPECT_EQ(dialogs.questions[0], "Set the file location to " + folder.path() + "HistQT/");
    EXPECT_EQ(dialogs.questionTitles[0], "Are You Sure?");
    EXPECT_EQ(w.txtFileLocation->text().toStdString(), folder.path() + "HistQT/");
    const std::size_t messages = dialogs.messages.size();
    QTest::mouseClick(w.CmdExplorer, Qt::LeftButton);
    EXPECT_EQ(shell.openedFiles, Texts{folder.path() + "HistQT/"});
    // A folder that opens produces no message.
    EXPECT_EQ(dialogs.messages.size(), messages);  // opened: nothing to say
    // Without a file manager the user is told so, and where the files are.
    shell.desktopOpensFiles = false;
    QTest::mouseClick(w.CmdExplorer, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), messages + 1);
    EXPECT_EQ(dialogs.messages.back().text,
              "No file manager could open the output folder.\nThe files are in " + folder.path() + "HistQT/");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
}

}  // namespace
}  // namespace tavrix
