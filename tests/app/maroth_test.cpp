// The desktop program starts offscreen: its main window, caption and first pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <csignal>
#include <fstream>

#include "config/remote_config_protocol.h"
#include "browser/ui/frm_main.h"
#include "main_window_access.h"
#include "dataserver/data_server.h"
#include "temp_folder.h"
#include "../platform/test_peers.h"

#include "web_test_support.h"

namespace tavrix {
namespace {

class MarothTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureWebApplication(); }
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
    ASSERT_TRUE(test::waitFor(
        [&] { return window.webBrowser(0).locationName() == "Start" && window.webBrowser(0).readyState() == 4; }));
    EXPECT_EQ(window.webBrowser(0).readyState(), 4);
}

// The executable itself starts and keeps running against a server address.
TEST_F(MarothTest, ExecutableStartsOffscreen) {
    test::HttpPeer peer;
    peer.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>start</body></html>", "text/html");
    });
    // An acknowledged configuration whose start page is the peer's "/".
    peer.server.Get("/cgi-bin/lc.cgi", [&peer](const httplib::Request&, httplib::Response& res) {
        res.set_content("URL:" + peer.url("/") + "\n" + protocol::kAcknowledgement + "0\n", "text/plain");
    });
    std::atomic<bool> requested = false;
    peer.server.set_logger([&](const httplib::Request& req, const httplib::Response&) {
        if (req.path == "/") requested = true;
    });
    peer.start();
    QProcess maroth;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAVRIX_SERVER", QString::fromStdString(peer.url("")));
    maroth.setProcessEnvironment(env);
    maroth.start(QStringLiteral(TAVRIX_MAROTH));
    ASSERT_TRUE(maroth.waitForStarted(10000));
    // The first pane asks the server for its start page.
    EXPECT_TRUE(test::waitFor([&] { return requested || maroth.state() != QProcess::Running; }, 20000));
    EXPECT_TRUE(requested);
    EXPECT_EQ(maroth.state(), QProcess::Running) << maroth.readAllStandardError().toStdString();
    maroth.terminate();
    maroth.waitForFinished(10000);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program against the local data service, in the mode that reports when
// its main window is ready and ends.
class MarothProcessTest : public MarothTest {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TAVRIX_SERVER", QString::fromStdString(server.baseUrl()));
        env.insert("TAVRIX_HOME", QString::fromStdString(home.path()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(config.path()));
        env.insert("TAVRIX_READY_EXIT", "1");
        return env;
    }
    bool logged(const std::string& prefix) const {
        for (const auto& r : server.service().requestLog())
            if (r.rfind(prefix, 0) == 0) return true;
        return false;
    }

    dataserver::DataServer server;
    test::TempFolder home, config, elsewhere;
};

TEST_F(MarothProcessTest, StartsAgainstTheDataServiceAndReportsReady) {
    QProcess maroth;
    maroth.setProcessEnvironment(environment());
    maroth.start(QStringLiteral(TAVRIX_MAROTH));
    ASSERT_TRUE(maroth.waitForFinished(60000));
    const std::string out = maroth.readAllStandardOutput().toStdString();
    EXPECT_EQ(maroth.exitCode(), 0) << maroth.readAllStandardError().toStdString();
    EXPECT_EQ(out.rfind("ready ", 0), 0u) << out;
    // The version file, the configuration, the library list and the start pages were asked for.
    EXPECT_TRUE(logged("/download/marothversion.htm"));
    EXPECT_TRUE(logged("/cgi-bin/lc.cgi?a1=QX&a2=2.6&a8=2.6.4"));
    EXPECT_TRUE(logged("/cgi-bin/link.cgi?msft"));
    // The folders of a normal start, and the tables written at the end.
    for (const char* sub : {"HistQT", "Signal", "Image"})
        EXPECT_TRUE(std::filesystem::is_directory(home.file(sub))) << sub;
    for (const char* name : {"watch.dat", "settab.dat", "setsys.dat", "setshow.dat", "Index.dat"})
        EXPECT_TRUE(home.exists(name)) << name;
}

// A stop signal (a logout, `kill`, Ctrl+C) ends the program as closing its
// window does: it exits normally and writes what the exit writes.
TEST_F(MarothProcessTest, StopSignalsSaveAsANormalExitDoes) {
    for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(stop);
        for (const char* name : {"settab.dat", "setsys.dat", "setshow.dat"}) std::filesystem::remove(home.file(name));
        server.service().clearRequestLog();
        QProcessEnvironment env = environment();
        env.remove("TAVRIX_READY_EXIT");
        QProcess maroth;
        maroth.setProcessEnvironment(env);
        maroth.start(QStringLiteral(TAVRIX_MAROTH));
        ASSERT_TRUE(maroth.waitForStarted(10000));
        // Running with its tables loaded: the link library was asked for and the start pages shown.
        ASSERT_TRUE(test::waitFor([&] { return logged("/start/") || maroth.state() != QProcess::Running; }, 30000));
        ASSERT_EQ(maroth.state(), QProcess::Running) << maroth.readAllStandardError().toStdString();
        test::waitFor([] { return false; }, 500);
        ::kill(static_cast<pid_t>(maroth.processId()), stop);
        ASSERT_TRUE(maroth.waitForFinished(20000));
        EXPECT_EQ(maroth.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(maroth.exitCode(), 0) << maroth.readAllStandardError().toStdString();
        for (const char* name : {"settab.dat", "setsys.dat", "setshow.dat"}) EXPECT_TRUE(home.exists(name)) << name;
    }
}

// A server that accepts and never answers: the start ends in the default state
// (configuration not accepted) by itself, its warning on standard error, instead
// of waiting 91 s or for a click on a box no one can see.
TEST_F(MarothProcessTest, ASilentServerEndsTheStartInTheDefaultState) {
    test::SilentPeer silent;
    QProcessEnvironment env = environment();
    env.insert("TAVRIX_SERVER", QString::fromStdString(silent.url().substr(0, silent.url().size() - 1)));
    QProcess maroth;
    maroth.setProcessEnvironment(env);
    QElapsedTimer elapsed;
    elapsed.start();
    maroth.start(QStringLiteral(TAVRIX_MAROTH));
    // The version check and the configuration have 10 seconds each at most.
    ASSERT_TRUE(maroth.waitForFinished(60000));
    std::printf("silent server: start ended after %lld ms\n", static_cast<long long>(elapsed.elapsed()));
    EXPECT_EQ(maroth.exitCode(), 1);
    EXPECT_EQ(maroth.readAllStandardOutput().toStdString(), "not ready\n");
    EXPECT_NE(maroth.readAllStandardError().toStdString().find(
                  "Tavrix warning: Cannot connect to server, please check your connection to the internet, or try "
                  "again later"),
              std::string::npos);
    for (const char* name : {"watch.dat", "settab.dat"}) EXPECT_FALSE(home.exists(name)) << name;
}

// An upgrade offered to a start that no one watches is not shown and not run.
TEST_F(MarothProcessTest, AnUnattendedStartOffersNoUpgrade) {
    server.service().setVersionText("2.6.5");
    QProcess maroth;
    maroth.setProcessEnvironment(environment());
    maroth.start(QStringLiteral(TAVRIX_MAROTH));
    ASSERT_TRUE(maroth.waitForFinished(60000));
    EXPECT_EQ(maroth.exitCode(), 0);
    EXPECT_NE(maroth.readAllStandardError().toStdString().find("New version 2.6.5 is available"), std::string::npos);
    EXPECT_FALSE(logged("/download/maroth2"));
}

// A start that only reaches the ready window with a watch.dat holding one
// unreadable record: every other list is still there after the exit, the
// file as it was is kept beside it, and a killed write's leftover is gone.
TEST_F(MarothProcessTest, AnUnreadableWatchlistRecordCostsOnlyItself) {
    const std::string watch =
        "\"Group\",\"Mine\"\r\n\"Symbol\",\"IBM\"\r\n\"Symbol\",\"BROKEN\r\n\"Group\",\"Second\"\r\n"
        "\"Symbol\",\"MSFT\"\r\n\"Group\",\"Third\"\r\n\"Symbol\",\"DELL\"\r\n";
    home.write("watch.dat", watch);
    home.write(".watch.dat.tmp4711", std::string(100000, 'x'));
    QProcess maroth;
    maroth.setProcessEnvironment(environment());
    maroth.start(QStringLiteral(TAVRIX_MAROTH));
    ASSERT_TRUE(maroth.waitForFinished(60000));
    EXPECT_EQ(maroth.exitCode(), 0) << maroth.readAllStandardError().toStdString();
    const std::string saved = fileBytes(home.file("watch.dat"));
    EXPECT_NE(saved.find("\"Group\",\"Mine\"\r\n\"Symbol\",\"IBM\"\r\n\"Group\",\"Second\"\r\n\"Symbol\",\"MSFT\"\r\n"
                         "\"Group\",\"Third\"\r\n\"Symbol\",\"DELL\"\r\n"),
              std::string::npos)
        << saved;
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.path())) {
        if (e.path().filename().string().rfind("watch.dat.unreadable-", 0) != 0) continue;
        ++copies;
        EXPECT_EQ(fileBytes(e.path().string()), watch);
    }
    EXPECT_EQ(copies, 1);
    EXPECT_FALSE(home.exists(".watch.dat.tmp4711"));
}

TEST_F(MarothProcessTest, ACopyUnderAnotherNameInstallsItselfAsMarothAndHandsOver) {
    const std::string copy = elsewhere.file("maroth-download");
    std::filesystem::copy_file(TAVRIX_MAROTH, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    QProcess first;
    first.setProcessEnvironment(environment());
    first.start(QString::fromStdString(copy));
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(first.readAllStandardOutput().toStdString(), "");  // the first instance only hands over
    ASSERT_TRUE(home.exists("maroth"));
    EXPECT_EQ(fileBytes(home.file("maroth")), fileBytes(TAVRIX_MAROTH));
    // The installed copy starts (with its own null output streams), asks for its
    // configuration, gets ready, ends by itself and writes its tables on the way out.
    EXPECT_TRUE(test::waitFor([&] { return logged("/cgi-bin/lc.cgi"); }, 60000));
    EXPECT_TRUE(test::waitFor([&] { return home.exists("setshow.dat"); }, 60000));
    test::waitFor([] { return false; }, 500);
}

}  // namespace
}  // namespace tavrix
