// The Qt page fetcher against real loopback peers, well-behaved and not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <thread>

#include "platform/fetch_failure.h"
#include "platform/fetch_habit.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "test_peers.h"

using namespace std::chrono_literals;

namespace tavrix {
namespace {

class PageFetcherTest : public ::testing::Test {
protected:
    // Runs once for the suite, so one Qt application serves every test in it.
    static void SetUpTestSuite() {
        // argc and argv must outlive the QCoreApplication, hence the statics.
        static int argc = 1;
        static char name[] = "page_fetcher_test";
        static char* argv[] = {name, nullptr};
        // Another suite in the same process may already have made the application, and only one
        // can exist.
        if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
    }

    // Each test gets a new loopback HttpPeer with routes for success, error statuses, a large
    // body, a redirect loop, a slow answer and a stalled body.
    void SetUp() override {
        peer_.server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello\r\nworld", "text/plain");
        });
        peer_.server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("internal error page", "text/html");
        });
        peer_.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not found page", "text/html");
        });
        peer_.server.Get("/bad", [](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            res.set_content("Bad Request: malformed symbol\n", "text/plain");
        });
        peer_.server.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("<html><body><script>alert(1)</script></body></html>", "text/html");
        });
        peer_.server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body(20 * 1024 * 1024, 'x');
            // Every 4096th byte becomes a letter cycling a to z, so a shifted or cut body shows:
            // byte 4096*27 is in block 27, and 27 % 26 = 1 gives 'b'.
            for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = char('a' + (i / 4096) % 26);
            res.set_content(body, "application/octet-stream");
        });
        peer_.server.Get(
            "/loop", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(peer_.url("/loop")); });
        peer_.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // The 600 ms delay gives the waiting fetch time to run events and to be cancelled.
            std::this_thread::sleep_for(600ms);
            res.set_content("slow answer", "text/plain");
        });
        peer_.serveStall("/stall");  // headers and the first bytes of a body, then silence
        peer_.start();
    }

    test::HttpPeer peer_;
    // Static and inline so that the single application belongs to the suite rather than to each
    // test.
    static inline QCoreApplication* app_ = nullptr;
};

TEST_F(PageFetcherTest, ReturnsTheBodyOfASuccessfulAnswer) {
    QtPageFetcher fetcher;
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
    // fetch waits for its answer, so once it returns the fetcher is idle.
    EXPECT_FALSE(fetcher.isBusy());
    auto bytes = fetcher.fetchBytes(peer_.url("/hello"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello\r\nworld");
}

TEST_F(PageFetcherTest, ReturnsA20MegabyteBodyWhole) {
    QtPageFetcher fetcher;
    std::string body = fetcher.fetch(peer_.url("/big"));
    ASSERT_EQ(body.size(), 20u * 1024 * 1024);
    EXPECT_EQ(body[0], 'a');
    // 4096 * 27 is the start of block 27, which carries 'b'; byte 1 was never marked and stays
    // 'x'.
    EXPECT_EQ(body[4096 * 27], 'b');
    EXPECT_EQ(body[1], 'x');
}

TEST_F(PageFetcherTest, ABodyOverTheSetLimitIsRefusedAndTheLimitCanBeLifted) {
    QtPageFetcher fetcher;
    // A limit of 64 KiB lets the small /hello answer through and refuses the 20 MiB one.
    fetcher.setMaxBodySize(64 * 1024);
    EXPECT_EQ(fetcher.fetch(peer_.url("/big")), "");
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");  // small answers still come
    // Zero lifts the set limit, after which the 20 MiB body comes whole.
    fetcher.setMaxBodySize(0);                                        // back to the fetcher's own limit
    EXPECT_EQ(fetcher.fetch(peer_.url("/big")).size(), 20u * 1024 * 1024);
}

// Every failure is an empty answer, within the time-out, and never an exception.
TEST_F(PageFetcherTest, EveryFailureIsAnEmptyAnswerWithinTheTimeout) {
    // A peer that takes the connection and never answers, so only the time-out ends the fetch.
    test::SilentPeer silent;
    // `said` is how failureText() begins: the reason a message names.
    struct Case {
        const char* what;
        std::string url;
        std::string said;
        // clang-format off
    } cases[] = {
        {"refused port", "http://127.0.0.1:" + std::to_string(test::refusedPort()) + "/",
         "the server could not be reached: Connection refused"},
        {"peer that never answers", silent.url(), "the server did not answer within 1 s"},
        {"HTTP 500", peer_.url("/error"), "the server answered 500 Internal Server Error: internal error page"},
        {"HTTP 404", peer_.url("/missing"), "the server answered 404 Not Found: not found page"},
        {"HTTP 400 with a plain reason", peer_.url("/bad"), "the server answered 400 Bad Request: malformed symbol"},
        {"HTTP 503 with a web page", peer_.url("/busy"), "the server answered 503 Service Unavailable"},
        {"redirect loop", peer_.url("/loop"), "the server could not be reached"},
        {"peer that stalls mid-body", peer_.url("/stall"), "the server did not answer within 1 s"},
        {"not a URL", "::not a url::", "the address is not valid"},
        {"unknown scheme", "gopher://127.0.0.1/", "the server could not be reached"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // A new fetcher for each case keeps one case's failure text from reaching the next.
        QtPageFetcher fetcher;
        // With a 1-second time-out, 2500 ms below leaves room for one full time-out plus slack.
        fetcher.setTimeout(1);
        QElapsedTimer timer;
        timer.start();
        std::string body;
        EXPECT_NO_THROW(body = fetcher.fetch(c.url)) << c.what;
        EXPECT_EQ(body, "") << c.what;
        EXPECT_LT(timer.elapsed(), 2500) << c.what;
        EXPECT_FALSE(fetcher.isBusy()) << c.what;
        const std::string said = fetcher.failureText();
        // Every case must at least begin with its expected reason.
        EXPECT_EQ(said.substr(0, c.said.size()), c.said) << c.what << ": " << said;
        // Whole reasons are exact; the network layer's own words after a prefix vary.
        if (c.said != "the server could not be reached") {
            EXPECT_EQ(said, c.said) << c.what;
        }
    }
    // A success clears the reason of the failure before it.
    QtPageFetcher fetcher;
    // The 400 answer leaves a reason behind, which the next successful fetch must clear.
    fetcher.fetch(peer_.url("/bad"));
    EXPECT_FALSE(fetcher.failureText().empty());
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
    EXPECT_EQ(fetcher.failureText(), "");
}

// A reason taken from a peer's body is one short printable line, never markup.
TEST(FetchFailureText, KeepsOnlyAShortPrintableFirstLine) {
    // A reason is the status, then the phrase, then the body's first line cut to 120 characters;
    // control bytes are dropped, a markup body adds nothing, and a body that only repeats the
    // phrase is not added again.
    struct Case {
        int status;
        const char* phrase;
        std::string body;
        std::string said;
        // clang-format off
    } cases[] = {
        {400, "Bad Request", "Bad Request: malformed symbol", "the server answered 400 Bad Request: malformed symbol"},
        {404, "Not Found", "no such symbol\nsecond line", "the server answered 404 Not Found: no such symbol"},
        {429, "Too Many Requests", "slow\x1b[31m down\x01", "the server answered 429 Too Many Requests: slow[31m down"},
        {500, "", "", "the server answered 500"},
        {502, "Bad Gateway", "<h1>Bad Gateway</h1>", "the server answered 502 Bad Gateway"},
        {403, "Forbidden", std::string(300, 'x'), "the server answered 403 Forbidden: " + std::string(120, 'x')},
        {401, "Unauthorized", "Unauthorized", "the server answered 401 Unauthorized"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(httpFailureText(c.status, c.phrase, c.body), c.said) << c.body;
}

// A body shorter than its declared length is no answer. (Chunks cut short
// at a line's end cannot be told from a whole answer here; the price checker
// refuses a cut within a line.)
TEST_F(PageFetcherTest, ABodyCutShortOfItsDeclaredLengthIsNoAnswer) {
    // Three raw answers carry the same CSV body: with a matching Content-Length, with a
    // Content-Length 500 bytes longer than what is sent, and with no length before the connection
    // closes.
    const std::string body = "Date,Open,High,Low,Close,Volume\n14-Mar-24,1,2,0.5,1.5,100\n";
    struct Case {
        const char* what;
        std::string answer;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"whole", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body,
         body},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size() + 500) +
                          "\r\nConnection: close\r\n\r\n" + body,
         ""},
        {"no length, closed", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body, body},
    };
    // clang-format on
    for (const Case& c : cases) {
        // RawPeer sends exactly these bytes, which lets a Content-Length disagree with the body.
        test::RawPeer peer(c.answer);
        QtPageFetcher fetcher;
        // In the cut-short case the peer never sends the missing bytes, so the 2-second time-out
        // ends the wait and the answer is empty.
        fetcher.setTimeout(2);
        EXPECT_EQ(fetcher.fetch(peer.url()), c.expected) << c.what;
    }
}

// A 20 ms timer ticking during the 600 ms wait shows the event loop kept running; at least 5 ticks
// and a busy reading seen from a tick prove it.
TEST_F(PageFetcherTest, LetsEventsRunWhileItWaits) {
    QtPageFetcher fetcher;
    int ticks = 0;
    bool busyDuringWait = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        busyDuringWait = busyDuringWait || fetcher.isBusy();
    });
    timer.start(20);
    EXPECT_EQ(fetcher.fetch(peer_.url("/slow")), "slow answer");
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(busyDuringWait);
}

// A fetch started from an event while another waits cancels it: the first
// returns empty, the second gets its answer, and the instance works afterwards.
TEST_F(PageFetcherTest, AFetchStartedWhileAnotherRunsCancelsTheFirst) {
    QtPageFetcher fetcher;
    std::string second;
    // After 100 ms the slow fetch is still waiting, and a second fetch starts from inside its
    // event loop.
    QTimer::singleShot(100, [&] {
        // ASSERT_TRUE here only returns from the lambda, so the second fetch is skipped rather
        // than the test stopped.
        ASSERT_TRUE(fetcher.isBusy());
        second = fetcher.fetch(peer_.url("/hello"));
    });
    std::string first = fetcher.fetch(peer_.url("/slow"));
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "hello\r\nworld");
    EXPECT_FALSE(fetcher.isBusy());
    // After the nested fetch cancelled the first, the same instance still fetches normally.
    EXPECT_EQ(fetcher.fetch(peer_.url("/hello")), "hello\r\nworld");
}

TEST_F(PageFetcherTest, CancelFromAnEventEndsTheWaitWithEmptyText) {
    QtPageFetcher fetcher;
    // The cancel comes 100 ms into the 600 ms answer.
    QTimer::singleShot(100, [&] { fetcher.cancel(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(fetcher.fetch(peer_.url("/slow")), "");
    // Ending well under 600 ms shows that the cancel, not the answer, ended the wait.
    EXPECT_LT(timer.elapsed(), 550);
    EXPECT_FALSE(fetcher.isBusy());
}

TEST_F(PageFetcherTest, TheCommonHabitRetriesUntilAnAnswer) {
    QtPageFetcher fetcher;
    QtEventPump events;
    // With the real fetcher and QtEventPump, the retry habit returns the first answer.
    FetchOutcome ok = fetchWithRetries(fetcher, events, peer_.url("/hello"), BusyPolicy::WaitUntilIdle);
    EXPECT_FALSE(ok.gaveUpBusy);
    EXPECT_EQ(ok.text, "hello\r\nworld");
    // The 1-second time-out keeps the failing tries short; /error answers 500 every time, so every
    // try is empty and the result is empty text without giving up for being busy.
    fetcher.setTimeout(1);
    FetchOutcome failed = fetchWithRetries(fetcher, events, peer_.url("/error"), BusyPolicy::GiveUp);
    EXPECT_FALSE(failed.gaveUpBusy);
    EXPECT_EQ(failed.text, "");
}

}  // namespace
}  // namespace tavrix
