// Requests the Qt page fetcher sends ahead of the fetch that takes their
// answers, against a loopback peer that counts what it was asked.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/fetch_failure.h"
#include "platform/qt/qt_page_fetcher.h"
#include "test_peers.h"

using namespace std::chrono_literals;

namespace tavrix {
namespace {

class FetchAheadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "fetch_ahead_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
    }

    void SetUp() override {
        auto answer = [this](const char* path, std::string body) {
            peer_.server.Get(path, [this, path, body](const httplib::Request&, httplib::Response& res) {
                arrived(path);
                res.set_content(body, "text/plain");
            });
        };
        answer("/hello", "hello\r\nworld");
        answer("/other", "other answer");
        // Answers only once "/other" has been asked for (or after 5 s): the
        // two requests must be on their way at the same time.
        peer_.server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            arrived("/held");
            std::unique_lock lock(mutex_);
            otherWhileHeld_ = arrivedOther_.wait_for(lock, 5s, [this] { return counts_["/other"] > 0; });
            res.set_content("held answer", "text/plain");
        });
        peer_.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            arrived("/slow");
            std::this_thread::sleep_for(600ms);
            res.set_content("slow answer", "text/plain");
        });
        peer_.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1024 * 1024, 'x'), "application/octet-stream");
        });
        peer_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not found page", "text/html");
        });
        peer_.serveStall("/stall");  // headers and the first bytes of a body, then silence
        peer_.start();
    }

    void arrived(const std::string& path) {
        {
            std::lock_guard lock(mutex_);
            ++counts_[path];
        }
        arrivedOther_.notify_all();
    }
    int count(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    // Lets events run until the condition holds, for at most `ms` milliseconds.
    template <typename Condition>
    static bool pumpUntil(Condition condition, int ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(2ms);
        }
        return condition();
    }

    std::mutex mutex_;
    std::condition_variable arrivedOther_;
    std::map<std::string, int> counts_;
    bool otherWhileHeld_ = false;
    test::HttpPeer peer_;
    static inline QCoreApplication* app_ = nullptr;
};

// The peer holds the first answer until the second request has come: only two
// requests on their way together get both answers at once.
TEST_F(FetchAheadTest, RequestsSentAheadAreOnTheirWayTogether) {
    QtPageFetcher fetcher;
    fetcher.sendAhead(peer_.url("/held"), 10, 64 * 1024);
    fetcher.sendAhead(peer_.url("/other"), 10, 64 * 1024);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(fetcher.fetch(peer_.url("/held")), "held answer");
    EXPECT_TRUE(otherWhileHeld_);
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_EQ(fetcher.fetch(peer_.url("/other")), "other answer");
    EXPECT_EQ(count("/held"), 1);
    EXPECT_EQ(count("/other"), 1);
}

TEST_F(FetchAheadTest, TheNextFetchOfTheAddressTakesTheAnswerOnce) {
    QtPageFetcher fetcher;
    std::string told = "(not told)";
    fetcher.sendAhead(peer_.url("/hello"), 10, 64 * 1024, [&](const std::string& answer) { told = answer; });
    fetcher.sendAhead(peer_.url("/hello"), 10, 64 * 1024);  // already on its way: not sent twice
    // The answer is told as it comes, before anyone fetches it.
    ASSERT_TRUE(pumpUntil([&] { return told != "(not told)"; }));
    EXPECT_EQ(told, "hello\r\nworld");
    EXPECT_EQ(count("/hello"), 1);
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
    EXPECT_EQ(fetcher.failureText(), "");
    EXPECT_EQ(count("/hello"), 1);
    // Taken: the next fetch asks again.
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
    EXPECT_EQ(count("/hello"), 2);
}

// Until a fetch takes it, a request sent ahead is not the fetcher's running
// one: a cancel leaves it alone and other fetches do not end it.
TEST_F(FetchAheadTest, ARequestSentAheadIsNotTheRunningOne) {
    QtPageFetcher fetcher;
    fetcher.sendAhead(peer_.url("/slow"), 10, 64 * 1024);
    EXPECT_FALSE(fetcher.isBusy());
    fetcher.cancel();
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
    EXPECT_EQ(fetcher.fetch(peer_.url("/slow")), "slow answer");
    EXPECT_EQ(count("/slow"), 1);
}

// The answer's listener sends the next request ahead at once, as the start
// does with the library list after the configuration.
TEST_F(FetchAheadTest, AnAnswerCanSendTheNextRequestAhead) {
    QtPageFetcher fetcher;
    fetcher.sendAhead(peer_.url("/hello"), 10, 64 * 1024, [&](const std::string& answer) {
        if (answer == "hello\r\nworld") fetcher.sendAhead(peer_.url("/other"), 10, 64 * 1024);
    });
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
    ASSERT_TRUE(pumpUntil([&] { return count("/other") == 1; })) << "no fetch asked for it: it went ahead";
    EXPECT_EQ(fetcher.fetch(peer_.url("/other")), "other answer");
    EXPECT_EQ(count("/other"), 1);
}

// A request sent ahead keeps the bounds it was sent with, whatever the fetcher's
// own are when a fetch takes it, and its failure is the fetch's.
TEST_F(FetchAheadTest, ARequestSentAheadKeepsItsOwnBounds) {
    struct Case {
        const char* path;
        int seconds;
        std::size_t maxBytes;
        std::string failure;
    };
    const Case cases[] = {
        {"/big", 10, 1024, tooLargeText(1024)},
        {"/stall", 1, 64 * 1024, outOfTimeText(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QtPageFetcher fetcher;
        fetcher.setTimeout(30);
        fetcher.setMaxBodySize(0);
        std::string told = "(not told)";
        fetcher.sendAhead(peer_.url(c.path), c.seconds, c.maxBytes, [&](const std::string& answer) { told = answer; });
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(fetcher.fetch(peer_.url(c.path)), "");
        EXPECT_LT(timer.elapsed(), c.seconds * 1000 + 1500);
        EXPECT_EQ(fetcher.failureText(), c.failure);
        EXPECT_EQ(told, "");
    }
    QtPageFetcher fetcher;
    fetcher.sendAhead(peer_.url("/missing"), 10, 64 * 1024);
    EXPECT_EQ(fetcher.fetch(peer_.url("/missing")), "");
    EXPECT_NE(fetcher.failureText().find("404"), std::string::npos) << fetcher.failureText();
}

TEST_F(FetchAheadTest, AFetchThatTookARequestSentAheadCanBeCancelled) {
    QtPageFetcher fetcher;
    fetcher.sendAhead(peer_.url("/slow"), 10, 64 * 1024);
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(fetcher.isBusy());
        fetcher.cancel();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(fetcher.fetch(peer_.url("/slow")), "");
    EXPECT_LT(timer.elapsed(), 550);
    EXPECT_FALSE(fetcher.isBusy());
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
}

TEST_F(FetchAheadTest, AFetcherEndedWithRequestsAheadTellsNoOne) {
    bool told = false;
    {
        QtPageFetcher fetcher;
        fetcher.sendAhead(peer_.url("/slow"), 10, 64 * 1024, [&](const std::string&) { told = true; });
        fetcher.sendAhead("not an address", 10, 64 * 1024, [&](const std::string&) { told = true; });
    }
    pumpUntil([] { return false; }, 1000);  // past the slow answer's time: nothing may come
    EXPECT_FALSE(told);
    QtPageFetcher fetcher;
    fetcher.sendAhead("not an address", 10, 64 * 1024);
    EXPECT_EQ(fetcher.fetch("not an address"), "");
    EXPECT_EQ(fetcher.failureText(), "the address is not valid");
}

}  // namespace
}  // namespace tavrix
