// Restarting the data service: who may ask for it, and the built program
// restarting in place (same process, same port) with the user's data source
// read again, asked by the restart request and by SIGHUP.
#include <arpa/inet.h>
#include <httplib.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "config/data_source_settings.h"
#include "config/remote_config_protocol.h"
#include "config/restart_protocol.h"
#include "dataserver/data_server.h"
#include "fake_upstream.h"
#include "platform/qt/qt_settings_store.h"
#include "service_process.h"
#include "temp_folder.h"

namespace tavrix::dataserver {
namespace {

using testing::HasSubstr;

// Checks the condition every 10 ms until the limit, 20 s by default, runs out. It then checks once
// more, so a condition that turns true right at the deadline still counts; the result says whether
// it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Builds the single header the restart route looks at. The tests send "1" when they expect
// acceptance and other values, or no header, when they expect refusal.
httplib::Headers restartHeader(const char* value) { return {{protocol::kRestartHeader, value}}; }

// The handler only counts its calls, so the test can see whether a restart was asked without
// anything restarting. The second argument true makes an accepted answer name the setup as the
// data source; the next test passes false and gets the command-line value.
TEST(ServiceRestart, OnlyAPostFromThisMachineWithTheHeaderRestarts) {
    std::atomic<int> restarts{0};
    DataServer server;
    server.setRestartHandler([&] { ++restarts; }, true);
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());

    // post picks POST over GET; header is std::nullopt when no restart header is sent at all,
    // which is distinct from sending a wrong value; status is the refusal code expected.
    struct Case {
        const char* what;
        bool post;
        std::optional<const char*> header;
        int status;
    };
    // clang-format off
    const Case refused[] = {
        {"a GET, as a link in a page would send", false, "1", 405},
        {"a POST without the header, as a form in a page would send", true, std::nullopt, 403},
        {"a POST with another value", true, "yes", 403},
    };
    // clang-format on
    for (const Case& c : refused) {
        // An absent header is an empty header set, not the header with an empty value.
        const httplib::Headers headers = c.header ? restartHeader(*c.header) : httplib::Headers{};
        const auto answer = c.post ? client.Post(protocol::kRestartPath, headers, "", "text/plain")
                                   : client.Get(protocol::kRestartPath, headers);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        // The service goes on.
        const auto page = client.Get("/help.htm");
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(page->status, 200) << c.what;
    }
    // None of the refused requests may have reached the handler.
    EXPECT_EQ(restarts, 0);

    const auto accepted = client.Post(protocol::kRestartPath, restartHeader("1"), "", "text/plain");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 202);
    EXPECT_EQ(accepted->get_header_value(protocol::kDataSourceHeader), protocol::kDataSourceFromSetup);
    // The handler can run after the 202 answer has gone out, so the test polls for it rather than
    // checking at once.
    ASSERT_TRUE(waitFor([&] { return restarts == 1; }));
    // Once the answer is out no new connection reaches this server.
    EXPECT_FALSE(httplib::Client("127.0.0.1", server.port()).Get("/help.htm"));
    // The refused connection above did not call the handler a second time.
    EXPECT_EQ(restarts, 1);
}

// A server with no handler answers 501. One whose handler was set with false still accepts with
// 202, but names the command line as its data source instead of the setup.
TEST(ServiceRestart, AServiceWithoutARestartSaysSoAndOneStartedFromItsCommandLineToo) {
    DataServer plain;
    ASSERT_TRUE(plain.start());
    const auto refused =
        httplib::Client("127.0.0.1", plain.port()).Post(protocol::kRestartPath, restartHeader("1"), "", "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 501);

    DataServer fromCommandLine;
    // A no-op handler is enough here, because only the answer's status and header are checked.
    fromCommandLine.setRestartHandler([] {}, false);
    ASSERT_TRUE(fromCommandLine.start());
    const auto accepted = httplib::Client("127.0.0.1", fromCommandLine.port())
                              .Post(protocol::kRestartPath, restartHeader("1"), "", "text/plain");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 202);
    EXPECT_EQ(accepted->get_header_value(protocol::kDataSourceHeader), protocol::kDataSourceFromCommandLine);
}

// An IPv4 address of this machine that is not a loopback one; empty when it has none.
std::string otherLocalAddress() {
    // getifaddrs hands back a linked list it allocates. Once it has succeeded, the list is freed
    // by freeifaddrs below, whichever path the loop takes.
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return {};
    std::string found;
    // The loop ends at the first match, because found is no longer empty.
    for (ifaddrs* a = all; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        // INET_ADDRSTRLEN is large enough for any dotted IPv4 text, including its terminating
        // zero.
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        found = text;
    }
    freeifaddrs(all);
    return found;
}

TEST(ServiceRestart, ARequestFromAnotherMachineIsRefused) {
    const std::string address = otherLocalAddress();
    // Skipped rather than failed, since the check needs a non-loopback address to connect through.
    if (address.empty()) GTEST_SKIP() << "this machine has no address but loopback";
    std::atomic<int> restarts{0};
    DataServer server;
    server.setRestartHandler([&] { ++restarts; }, true);
    ASSERT_TRUE(server.start("0.0.0.0", 0));
    // Connected to the machine's own network address, the request comes from it and not from loopback.
    const auto answer =
        httplib::Client(address, server.port()).Post(protocol::kRestartPath, restartHeader("1"), "", "text/plain");
    ASSERT_TRUE(answer) << address;
    // The refusal is the same 403 as for a missing header, although the header here is right, so
    // the sender's address alone causes it.
    EXPECT_EQ(answer->status, 403);
    EXPECT_EQ(restarts, 0);
}

// The built program with its own settings and program folder.
class ProgramRestart : public testing::Test {
protected:
    // home holds the settings folder for kelvane.ini and the program folder. prices gets
    // ZZTEST.csv with two daily bars; the first bar's close of 123.45 is what the restart test
    // looks for once the folder source is in use.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::create_directories(home.file("config/kelvane")));
        ASSERT_TRUE(std::filesystem::create_directories(home.file("program")));
        prices.write("ZZTEST.csv",
                     "Date,Open,High,Low,Close,Volume\n2024-03-13,120,125,119,123.45,1000\n"
                     "2024-03-14,123,124,122,123.75,1100\n");
    }

    // XDG_CONFIG_HOME sends the program's settings lookup into the test's own folder. The
    // std::nullopt entries stand for variables left unset; the key test overrides one of them per
    // case.
    std::map<std::string, std::optional<std::string>> environment() const {
        return {{"XDG_CONFIG_HOME", home.file("config")},
                {"TAVRIX_HOME", home.file("program")},
                {"STOOQ_API_KEY", std::nullopt},
                {"TAVRIX_UPSTREAM_KEY", std::nullopt}};
    }

    // Saves the choice into the test's kelvane.ini. saveDataSource returns an empty text on
    // success, and any other text fails the test with that text shown.
    void choose(const DataSourceChoice& choice) {
        QtSettingsStore settings(home.file("config/kelvane/kelvane.ini"));
        ASSERT_EQ(saveDataSource(settings, home.file("program"), choice), "");
    }

    // home holds settings, program folder, output and log; prices is the user's price folder for
    // the Folder choice; cache is passed to the program as --cache.
    test::TempFolder home, prices, cache;
};

TEST_F(ProgramRestart, ARestartRequestAndSIGHUPTakeTheNewDataSource) {
    // --port 0 has the program pick its port, which waitForPort reports; --today fixes the
    // program's date at 2024-03-15.
    test::ServiceProcess service(TAVRIX_DATASERVER_PROGRAM,
                                 {"--port", "0", "--user-settings", "--today", "2024-03-15", "--cache", cache.path()},
                                 environment(), home.file("out.txt"), home.file("log.txt"));
    const int port = service.waitForPort();
    ASSERT_GT(port, 0) << service.output() << service.log();
    httplib::Client client("127.0.0.1", port);

    // Nothing chosen yet: sample prices.
    auto daily = client.Get("/data/daily?s=ZZTEST");
    ASSERT_TRUE(daily);
    // With no source chosen, the prices header marks the answer as sample prices.
    EXPECT_EQ(daily->get_header_value(protocol::kPricesHeader), protocol::kSamplePrices);

    // Refused without the header; the service goes on as it was.
    auto refused = client.Post(protocol::kRestartPath, "", "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
    EXPECT_TRUE(client.Get("/help.htm"));

    // The user's own price files, then the restart request.
    DataSourceChoice folder;
    folder.kind = DataSourceKind::Folder;
    folder.folder = prices.path();
    choose(folder);
    auto accepted = client.Post(protocol::kRestartPath, restartHeader("1"), "", "text/plain");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 202);
    EXPECT_EQ(accepted->get_header_value(protocol::kDataSourceHeader), protocol::kDataSourceFromSetup);
    // After the log shows the restart, the test polls, because the service does not answer while
    // it starts again.
    ASSERT_TRUE(service.waitForLog("restarting\n", 1)) << service.log();
    ASSERT_TRUE(waitFor([&] { return bool(client.Get("/help.htm")); })) << service.log();
    daily = client.Get("/data/daily?s=ZZTEST");
    ASSERT_TRUE(daily);
    // 123.45 comes only from the file written in SetUp, and the sample-prices header is gone, so
    // the folder choice was read again on restart.
    EXPECT_THAT(daily->body, HasSubstr("123.45"));
    EXPECT_FALSE(daily->has_header(protocol::kPricesHeader));
    EXPECT_TRUE(service.running()) << "the same process goes on";

    // Stooq without a key, then SIGHUP: no prices, not sample ones, and the reason once.
    DataSourceChoice stooq;
    stooq.kind = DataSourceKind::Stooq;
    choose(stooq);
    // The Stooq choice is saved before the signal, so the restart it triggers reads the new
    // choice.
    ASSERT_EQ(::kill(service.pid(), SIGHUP), 0);
    // The log text uses a multibyte separator where the no-data header checked below uses a plain
    // ">".
    const std::string needsKey = "the stooq preset needs an API key (Setup \xE2\x80\xBA Data)";
    ASSERT_TRUE(service.waitForLog(needsKey)) << service.log();
    ASSERT_TRUE(waitFor([&] { return bool(client.Get("/help.htm")); })) << service.log();
    daily = client.Get("/data/daily?s=IBM");
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->status, 200);
    // Without a key there are no prices at all: an empty body with status 200, and the reason in
    // the no-data header.
    EXPECT_EQ(daily->body, "");
    EXPECT_FALSE(daily->has_header(protocol::kPricesHeader));
    EXPECT_EQ(daily->get_header_value(protocol::kNoDataHeader), "the stooq preset needs an API key (Setup > Data)");
    // A symbol of no file has no prices; the log says why once per start.
    EXPECT_EQ(test::ServiceProcess::count(service.log(), needsKey), 1) << service.log();
    // Two restarts so far: one from the request and one from SIGHUP.
    EXPECT_EQ(test::ServiceProcess::count(service.log(), "restarting\n"), 2);

    // Three starts, each on the port of the first.
    const std::string listening = "listening on http://127.0.0.1:" + std::to_string(port) + "\n";
    EXPECT_EQ(test::ServiceProcess::count(service.output(), listening), 3) << service.output();
    // A stop with exit status 0 means the process survived both restarts cleanly.
    EXPECT_EQ(service.stop(), 0);
}

// The key of the key file goes to the source (the environment's wins) and
// never into the log; a stand-in of Stooq on loopback sees what is asked.
TEST_F(ProgramRestart, TheKeyGoesToTheSourceAndNeverIntoTheLog) {
    struct Case {
        const char* what;
        std::optional<std::string> environmentKey;
        std::string sent;
    };
    const Case cases[] = {
        {"the key file's key", std::nullopt, "apikey=file-key-93c1"},
        {"the environment's key wins", "env-key-5d2e", "apikey=env-key-5d2e"},
    };
    // The key file holds file-key-93c1 for both cases; only the first case leaves STOOQ_API_KEY
    // unset, so that key is used there.
    DataSourceChoice stooq;
    stooq.kind = DataSourceKind::Stooq;
    stooq.key = "file-key-93c1";
    choose(stooq);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake source per case, serving CSV for "ibm.us", the form the stooq preset gives
        // the symbol IBM (see the upstream address test).
        test::FakeUpstream source;
        source.record("ibm.us",
                      "Date,Open,High,Low,Close,Volume\n2024-03-13,180,182,179,181.25,5000\n"
                      "2024-03-14,181,183,180,182.5,5100\n");
        // A new cache folder per case, so the second run finds nothing from the first run's fetch
        // and has to ask its own source.
        test::TempFolder runCache;
        auto env = environment();
        env["STOOQ_API_KEY"] = c.environmentKey;
        test::ServiceProcess service(TAVRIX_DATASERVER_PROGRAM,
                                     {"--port", "0", "--user-settings", "--today", "2024-03-15", "--upstream-origin",
                                      source.origin(), "--cache", runCache.path()},
                                     env, home.file("out.txt"), home.file("log.txt"));
        ASSERT_GT(service.waitForPort(), 0) << service.log();
        httplib::Client client("127.0.0.1", service.port());
        const auto daily = client.Get("/data/daily?s=IBM");
        ASSERT_TRUE(daily);
        EXPECT_THAT(daily->body, HasSubstr("181.25"));
        EXPECT_FALSE(daily->has_header(protocol::kPricesHeader));
        ASSERT_FALSE(source.targets().empty());
        // The first request the fake source saw carries the key that should win, as an apikey
        // query parameter.
        EXPECT_THAT(source.targets().front(), HasSubstr(c.sent));
        EXPECT_THAT(service.log(), HasSubstr("data source: stooq (Setup \xE2\x80\xBA Data)"));
        // Both keys are checked in both the log and the output, so neither run leaks the key it
        // did not use either.
        for (const char* key : {"file-key-93c1", "env-key-5d2e"}) {
            EXPECT_EQ(service.log().find(key), std::string::npos) << service.log();
            EXPECT_EQ(service.output().find(key), std::string::npos);
        }
        EXPECT_EQ(service.stop(), 0);
    }
}

}  // namespace
}  // namespace tavrix::dataserver
