// The start's requests against a server that holds the version file's answer
// until the configuration and the library list have been asked for: the
// version check and the window's configuration request then both get their
// answers at once, each request made once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "browser/remote_configuration.h"
#include "browser/startup.h"
#include "config/remote_config_protocol.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "fakes.h"
#include "temp_folder.h"
#include "test_peers.h"

using namespace std::chrono_literals;

namespace tavrix {
namespace {

class StartRequestsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "start_requests_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        peer_.server.Get("/download/marothversion.htm", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            ++counts_["version"];
            othersBeforeVersion_ = arrived_.wait_for(
                lock, hold_, [this] { return counts_["configuration"] > 0 && counts_["library"] > 0; });
            res.set_content("2.6.5", "text/plain");
        });
        peer_.server.Get("/cgi-bin/lc.cgi", [this](const httplib::Request&, httplib::Response& res) {
            arrived("configuration");
            res.set_content("URL:http://srv/start\nSRC:1\n" + std::string(protocol::kAcknowledgement) + "0\n",
                            "text/plain");
        });
        peer_.server.Get("/cgi-bin/link.cgi", [this](const httplib::Request&, httplib::Response& res) {
            arrived("library");
            res.set_content("--Group\n---A;{|};http://a", "text/plain");
        });
        peer_.start();
    }

    void arrived(const std::string& what) {
        {
            std::lock_guard lock(mutex_);
            ++counts_[what];
        }
        arrived_.notify_all();
    }
    int count(const std::string& what) {
        std::lock_guard lock(mutex_);
        return counts_[what];
    }
    std::string base() const {
        const std::string url = peer_.url("/");
        return url.substr(0, url.size() - 1);
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::map<std::string, int> counts_;
    bool othersBeforeVersion_ = false;
    std::chrono::milliseconds hold_ = 5s;  // the longest the version answer is held
    test::HttpPeer peer_;
    static inline QCoreApplication* app_ = nullptr;
};

TEST_F(StartRequestsTest, TheConfigurationIsAskedForWhileTheVersionCheckWaits) {
    test::TempFolder folder;
    QtPageFetcher versionFetcher;
    QtPageFetcher windowFetcher;
    QtEventPump events;
    sendStartRequestsAhead(versionFetcher, windowFetcher, base());

    QElapsedTimer timer;
    timer.start();
    const VersionCheck version = checkVersion(versionFetcher, events, base(), folder.path());
    EXPECT_LT(timer.elapsed(), 4000) << "the version answer waited for requests that never came";
    EXPECT_TRUE(othersBeforeVersion_);
    EXPECT_TRUE(version.offerUpgrade);
    EXPECT_EQ(version.newVersion, "2.6.5");

    // The window's load takes the answers that came meanwhile.
    RemoteSession session;
    test::ScriptedDialogs dialogs;
    EXPECT_TRUE(requestRemoteConfiguration(session, windowFetcher, events, dialogs, base()));
    EXPECT_EQ(session.values.URL, "http://srv/start");
    EXPECT_EQ(session.values.SRC, "1");
    EXPECT_EQ(session.systemLibraryList, (std::vector<std::string>{"", "--Group", "---A;{|};http://a"}));
    EXPECT_TRUE(dialogs.messages.empty());
    for (const char* what : {"version", "configuration", "library"}) EXPECT_EQ(count(what), 1) << what;
}

// Without the requests sent ahead the same server holds the version answer
// for its full time: the test above can tell the two starts apart.
TEST_F(StartRequestsTest, AVersionCheckAloneIsHeld) {
    hold_ = 1s;
    test::TempFolder folder;
    QtPageFetcher versionFetcher;
    QtEventPump events;
    const VersionCheck version = checkVersion(versionFetcher, events, base(), folder.path());
    EXPECT_FALSE(othersBeforeVersion_);
    EXPECT_EQ(version.newVersion, "2.6.5");
    EXPECT_EQ(count("configuration"), 0);
}

}  // namespace
}  // namespace tavrix
