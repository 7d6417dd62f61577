// The desktop program starts offscreen: its main window, caption and first pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include "browser/ui/frm_main.h"
#include "../platform/test_peers.h"

namespace tavrix {
namespace {

bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class MarothTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        prepareWebEngine();
        static int argc = 1;
        static char name[] = "maroth_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};

TEST_F(MarothTest, MainWindowHasItsCaptionAndAPaneThatLoadsPages) {
    test::HttpPeer peer;
    peer.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>Start</title></head><body>start page</body></html>", "text/html");
    });
    peer.start();
    frmMain window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Tavrix (v2.6.4)");
    window.webBrowser(0).navigate(peer.url("/"));
    ASSERT_TRUE(waitFor([&] {
        return window.webBrowser(0).locationName() == "Start" && window.webBrowser(0).readyState() == 4;
    }));
    EXPECT_EQ(window.webBrowser(0).readyState(), 4);
}

// The executable itself starts and keeps running against a server address.
TEST_F(MarothTest, ExecutableStartsOffscreen) {
    test::HttpPeer peer;
    peer.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>start</body></html>", "text/html");
    });
    bool requested = false;
    peer.server.set_logger([&](const httplib::Request&, const httplib::Response&) { requested = true; });
    peer.start();
    QProcess maroth;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAVRIX_SERVER", QString::fromStdString(peer.url("")));
    maroth.setProcessEnvironment(env);
    maroth.start(QStringLiteral(TAVRIX_MAROTH));
    ASSERT_TRUE(maroth.waitForStarted(10000));
    // The first pane asks the server for its start page.
    EXPECT_TRUE(waitFor([&] { return requested || maroth.state() != QProcess::Running; }, 20000));
    EXPECT_TRUE(requested);
    EXPECT_EQ(maroth.state(), QProcess::Running) << maroth.readAllStandardError().toStdString();
    maroth.terminate();
    maroth.waitForFinished(10000);
}

}  // namespace
}  // namespace tavrix
