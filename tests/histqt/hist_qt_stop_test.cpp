// The historical quote window against a loopback peer whose answers the test
// controls: Stop while the server holds a request, and the finish messages of
// a batch with a symbol that failed and a file that was cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "../platform/test_peers.h"
#include "fakes.h"
#include "histqt/ui/frm_hist_qt.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using namespace std::chrono;

// A price table of `days` consecutive days, newest first, ending 12 Mar 2024.
std::string table(int days) {
    std::string text = "Date,Open,High,Low,Close,Volume\n";
    const sys_days newest = sys_days{year{2024} / March / 12};
    for (int i = 0; i < days; ++i) {
        const year_month_day d{newest - std::chrono::days{i}};
        char line[64];
        std::snprintf(line, sizeof line, "%04d-%02u-%02u,10,11,9,10.5,%d\n", static_cast<int>(d.year()),
                      static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), 1000 + i);
        text += line;
    }
    return text;
}

class HistQtStopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "hist-qt-stop-test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    void SetUp() override {
        // s=HELD is answered only when the test lets it go; BAD gets a 400, LONG 2,010 days.
        peer.server.Get("/hist", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string symbol = req.get_param_value("s");
            if (symbol == "held") {
                heldArrived = true;
                for (int i = 0; i < 1000 && !letGo; ++i) std::this_thread::sleep_for(milliseconds(10));
            }
            if (symbol == "bad") {
                res.status = 400;
                return;
            }
            asked.fetch_add(1);
            res.set_content(table(symbol == "long" ? 2010 : 5), "text/csv");
        });
        peer.start();
        config.HIS = peer.url("/hist?s=(symbol)&g=(period)");
        settings.set("HistQT", "filelocation", out.path());
        window = std::make_unique<frmHistQT>(HistQtServices{
            settings, dialogs, shell, fetcher, events, clock, [this]() -> const RemoteConfig& { return config; },
            []() -> const TreeItem* { return nullptr; }, folder.path(), nullptr});
        window->show();
    }

    void TearDown() override {
        letGo = true;
        window.reset();
    }

    test::TempFolder folder;
    test::TempFolder out;
    test::HttpPeer peer;
    std::atomic<bool> heldArrived{false};
    std::atomic<bool> letGo{false};
    std::atomic<int> asked{0};
    RemoteConfig config;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    QtPageFetcher fetcher;
    QtEventPump events;
    SystemClock clock;
    std::unique_ptr<frmHistQT> window;
};

// Stop pressed while the server holds a request: the request is cancelled, the
// batch ends at once rather than when the server lets go, and the message says
// what was written.
TEST_F(HistQtStopTest, StopCancelsTheRequestTheServerHolds) {
    frmHistQT& w = *window;
    w.txtStockList->setPlainText("A  B  HELD  C  D");
    QElapsedTimer sinceStop;
    bool stopWasEnabled = false, stopDisabledAtOnce = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!heldArrived || sinceStop.isValid()) return;
        stopWasEnabled = w.cmdStop->isEnabled();
        sinceStop.start();
        QTest::mouseClick(w.cmdStop, Qt::LeftButton);
        stopDisabledAtOnce = !w.cmdStop->isEnabled();
    });
    poll.start();
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);  // returns when the batch has ended
    const qint64 answeredIn = sinceStop.isValid() ? sinceStop.elapsed() : -1;
    poll.stop();

    ASSERT_TRUE(sinceStop.isValid()) << "the held request never arrived";
    EXPECT_TRUE(stopWasEnabled);
    EXPECT_TRUE(stopDisabledAtOnce);
    // Far below the 10 s the server holds the request; the
    // slack is for a loaded machine, not a goal.
    EXPECT_LT(answeredIn, 3000);
    EXPECT_FALSE(w.downloading());
    EXPECT_FALSE(w.cmdStop->isEnabled());
    EXPECT_TRUE(w.cmdDownload->isEnabled());
    EXPECT_FALSE(w.progressBar->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Stopped: 2 of 5 files written");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(std::filesystem::exists(out.file("D_A.txt")));
    EXPECT_TRUE(std::filesystem::exists(out.file("D_B.txt")));
    EXPECT_FALSE(std::filesystem::exists(out.file("D_HELD.txt")));
    EXPECT_FALSE(std::filesystem::exists(out.file("D_C.txt")));
    EXPECT_EQ(asked.load(), 2);  // nothing was asked for after Stop

    // The next batch runs whole.
    letGo = true;
    w.txtStockList->setPlainText("C  D");
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Historical Quote Download Finished Successfully");
}

// A long list minimises the window; its progress and a Stop show in the main
// window's status bar meanwhile, and that Stop ends the batch.
TEST_F(HistQtStopTest, AMinimisedDownloadShowsProgressAndStopInTheMainWindow) {
    QMainWindow main;
    main.statusBar()->showMessage("ready");
    main.show();
    frmHistQT w(HistQtServices{settings, dialogs, shell, fetcher, events, clock,
                               [this]() -> const RemoteConfig& { return config; },
                               []() -> const TreeItem* { return nullptr; }, folder.path(), &main});
    w.show();
    std::string list = "A  B  HELD";
    for (int i = 4; i <= 22; ++i) list += "  S" + std::to_string(i);
    w.txtStockList->setPlainText(QString::fromStdString(list));

    QString labelWhileHeld;
    int barWhileHeld = -1;
    bool minimisedWhileHeld = false, clicked = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!heldArrived || clicked) return;
        auto* strip = main.findChild<QWidget*>("downloadStatusStrip");
        auto* stop = main.findChild<QPushButton*>("downloadStatusStop");
        if (!strip || !stop) return;
        labelWhileHeld = strip->findChild<QLabel*>()->text();
        barWhileHeld = strip->findChild<QProgressBar*>()->value();
        minimisedWhileHeld = w.isMinimized() || w.windowState().testFlag(Qt::WindowMinimized);
        clicked = true;
        QTest::mouseClick(stop, Qt::LeftButton);
    });
    poll.start();
    QTest::mouseClick(w.cmdDownload, Qt::LeftButton);  // returns when the batch has ended
    poll.stop();

    ASSERT_TRUE(clicked) << "no Stop in the main window's status bar while the request was held";
    EXPECT_EQ(labelWhileHeld, "Downloading quotes: 3 of 22");
    EXPECT_EQ(barWhileHeld, 2);
    EXPECT_TRUE(minimisedWhileHeld);
    EXPECT_FALSE(w.downloading());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Stopped: 2 of 22 files written");
    // The strip goes with the batch; the status bar keeps the rest.
    QCoreApplication::processEvents();
    EXPECT_EQ(main.findChild<QWidget*>("downloadStatusStrip"), nullptr);
    EXPECT_EQ(asked.load(), 2);
}

// What the finish message says for a clean batch, a failed symbol, a cut file
// and a missing folder.
TEST_F(HistQtStopTest, TheFinishMessageNamesFailedSymbolsAndCutFiles) {
    struct Case {
        const char* list;
        std::string location;  // empty: the output folder
        std::string text;
        MessageIcon icon;
        // clang-format off
    } cases[] = {
        {"A  B", "", "Historical Quote Download Finished Successfully", MessageIcon::Information},
        {"A  BAD  B", "", "Finished: 2 of 3 files written; BAD: the server answered 400 Bad Request",
         MessageIcon::Warning},
        {"A  LONG", "",
         "Historical Quote Download Finished Successfully\n"
         "D_LONG.txt: the newest 2000 of 2010 days, from 2018-09-21",
         MessageIcon::Information},
        {"BAD  LONG", "",
         "Finished: 1 of 2 files written; BAD: the server answered 400 Bad Request\n"
         "D_LONG.txt: the newest 2000 of 2010 days, from 2018-09-21",
         MessageIcon::Warning},
        {"A  B", out.file("missing"),
         "Quote Download Error\nFile Location not correct\nPlease make sure the file location directory exist\n\n"
         "Finished: 0 of 2 files written",
         MessageIcon::Warning},
    };
    // clang-format on
    for (const Case& c : cases) {
        dialogs.messages.clear();
        window->txtFileLocation->setText(QString::fromStdString(c.location.empty() ? out.path() : c.location));
        window->txtStockList->setPlainText(c.list);
        QTest::mouseClick(window->cmdDownload, Qt::LeftButton);
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.list;
        EXPECT_EQ(dialogs.messages[0].text, c.text) << c.list;
        EXPECT_EQ(dialogs.messages[0].icon, c.icon) << c.list;
    }
    // The cut file holds the newest 2000 days, the oldest first.
    const auto lines = files::readTextLines(out.file("D_LONG.txt"), files::FileKind::Prices);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2001u);
    EXPECT_EQ(lines->at(1).substr(0, 8), "20180921");
    EXPECT_EQ(lines->back().substr(0, 8), "20240312");
}

}  // namespace
}  // namespace tavrix
