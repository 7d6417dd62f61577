// The data service over HTTP: started in-process on a free loopback port and
// asked with a plain HTTP client, as the program asks it.
#include <httplib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <set>

#include "config/remote_config_protocol.h"
#include "dataserver/calendar.h"
#include "dataserver/data_server.h"
#include "dataserver/data_service.h"
#include "page_readers.h"
#include "route_samples.h"
#include "platform/ed25519.h"
#include "signing_keys.h"
#include "temp_folder.h"

// Declared for posix_spawn below, so the spawned server gets this process's environment.
extern char** environ;

namespace tavrix::dataserver {
namespace {

using tavrix::Ed25519Signer;
using tavrix::parseSignatureText;
using tavrix::verifyEd25519;
using testing::HasSubstr;
using testing::StartsWith;

// Dereferences makeDate's result unchecked, so only valid calendar dates may be passed.
Date d(int y, int m, int day) { return *makeDate(y, m, day); }

const Date kToday = d(2024, 3, 15);  // a Friday

// The status and body of one HTTP exchange; get returns status -1 with an empty body when no reply
// came at all, such as after the server stopped.
struct Answer {
    int status = 0;
    std::string body;
};

class DataServerTest : public testing::Test {
protected:
    // Each test gets its own server on the fixed day, on a port chosen at start.
    void SetUp() override { startServer(server_); }

    // Every server here takes kToday as its today, so the dates in the answers are the same on
    // each run.
    static DataServerOptions fixedDay() {
        DataServerOptions options;
        options.today = kToday;
        return options;
    }

    // Replaces server with a new one built from options and started; a port above 0 shows that
    // start bound one.
    static void startServer(std::unique_ptr<DataServer>& server, DataServerOptions options = fixedDay()) {
        server = std::make_unique<DataServer>(std::move(options));
        ASSERT_TRUE(server->start());
        ASSERT_GT(server->port(), 0);
    }

    // Opens a new client for each call, to the given server or to server_ when none is given, and
    // asks for target, which is a path with its query.
    Answer get(const std::string& target, DataServer* server = nullptr) {
        DataServer& s = server ? *server : *server_;
        httplib::Client client("127.0.0.1", s.port());
        auto result = client.Get(target.c_str());
        if (!result) return {-1, ""};
        return {result->status, result->body};
    }

    std::string base() const { return server_->baseUrl(); }

    // A configuration template with its placeholders filled as the program fills them.
    std::string fill(std::string url, const std::map<std::string, std::string>& values) {
        // Fills each placeholder, checks that the URL points at this server, and returns only the
        // path and query after the base, as get expects them.
        for (const auto& [placeholder, value] : values) test::replaceAll(url, placeholder, value);
        EXPECT_THAT(url, StartsWith(base()));
        return url.substr(base().size());
    }

    // Asks for the configuration with the program's own query, expects 200, and splits the reply
    // into values and tips, noting whether the acknowledgement came.
    test::ParsedConfig config() {
        Answer answer = get("/cgi-bin/" + protocol::configurationQuery());
        EXPECT_EQ(answer.status, 200);
        return test::parseConfig(answer.body, protocol::kAcknowledgement);
    }

    // The daily history URL for the two years up to today, page 1.
    std::string dailyUrl(const std::string& symbol) {
        // SHI's template carries y=0, the first page; the history test swaps it for y=200 and
        // y=400 to get the next pages.
        return fill(config().values["SHI"], {{"(symbol)", symbol},
                                             {"(y1)", "2022"},
                                             {"(m1)", "2"},
                                             {"(d1)", "15"},
                                             {"(y2)", "2024"},
                                             {"(m2)", "2"},
                                             {"(d2)", "15"}});
    }

    std::unique_ptr<DataServer> server_;
};

// Checks the default configuration reply: every key the program uses is there, it is acknowledged,
// it has at least three tips, and every page and chart image it names is served by this same
// server.
TEST_F(DataServerTest, ConfigurationReplyKeysAndAcknowledgement) {
    EXPECT_THAT(base(), StartsWith("http://127.0.0.1:"));
    auto parsed = config();
    EXPECT_TRUE(parsed.acknowledged);
    for (const char* key : {"URL", "UR2", "YRT", "HIS", "SHI", "SDY", "SF3", "SRC", "SRV", "RT3", "SH2", "SH3",
                            "K95", "K96", "K97", "K98", "K99", "PU1", "PU2", "PU3", "PU4", "PU5", "PU6", "PU7"}) {
        EXPECT_TRUE(parsed.values.count(key)) << key;
    }
    EXPECT_GE(parsed.tips.size(), 3u);
    // Every page the configuration names is served.
    for (const char* key : {"URL", "PU1", "PU2", "PU3", "PU4", "PU5", "PU6", "PU7"}) {
        Answer page = get(fill(parsed.values[key], {}));
        EXPECT_EQ(page.status, 200) << key;
        EXPECT_THAT(page.body, HasSubstr("<a href=")) << key;
    }
    for (const char* key : {"K95", "K96", "K97", "K98", "K99"}) {
        // The Glance-Chart page appends a dummy pair to the image address.
        Answer image = get(fill(parsed.values[key], {{"MSFT", "$COMPX"}}) + "&mps123=45678");
        EXPECT_EQ(image.status, 200) << key;
        // An image answer is checked only for a polyline element in its body.
        EXPECT_THAT(image.body, HasSubstr("<polyline")) << key;
    }
}

// Each case changes the configuration reply through ConfigReplyOptions and checks what the parsed
// reply then holds: its acknowledgement, the keys left out, and chosen values; with CR LF lines
// the values keep the CR and the acknowledgement is no longer seen.
TEST_F(DataServerTest, ConfigurationOptionsReachEveryStartUpBranch) {
    struct Case {
        const char* name;
        std::function<void(ConfigReplyOptions&)> set;
        bool acknowledged;
        std::vector<std::string> absent;
        std::map<std::string, std::string> values;
    };
    // clang-format off
    const Case cases[] = {
        {"no ack", [](auto& o) { o.acknowledge = false; }, false, {}, {}},
        {"CR LF", [](auto& o) { o.crlf = true; }, false, {}, {{"SRC", "1\r"}}},
        {"no URL", [](auto& o) { o.omitKeys = {"URL"}; }, true, {"URL"}, {}},
        {"no data sources", [](auto& o) { o.omitKeys = {"SHI", "SH3", "SRC", "SRV", "YRT"}; }, true,
         {"SHI", "SH3", "SRC", "SRV", "YRT"}, {}},
        {"MSG", [](auto& o) { o.msg = "Server maintenance tonight"; }, true, {}, {{"MSG", "Server maintenance tonight"}}},
        {"MSE", [](auto& o) { o.mse = "Upgrade required"; }, true, {}, {{"MSE", "Upgrade required"}}},
        {"MSE cancels", [](auto& o) { o.mse = "Closed"; o.mseAfterAck = true; }, false, {}, {{"MSE", "Closed"}}},
        {"no ack with MSE and MSG", [](auto& o) { o.acknowledge = false; o.mse = "Closed"; o.msg = "Bye"; }, false, {},
         {{"MSE", "Closed"}, {"MSG", "Bye"}}},
        {"GOHOME, plain intraday", [](auto& o) { o.ur2 = "GOHOME"; o.src = "2"; }, true, {}, {{"UR2", "GOHOME"}, {"SRC", "2"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case starts from default options, so only what the case sets differs from the
        // default reply.
        ConfigReplyOptions options;
        c.set(options);
        server_->service().setConfigOptions(options);
        auto parsed = config();
        EXPECT_EQ(parsed.acknowledged, c.acknowledged) << c.name;
        for (const auto& key : c.absent) EXPECT_EQ(parsed.values.count(key), 0u) << c.name << " " << key;
        for (const auto& [key, value] : c.values) EXPECT_EQ(parsed.values[key], value) << c.name << " " << key;
    }
    // Default options again: the reply is acknowledged once more, so later tests are not affected.
    server_->service().setConfigOptions({});
    EXPECT_TRUE(config().acknowledged);
}

// Covers the link list, the version text, the upgrade download and its signature, and the help and
// link pages.
TEST_F(DataServerTest, MakersServerFiles) {
    Answer list = get("/cgi-bin/link.cgi?msft");
    EXPECT_EQ(list.status, 200);
    // The symbol asked in lower case appears upper-cased in the quote link of the list.
    EXPECT_THAT(list.body, HasSubstr("---Quote;{|};" + base() + "/q?s=MSFT&d=t\n"));

    EXPECT_EQ(get("/download/marothversion.htm").body, "2.6.4");
    server_->service().setVersionText("U2.6.5");
    EXPECT_EQ(get("/download/marothversion.htm").body, "U2.6.5");

    server_->service().setUpgradeBytes("abc");
    EXPECT_EQ(get("/download/maroth2").body, "abc");
    // No signing key: no signature.
    EXPECT_EQ(get("/download/maroth2.sig").status, 404);
    // Text that is not a key is refused with false; a PEM private key is accepted, and from then
    // on the signature is served.
    EXPECT_FALSE(server_->service().setUpdateKey("not a key"));
    const std::string key = tavrix::test::throwAwayPrivateKeyPem();
    ASSERT_TRUE(server_->service().setUpdateKey(key));
    // Bytes with a zero byte in them; the length 7 is given so the string keeps everything after
    // the zero, and the body and signature are checked on all of it.
    std::string binary(
        "\x7f"
        "ELF\0\x01\xff",
        7);
    server_->service().setUpgradeBytes(binary);
    EXPECT_EQ(get("/download/maroth2").body, binary);
    // The served signature text is parsed and verified with the public key of the same PEM against
    // exactly the bytes served as the upgrade.
    const auto signature = parseSignatureText(get("/download/maroth2.sig").body);
    ASSERT_TRUE(signature);
    EXPECT_TRUE(verifyEd25519(Ed25519Signer::fromPem(key)->publicKey(), binary, *signature));
    // With an override set, the signature address serves the given text in place of a real
    // signature.
    server_->service().setUpgradeSignatureOverride("forged");
    EXPECT_EQ(get("/download/maroth2.sig").body, "forged");

    for (const char* page : {"/help.htm", "/", "/morelinks.htm", "/linkbrok.htm", "/linksugg.htm"}) {
        Answer answer = get(page);
        EXPECT_EQ(answer.status, 200) << page;
        EXPECT_THAT(answer.body, HasSubstr("<html>")) << page;
    }
    EXPECT_EQ(get("/cgi-bin/banner2.cgi?aagl12345").status, 200);
}

// Daily history comes in pages of 200 lines, newest first: the header, 200 bars and the empty
// piece after the last newline make 202 pieces.
TEST_F(DataServerTest, DailyHistoryPagesOfTwoHundredLinesNewestFirst) {
    std::string url = dailyUrl("msft");
    auto page1 = test::split(get(url).body, "\n");
    std::string url2 = url;
    // y is an offset in lines: y=200 gives the second page.
    test::replaceAll(url2, "y=0", "y=200");
    auto page2 = test::split(get(url2).body, "\n");

    ASSERT_EQ(page1.size(), 202u);
    ASSERT_EQ(page2.size(), 202u);
    EXPECT_EQ(page1[0], "Date,Open,High,Low,Close,Volume");
    EXPECT_EQ(page2[0], "Date,Open,High,Low,Close,Volume");
    EXPECT_EQ(page1[201], "");
    // The range ends before today; today comes from the same-day quote.
    EXPECT_THAT(page1[1], StartsWith("14-Mar-24,"));
    // Newest first across both pages, with no weekday missing and none twice.
    std::vector<std::string> lines(page1.begin() + 1, page1.begin() + 201);
    lines.insert(lines.end(), page2.begin() + 1, page2.begin() + 201);
    Date expected = d(2024, 3, 14);
    for (const auto& line : lines) {
        auto fields = test::split(line, ",");
        ASSERT_EQ(fields.size(), 6u) << line;
        ASSERT_EQ(fields[0], formatDayMonYY(expected)) << line;
        double open = std::stod(fields[1]), high = std::stod(fields[2]), low = std::stod(fields[3]),
               close = std::stod(fields[4]);
        // Each bar's high is at least its open and close, and its low at most.
        EXPECT_GE(high, std::max(open, close)) << line;
        EXPECT_LE(low, std::min(open, close)) << line;
        // One day back, then the trading day at or before it: after 11-Mar-24, a Monday, the 10th
        // is a Sunday and the next expected date is 8-Mar-24.
        expected = tradingDayAtOrBefore(dateFromDays(daysSinceEpoch(expected) - 1));
    }

    // A third page holds what is left of the two years.
    std::string url3 = url;
    // Two years hold about 520 weekdays, so after 400 lines somewhat more than 100 are left, fewer
    // than a full page.
    test::replaceAll(url3, "y=0", "y=400");
    auto page3 = test::split(get(url3).body, "\n");
    EXPECT_GT(page3.size(), 100u);
    EXPECT_LT(page3.size(), 202u);

    // With history that includes today, the newest line is the fixed day itself.
    server_->service().setHistoryIncludesToday(true);
    EXPECT_THAT(test::split(get(url).body, "\n")[1], StartsWith("15-Mar-24,"));
}

// The same-day quote and the real-time quote list must show the same last price and change for one
// symbol.
TEST_F(DataServerTest, SameDayAndRealTimeQuotesAgree) {
    auto parsed = config();
    std::string sameDay = get(fill(parsed.values["SDY"], {{"(symbol)", "msft"}})).body;
    ASSERT_THAT(sameDay, testing::EndsWith("\r\n"));
    // The CRLF end and the quotes are removed so that splitting on commas gives the bare fields.
    std::string cleaned = sameDay.substr(0, sameDay.size() - 2);
    test::replaceAll(cleaned, "\"", "");
    auto fields = test::split(cleaned, ",");
    ASSERT_EQ(fields.size(), 9u);
    EXPECT_EQ(fields[0], "MSFT");
    EXPECT_EQ(fields[2], "3/15/2024");
    EXPECT_EQ(fields[3], "4:00pm");

    // Symbols are joined with pluses and end with one, as the program sends them; the answer has
    // one CRLF line per symbol and an empty piece after the last.
    Answer list = get(fill(parsed.values["YRT"], {}) + "IBM+MSFT+");
    ASSERT_EQ(list.status, 200);
    std::string body = list.body;
    test::replaceAll(body, "\"", "");
    auto lines = test::split(body, "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "");
    auto ibm = test::split(lines[0], ",");
    auto msft = test::split(lines[1], ",");
    ASSERT_EQ(ibm.size(), 9u);
    EXPECT_EQ(ibm[0], "IBM");
    EXPECT_EQ(msft[0], "MSFT");
    EXPECT_EQ(msft[1], "4:00pm");
    EXPECT_EQ(msft[2], fields[1]);  // the same last price
    EXPECT_EQ(msft[3], fields[4]);  // the same change
    EXPECT_THAT(msft[4], testing::EndsWith("%"));
    // The program sends the pluses as they are (a blank in a query); the client above escaped them.
    Reply literal = server_->service().handle("/data/quote?s=IBM+MSFT+");
    EXPECT_EQ(literal.body, list.body);
    // The single-symbol request of the loaders: field 1 the time, field 2 the price.
    auto single = test::split(get(fill(parsed.values["YRT"], {}) + "MSFT").body, ",");
    EXPECT_EQ(single[1], "\"4:00pm\"");
    EXPECT_EQ(single[2], fields[1]);
}

// For each interval the intraday data comes in two forms: the exchange form with a header and 500
// bars, oldest first, and the plain form with 600 space-separated bars and no header, whose newest
// bar matches the exchange form's.
TEST_F(DataServerTest, IntradayFormsForEveryInterval) {
    struct Case {
        const char* interval;
        int barsPerDay;
    };
    // Bars per day over a session from 9:30 to 16:00, 390 minutes: 390/5 gives 78, 390/60 gives
    // 6.5, so 7 with the last hour cut short.
    const Case cases[] = {{"5", 78}, {"10", 39}, {"15", 26}, {"30", 13}, {"60", 7}};
    ConfigReplyOptions plainOptions;
    plainOptions.src = "2";
    for (const auto& c : cases) {
        // Default options give SH3 the exchange form; plainOptions with SRC "2" give the plain
        // form below.
        server_->service().setConfigOptions({});
        std::string exchangeUrl = fill(
            config().values["SH3"], {{"(symbol)", "NASDAQ:MSFT"}, {"(random)", "123456"}, {"(interval)", c.interval}});
        auto exchange = test::split(get(exchangeUrl).body, "\n");
        ASSERT_EQ(exchange.size(), 502u) << c.interval;  // header, 500 bars, empty piece
        EXPECT_EQ(exchange[0], "\"DATE\",\"TIME\",\"OPEN\",\"HIGH\",\"LOW\",\"CLOSE\",\"VOLUME\"");
        auto last = test::split(exchange[500], ",");
        ASSERT_EQ(last.size(), 7u);
        EXPECT_EQ(last[0], "240315") << c.interval;
        // Exchange times are four digits without a colon; the plain form's times have five
        // characters with a colon.
        EXPECT_EQ(last[1].size(), 4u);
        // The last day's bars fill the end of the list: with 78 five-minute bars, index 423 is
        // that day's first bar at 0930 and index 422 is still the day before.
        EXPECT_EQ(test::split(exchange[500 - c.barsPerDay + 1], ",")[1], "0930") << c.interval;
        EXPECT_EQ(test::split(exchange[500 - c.barsPerDay], ",")[0], "240314") << c.interval;

        server_->service().setConfigOptions(plainOptions);
        std::string plainTemplate = config().values["SH3"];
        // The plain form needs realTime=false in the template in place of true.
        test::replaceAll(plainTemplate, "realTime=true", "realTime=false");
        std::string plainUrl =
            fill(plainTemplate, {{"(symbol)", "MSFT"}, {"(random)", "654321"}, {"(interval)", c.interval}});
        auto plain = test::split(get(plainUrl).body, "\n");
        ASSERT_EQ(plain.size(), 601u) << c.interval;  // 600 bars, empty piece; no header
        auto fields = test::split(plain[599], " ");
        // A plain line has as many fields as SF3's comma-separated list names.
        ASSERT_EQ(fields.size(), test::split(config().values["SF3"], ",").size());
        EXPECT_EQ(fields[0], "03/15/2024");
        EXPECT_EQ(fields[1].size(), 5u);
        EXPECT_EQ(fields[1][2], ':');
        // The two forms carry the same bars.
        auto newestExchange = test::split(exchange[500], ",");
        EXPECT_EQ(fields[5], newestExchange[5]) << c.interval;
        EXPECT_EQ(fields[6], newestExchange[6]) << c.interval;
    }
    server_->service().setConfigOptions({});
}

// The look-up page names the listing as an exchange prefix before the symbol: the text between the
// '=' and the colon gives the exchange name with its colon.
TEST_F(DataServerTest, ExchangeLookUpNamesTheListing) {
    std::string url = fill(config().values["SH2"], {{"(symbol)", "MSFT"}});
    std::string page = get(url).body;
    std::size_t p = page.find(":MSFT");
    ASSERT_NE(p, std::string::npos);
    std::size_t e = page.rfind('=', p);
    ASSERT_NE(e, std::string::npos);
    // substr from after '=' of length p-e stops just past the colon, so the colon is part of the
    // expected text.
    EXPECT_EQ(page.substr(e + 1, p - e), "NASDAQ:");
    page = get(fill(config().values["SH2"], {{"(symbol)", "IBM"}})).body;
    EXPECT_THAT(page, HasSubstr("=NYSE:IBM"));
}

// Historical tables for one year in daily, weekly and monthly periods have a header and a number
// of bars within a range for each, such as 50 to 54 weeks.
TEST_F(DataServerTest, HistoricalTablesForEachPeriod) {
    struct Case {
        const char* period;
        std::size_t minLines;
        std::size_t maxLines;
    };
    const Case cases[] = {{"d", 250, 262}, {"w", 50, 54}, {"m", 12, 13}};
    std::string his = config().values["HIS"];
    for (const auto& c : cases) {
        std::string url = fill(his, {{"(symbol)", "ibm"},
                                     {"(y1)", "2023"},
                                     {"(m1)", "2"},
                                     {"(d1)", "15"},
                                     {"(y2)", "2024"},
                                     {"(m2)", "2"},
                                     {"(d2)", "15"},
                                     {"(period)", c.period}});
        // The empty piece after the last newline is removed, and the header line is left out of
        // the counts below.
        auto lines = test::split(get(url).body, "\n");
        ASSERT_EQ(lines.back(), "");
        lines.pop_back();
        EXPECT_EQ(lines[0], "Date,Open,High,Low,Close,Volume") << c.period;
        EXPECT_GE(lines.size() - 1, c.minLines) << c.period;
        EXPECT_LE(lines.size() - 1, c.maxLines) << c.period;
        std::optional<Date> previous;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            ASSERT_EQ(test::split(lines[i], ",").size(), 6u) << lines[i];
        }
    }
}

// At start-up the price files get the checks of the program's own price
// files: bad lines are skipped and named, a file that is not one is not served.
TEST_F(DataServerTest, PriceFilesAreCheckedAtStartUpAndBadLinesNamed) {
    // Price files are read from a data folder given at start; a file's bad lines are reported with
    // their file and line number.
    tavrix::test::TempFolder folder;
    std::ofstream(folder.path() + "ABC.csv") << "Date,Open,High,Low,Close,Volume\r\n"
                                                "2024-03-12,10,11,9.5,10.5,1000\r\n"
                                                "2024-03-13,10,11,9.5,abc,1000\r\n"
                                                "2024-03-14,10.5,11.5,10.25,11.25,0\r\n";
    // Ten thousand zero bytes hold no line end, so the first line is over the 4096-character limit
    // and the whole file is not served.
    std::ofstream(folder.path() + "ZERO.csv") << std::string(10000, '\0');
    DataServerOptions options = fixedDay();
    options.dataDir = folder.path();
    std::unique_ptr<DataServer> server;
    startServer(server, options);
    EXPECT_THAT(server->loadWarnings(),
                testing::ElementsAre("ABC.csv: skipped: line 3: the Close value \"abc\" is not a number",
                                     "ABC.csv: line 4: the volume is 0; the bar is kept without volume",
                                     "ZERO.csv: not served: line 1: the line is longer than 4096 characters"));
    Answer daily = get("/data/daily?s=abc&a=2&b=1&c=2024&d=2&e=15&f=2024&g=d&y=0", server.get());
    EXPECT_EQ(daily.body,
              "Date,Open,High,Low,Close,Volume\n"
              "14-Mar-24,10.50,11.50,10.25,11.25,0\n"
              "12-Mar-24,10.00,11.00,9.50,10.50,1000\n");
}

// A file's columns may come in any order and in any case, and dates in ISO or month/day/year form;
// a bar after today is left out, a file without the needed columns is warned about, and a file not
// ending in .csv gives no warning.
TEST_F(DataServerTest, PricesFromCsvFiles) {
    tavrix::test::TempFolder folder;
    {
        std::ofstream(folder.path() + "ABC.csv") << "close,Date,VOLUME,open,High,low\r\n"
                                                    "10.5,2024-03-13,1000,10,11,9.5\r\n"
                                                    "11.25,3/14/2024,2000,10.5,11.5,10.25\r\n"
                                                    "12,2024-03-18,3000,11,12.5,10.75\r\n";  // after today
        std::ofstream(folder.path() + "bad.csv") << "Date,Open,High\n2024-01-02,1,1\n";
        std::ofstream(folder.path() + "notes.txt") << "not prices";
    }
    DataServerOptions options = fixedDay();
    options.dataDir = folder.path();
    std::unique_ptr<DataServer> server;
    startServer(server, options);
    EXPECT_THAT(server->loadWarnings(), testing::ElementsAre(HasSubstr("bad.csv")));

    Answer daily = get("/data/daily?s=abc&a=2&b=1&c=2024&d=2&e=15&f=2024&g=d&y=0", server.get());
    EXPECT_EQ(daily.body,
              "Date,Open,High,Low,Close,Volume\n"
              "14-Mar-24,10.50,11.50,10.25,11.25,2000\n"
              "13-Mar-24,10.00,11.00,9.50,10.50,1000\n");
    Answer quote = get("/data/quote?s=ABC", server.get());
    // The change and percentage come from the last two closes: 11.25 - 10.50 = +0.75, and 0.75 /
    // 10.50 gives +7.14%.
    EXPECT_EQ(quote.body, "\"ABC\",\"4:00pm\",11.25,+0.75,\"+7.14%\",10.50,11.50,10.25,2000\r\n");
    // A symbol without a file is generated.
    EXPECT_EQ(test::split(get("/data/daily?s=msft&y=0", server.get()).body, "\n").size(), 202u);

    // Generated prices say so in a header of every answer made of them; a file's do not.
    struct Case {
        const char* target;
        const char* mark;
    };
    // clang-format off
    const Case cases[] = {
        {"/data/daily?s=msft&y=0", "sample"},
        {"/data/daily?s=abc&y=0", ""},
        {"/data/history?s=msft&g=d", "sample"},
        {"/data/history?s=abc&g=d", ""},
        {"/data/sameday?s=msft", "sample"},
        {"/data/sameday?s=abc", ""},
        {"/data/intraday/plain?s=msft&i=5", "sample"},
        {"/q?s=msft", "sample"},
        {"/q?s=abc", ""},
        {"/chart/image?s=msft&p=d", "sample"},
        {"/chart/image?s=abc&p=60", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A client of its own so the answer's headers can be read too.
        httplib::Client client("127.0.0.1", server->port());
        auto result = client.Get(c.target);
        ASSERT_TRUE(result) << c.target;
        EXPECT_EQ(result->status, 200) << c.target;
        // The header reads "sample" for generated prices; for a file's prices it is empty, as
        // httplib gives "" for a header that is not there.
        EXPECT_EQ(result->get_header_value(protocol::kPricesHeader), c.mark) << c.target;
        // Pages and pictures a person reads say it in words too.
        const std::string_view target(c.target);
        if (target.starts_with("/q?") || target.starts_with("/chart/")) {
            // *c.mark != 0 is true when the expected mark is not empty.
            EXPECT_EQ(result->body.find("SAMPLE PRICES") != std::string::npos, *c.mark != 0) << c.target;
        }
    }
}

// Two servers started with the same options must answer every kind of request with the same bytes,
// so generated data depends on the request and the fixed day only.
TEST_F(DataServerTest, TwoServersGiveTheSameAnswers) {
    std::unique_ptr<DataServer> other;
    startServer(other);
    const std::string targets[] = {
        "/data/daily?s=qcom&a=2&b=15&c=2022&d=2&e=15&f=2024&g=d&y=200",
        "/data/quote?s=IBM+MSFT+INTC+",
        "/data/intraday/exchange?s=NASDAQ:MSFT&i=15&r=1",
        "/data/intraday/plain?s=GE&i=5&r=2",
        "/data/history?s=%5Eixic&g=w",
        "/data/sameday?s=t",
        "/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XAL",
        "/mnpg?e=NQ",
    };
    for (const auto& target : targets) {
        Answer a = get(target);
        Answer b = get(target, other.get());
        EXPECT_EQ(a.status, 200) << target;
        EXPECT_FALSE(a.body.empty()) << target;
        EXPECT_EQ(a.body, b.body) << target;
    }
}

// Unknown paths give 404, and requests with missing, malformed or out-of-range parameters give
// 400; after all of them the server still answers.
TEST_F(DataServerTest, UnknownPathsAndMalformedQueries) {
    struct Case {
        const char* target;
        int status;
    };
    // clang-format off
    const Case cases[] = {
        {"/nothing/here", 404},
        {"/cgi-bin/other.cgi", 404},
        {"/start/pu9.htm", 404},
        {"/products/sectors/zzzcomp.htm", 404},
        {"/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=ZZZ", 404},
        {"/download/../etc/passwd", 404},
        {"/cgi-bin/lc.cgi", 400},
        {"/cgi-bin/lc.cgi?a1=XX&a2=2.6&a8=2.6.4", 400},
        {"/cgi-bin/link.cgi", 400},
        {"/data/daily", 400},
        {"/data/daily?s=", 400},
        {"/data/daily?s=ms%2Fft", 400},
        {"/data/daily?s=msft&y=abc", 400},
        {"/data/daily?s=msft&y=-200", 400},
        {"/data/daily?s=msft&a=12&b=1&c=2024", 400},
        {"/data/daily?s=msft&a=1&b=1", 400},
        {"/data/daily?s=msft&a=1&b=40&c=2024", 400},
        {"/data/daily?s=msft&y=%zz", 400},
        {"/data/history?s=msft&g=x", 400},
        {"/data/quote", 400},
        {"/data/quote?s=%3C%3E", 400},
        {"/data/intraday/plain?s=msft&i=7", 400},
        {"/data/intraday/exchange?s=msft", 400},
        {"/chart/image?s=msft&p=y", 400},
        {"/mnvl", 400},
        {"/mnvl?e=XX", 400},
        {"/Common/PageViewer.asp?SEC=4", 400},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(get(c.target).status, c.status) << c.target;
    // A day past the month's end is that month's last day.
    EXPECT_EQ(get("/data/daily?s=msft&a=1&b=31&c=2024&d=1&e=31&f=2024").body,
              get("/data/daily?s=msft&a=1&b=29&c=2024&d=1&e=29&f=2024").body);
    // The server is still there.
    EXPECT_EQ(get("/help.htm").status, 200);
}

// A withheld symbol gets an empty 200 answer in every form it can be asked, in any case and with
// an exchange prefix; the quote list leaves it out while keeping the others.
TEST_F(DataServerTest, WithheldDataInEveryFormOfTheSymbol) {
    server_->service().withhold("msft");
    const char* targets[] = {
        "/data/daily?s=msft&y=0",
        "/data/history?s=MSFT&g=d",
        "/data/sameday?s=msft",
        "/data/quote?s=MSFT",
        "/data/intraday/exchange?s=NASDAQ:MSFT&i=5",
        "/data/intraday/plain?s=MSFT&i=5",
        "/data/lookup?s=MSFT",
    };
    for (const char* target : targets) {
        Answer answer = get(target);
        EXPECT_EQ(answer.status, 200) << target;
        EXPECT_EQ(answer.body, "") << target;
    }
    // Other symbols still answer; a list leaves the withheld one out.
    std::string list = get("/data/quote?s=IBM+MSFT+").body;
    EXPECT_THAT(list, StartsWith("\"IBM\","));
    EXPECT_THAT(list, testing::Not(HasSubstr("MSFT")));

    // In ServerError mode every answer for the still withheld symbol becomes a 503.
    server_->service().setWithholdMode(WithholdMode::ServerError);
    for (const char* target : targets) EXPECT_EQ(get(target).status, 503) << target;

    // Release is also case-insensitive: "MSFT" releases what was withheld as "msft".
    server_->service().release("MSFT");
    for (const char* target : targets) EXPECT_EQ(get(target).status, 200) << target;
    EXPECT_NE(get("/data/daily?s=msft&y=0").body, "");

    // Withholding the index symbol also covers its exchange form and its escaped form; these are
    // 503s because the mode is still ServerError.
    server_->service().withhold("^IXIC");
    EXPECT_EQ(get("/data/intraday/exchange?s=INDEX:COMPX&i=5").status, 503);
    EXPECT_EQ(get("/data/daily?s=%5Eixic&y=0").status, 503);

    // withholdAll refuses even symbols never withheld one by one, until it is turned off again.
    server_->service().withholdAll(true);
    EXPECT_EQ(get("/data/quote?s=IBM+GE+").status, 503);
    server_->service().withholdAll(false);
    EXPECT_EQ(get("/data/quote?s=IBM+GE+").status, 200);
    // The configuration itself is never withheld.
    EXPECT_TRUE(config().acknowledged);
}

// Bars stored with putSeries are served exactly as given: the weekdays from 1 to 20 February 2024,
// 14 bars, with prices derived from the day, such as 30.00 to 31.00 on the 20th.
TEST_F(DataServerTest, PutSeriesServesExactBars) {
    std::vector<DailyBar> bars;
    for (int day = 1; day <= 20; ++day) {
        Date date = d(2024, 2, day);
        // Weekend days are skipped, so the series has only weekdays.
        if (!isWeekday(date)) continue;
        bars.push_back({date, 10.0 + day, 11.0 + day, 9.0 + day, 10.5 + day, 1000.0 * day});
    }
    server_->service().putSeries("XYZ", bars);
    auto lines = test::split(get("/data/daily?s=xyz&a=1&b=1&c=2024&d=2&e=15&f=2024&g=d&y=0").body, "\n");
    // 14 bars plus the header and the empty piece after the last newline make 16 pieces.
    ASSERT_EQ(lines.size(), bars.size() + 2);  // fewer than 29 lines: "not enough history" for the loader
    EXPECT_EQ(lines[1], "20-Feb-24,30.00,31.00,29.00,30.50,20000");
    EXPECT_EQ(lines[bars.size()], "01-Feb-24,11.00,12.00,10.00,11.50,1000");
}

// The request log keeps each target in the order it came, unknown paths included.
TEST_F(DataServerTest, RequestLogKeepsTargets) {
    server_->service().clearRequestLog();
    get("/data/sameday?s=msft");
    get("/nothing");
    EXPECT_THAT(server_->service().requestLog(), testing::ElementsAre("/data/sameday?s=msft", "/nothing"));
}

// 500 more requests than the log keeps, each about 1100 characters longer than an entry may be.
TEST_F(DataServerTest, RequestLogStaysWithinItsBound) {
    // Far more requests than it keeps, each longer than an entry: the log keeps the newest, shortened.
    FaultInjectingService& service = server_->service();
    const std::size_t limit = FaultInjectingService::kRequestLogLimit;
    const std::string padding(1100, 'x');
    for (std::size_t i = 0; i < limit + 500; ++i) service.handle("/nothing?n=" + std::to_string(i) + "&p=" + padding);
    const auto log = service.requestLog();
    EXPECT_LE(log.size(), limit);
    for (const auto& entry : log) ASSERT_LE(entry.size(), FaultInjectingService::kRequestLogTarget);
    // The newest request is the last entry, and its shortening keeps the start of the target.
    EXPECT_THAT(log.back(), StartsWith("/nothing?n=" + std::to_string(limit + 499) + "&p=xxx"));
}

// Compares the route table with the samples in both directions and checks each sample answers with
// a body; the update key is set so the signature route has something to serve.
TEST_F(DataServerTest, EveryRouteRowAnswers) {
    // Every row of the route table has a sample request, and every sample reaches its row.
    std::set<std::string> sampled;
    for (const auto& sample : tavrix::test::routeSamples()) sampled.insert(sample.route);
    const auto paths = DataService::routePaths();
    EXPECT_EQ(sampled, std::set<std::string>(paths.begin(), paths.end()));
    ASSERT_TRUE(server_->service().setUpdateKey(tavrix::test::throwAwayPrivateKeyPem()));
    for (const auto& sample : tavrix::test::routeSamples()) {
        const Answer answer = get(sample.target);
        EXPECT_EQ(answer.status, 200) << sample.target;
        EXPECT_FALSE(answer.body.empty()) << sample.target;
    }
    // Paths close to a route but not matching it give 404.
    EXPECT_EQ(get("/start/pu.htm").status, 404);
    EXPECT_EQ(get("/products/sectors/nothing.htm").status, 404);
}

// Index component pages list ten members each; each market activity page and exchange has quote
// links, the first of which has 15 links like it on the page and is served here.
TEST_F(DataServerTest, IndexComponentAndMarketActivityPages) {
    struct Case {
        const char* target;
        const char* exchange;
        std::size_t members;
    };
    // clang-format off
    const Case cases[] = {
        {"/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XAL", "AMEX", 10},
        {"/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-gold.doc", "CBOE", 10},
        {"/products/sectors/soxcomp.htm", "PHLX", 10},
    };
    // clang-format on
    for (const auto& c : cases) {
        Answer page = get(c.target);
        ASSERT_EQ(page.status, 200) << c.target;
        auto symbols = test::readIndexComponents(page.body, c.exchange);
        EXPECT_EQ(symbols.size(), c.members) << c.target;
    }
    EXPECT_EQ(test::readIndexComponents(get("/products/sectors/soxcomp.htm").body, "PHLX")[0], "ALTR");

    for (const char* path : {"/mnvl", "/mnpg", "/mnpl"}) {
        for (const char* e : {"O", "AQ", "NQ"}) {
            std::string target = std::string(path) + "?e=" + e;
            Answer page = get(target);
            ASSERT_EQ(page.status, 200) << target;
            auto links = test::linkAddresses(page.body, base());
            std::string first;
            for (const auto& link : links) {
                if (link.find("/q?s=") != std::string::npos) {
                    first = link;
                    break;
                }
            }
            ASSERT_FALSE(first.empty()) << target;
            // The symbol is the text after "s=" up to the next '&', or to the end.
            std::string symbol = first.substr(first.find("s=") + 2);
            symbol = symbol.substr(0, symbol.find('&'));
            EXPECT_EQ(test::symbolsLike(first, symbol, links).size(), 15u) << target;
            EXPECT_EQ(get(first.substr(base().size())).status, 200) << first;
        }
    }
}

// Twelve connections are opened and never send anything, then a real request is made with a
// one-second read timeout.
TEST_F(DataServerTest, IdleConnectionsDoNotStarveNewRequests) {
    // A browser keeps several connections open without sending; each holds a worker.
    std::vector<int> idle;
    for (int i = 0; i < 12; ++i) {
        int sock = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(sock, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server_->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        idle.push_back(sock);
    }
    httplib::Client client("127.0.0.1", server_->port());
    client.set_read_timeout(1, 0);  // well below the time an idle connection holds its worker
    auto result = client.Get("/data/sameday?s=msft");
    // The idle sockets are closed before the assertions, so they are closed whatever the outcome.
    for (int sock : idle) close(sock);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
}

// A second server on a port already bound fails to start and is not running, while the first goes
// on until stopped; after that no connection is possible, so get gives -1.
TEST_F(DataServerTest, ASecondServerCannotTakeABoundPort) {
    DataServer second(fixedDay());
    EXPECT_FALSE(second.start("127.0.0.1", server_->port()));
    EXPECT_FALSE(second.running());
    EXPECT_TRUE(server_->running());
    server_->stop();
    EXPECT_FALSE(server_->running());
    EXPECT_EQ(get("/help.htm").status, -1);
}

// ---------------------------------------------------------------- hostile clients

// A raw connection to the server: what a hostile or careless client sends.
class RawClient {
public:
    // Connects to the loopback address at port; the five-second receive timeout keeps every read
    // below from blocking for good.
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval wait{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    bool connected() const { return connected_; }
    // One send call: it counts as failed unless every byte was sent, and MSG_NOSIGNAL makes
    // writing to a closed connection return an error instead of raising SIGPIPE.
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes (or 5 s pass without a byte).
    std::string readAll() {
        std::string out;
        char buffer[65536];
        ssize_t n = 0;
        while ((n = recv(fd_, buffer, sizeof buffer, 0)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        // True only after a clean close; a timeout leaves it false.
        closedByServer_ = n == 0;
        return out;
    }
    // One whole answer: its head and a body of its Content-Length (or what came in 5 s).
    std::string readAnswer() {
        std::string out;
        char buffer[65536];
        for (;;) {
            // Once the head's end is found, the body length is taken from a Content-Length that
            // comes before that end, else 0: a head ending at 100 with length 5 needs 109 bytes.
            const std::size_t head = out.find("\r\n\r\n");
            if (head != std::string::npos) {
                const std::size_t at = out.find("Content-Length: ");
                // 16 is the length of "Content-Length: "; stoul stops at the CR after the digits.
                const std::size_t length = at < head ? std::stoul(out.substr(at + 16)) : 0;
                if (out.size() >= head + 4 + length) return out;
            }
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // A close or the timeout returns what came so far, even if the answer is not whole.
            if (n <= 0) return out;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // After readAll: true when it ended because the server closed the connection.
    bool endedByServer() const { return closedByServer_; }
    // True when the server closed the connection (a read gives end of stream).
    bool closedByServer() {
        // A one-byte read gives 0 only when the server closed; a byte or the timeout gives false.
        char c = 0;
        return recv(fd_, &c, 1, 0) == 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closedByServer_ = false;
};

// A minimal HTTP/1.1 GET; with close set, the server ends the connection after this answer, which
// lets readAll return.
std::string getRequest(const std::string& target, bool close = false) {
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + (close ? "Connection: close\r\n" : "") + "\r\n";
}

// The same tests on a server whose whole-request deadline is 800 ms.
class HostileClientTest : public DataServerTest {
protected:
    void SetUp() override {
        DataServerOptions options = fixedDay();
        options.requestDeadline = std::chrono::milliseconds(800);
        startServer(server_, options);
    }
};

// 64 connections each send an unfinished request; well-behaved requests are served meanwhile, and
// then every slow connection must be closed by the server within 20 seconds.
TEST_F(HostileClientTest, SlowSendersAreCutOffAndDoNotStopOthers) {
    // More trickling connections than the old server had workers.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawClient>(server_->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET /help.htm HTTP/1.1\r\nX"));
    }
    // Well-behaved clients are answered meanwhile.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(get("/download/marothversion.htm").status, 200);
    // One byte at a time keeps no connection past its whole-request deadline.
    const auto start = std::chrono::steady_clock::now();
    bool allClosed = false;
    while (!allClosed && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        allClosed = true;
        // A client still counts as open while its send succeeds; the loop sends again every 100 ms
        // because one send to a connection the server closed can still succeed.
        for (auto& client : slow) allClosed = !client->send("-") ? allClosed : false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(allClosed);
    EXPECT_TRUE(slow.front()->closedByServer());
}

// Three requests in one send, the last asking to close, must be answered in the order sent: 200,
// 404, 200.
TEST_F(HostileClientTest, PipelinedRequestsAreAnsweredInOrder) {
    RawClient client(server_->port());
    ASSERT_TRUE(client.send(getRequest("/download/marothversion.htm") + getRequest("/nothing") +
                            getRequest("/data/sameday?s=msft", true)));
    const std::string answers = client.readAll();
    const std::size_t first = answers.find("HTTP/1.1 200");
    const std::size_t second = answers.find("HTTP/1.1 404");
    // The search starts after the first match, so the third answer is a different 200.
    const std::size_t third = answers.find("HTTP/1.1 200", first + 1);
    ASSERT_NE(first, std::string::npos) << answers;
    ASSERT_NE(second, std::string::npos) << answers;
    ASSERT_NE(third, std::string::npos) << answers;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_THAT(answers.substr(third), HasSubstr("\"3/15/2024\""));

    // A long pipeline (more than one read's worth of bytes) is answered whole.
    RawClient many(server_->port());
    std::string pipeline;
    // Each request is 53 bytes, so 300 of them make about 16,000 bytes sent at once; only the last
    // asks to close.
    for (int i = 0; i < 299; ++i) pipeline += getRequest("/download/marothversion.htm");
    ASSERT_TRUE(many.send(pipeline + getRequest("/download/marothversion.htm", true)));
    const std::string all = many.readAll();
    std::size_t count = 0;
    // Moving one past each match counts every answer once.
    for (std::size_t at = 0; (at = all.find("HTTP/1.1 200 OK", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 300u);
}

// Refusals come as status lines: 431 for an over-long request line, 413 for a too-large declared
// body, 400 for text that is not HTTP, and 405 for POST.
TEST_F(HostileClientTest, OversizedOrMalformedRequestsAreRefused) {
    struct Case {
        std::string request;
        const char* statusLine;
    };
    // clang-format off
    const Case cases[] = {
        {getRequest("/data/quote?s=" + std::string(20000, 'A')), "HTTP/1.1 431"},
        {"GET / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n", "HTTP/1.1 413"},
        {"NOT HTTP AT ALL\r\n\r\n", "HTTP/1.1 400"},
        {"POST /cgi-bin/lc.cgi HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "HTTP/1.1 405"},
    };
    // clang-format on
    for (const Case& c : cases) {
        RawClient client(server_->port());
        ASSERT_TRUE(client.send(c.request));
        EXPECT_THAT(client.readAll(), StartsWith(c.statusLine)) << c.request.substr(0, 40);
    }
    // A HEAD request gets the headers of the GET answer and no body.
    RawClient head(server_->port());
    ASSERT_TRUE(head.send("HEAD /download/marothversion.htm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string answer = head.readAll();
    EXPECT_THAT(answer, StartsWith("HTTP/1.1 200"));
    // 5 is the length of the default version text, "2.6.4", which a GET would send as the body.
    EXPECT_THAT(answer, HasSubstr("Content-Length: 5\r\n"));
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "");
}

// A quote list may hold up to 100 symbols; one more gives 400 with a message saying so.
TEST_F(HostileClientTest, QuoteListsAreBoundedInSymbols) {
    auto list = [](int count) {
        std::string symbols;
        for (int i = 0; i < count; ++i) symbols += "S" + std::to_string(i) + "+";
        return "/data/quote?s=" + symbols;
    };
    EXPECT_EQ(get(list(100)).status, 200);
    Answer tooMany = get(list(101));
    EXPECT_EQ(tooMany.status, 400);
    EXPECT_THAT(tooMany.body, HasSubstr("at most 100 symbols"));
}

// A server allowing 40 connections is filled with 40 idle keep-alive connections; new clients must
// still be served, the oldest idle connection making room.
TEST_F(HostileClientTest, AtTheConnectionLimitIdleConnectionsGiveWay) {
    DataServerOptions options = fixedDay();
    options.maxConnections = 40;
    std::unique_ptr<DataServer> small;
    startServer(small, options);
    // Forty idle keep-alive connections after one answer each fill the server.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<RawClient>(small->port()));
        ASSERT_TRUE(idle.back()->send(getRequest("/download/marothversion.htm")));
    }
    // Every one has its answer and waits idle for a next request (a busy machine may take
    // longer than a fixed pause to answer forty).
    std::vector<std::string> answers;
    for (auto& client : idle) answers.push_back(client->readAnswer());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // New clients are still served, and the oldest idle connections made room for them.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get("/data/sameday?s=msft", small.get()).status, 200);
    EXPECT_THAT(answers.front(), StartsWith("HTTP/1.1 200"));  // its answer came, then it was closed
    // The oldest connection gets nothing after its answer, and its read ends with a close by the
    // server.
    EXPECT_EQ(idle.front()->readAll(), "");
    EXPECT_TRUE(idle.front()->endedByServer());
}

// 300 connections that never send must not keep a new request from an answer within two seconds,
// and idle connections are closed at the deadline too.
TEST_F(HostileClientTest, ManyIdleKeepAliveConnectionsDoNotStarveNewRequests) {
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<RawClient>(server_->port()));
        ASSERT_TRUE(idle.back()->connected());
    }
    httplib::Client client("127.0.0.1", server_->port());
    client.set_read_timeout(2, 0);
    auto result = client.Get("/data/sameday?s=msft");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    // Idle connections end at the deadline too.
    EXPECT_TRUE(idle.front()->closedByServer());
}

// The command-line program prints its address first and serves until told to stop.
TEST(DataServerProgram, PrintsItsAddressAndServes) {
    // The child's standard output goes to the pipe's write end, and the child does not keep the
    // read end.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The path of the built server program, given at compile time.
    std::string program = TAVRIX_DATASERVER_PROGRAM;
    tavrix::test::TempFolder keys;
    const std::string keyPem = tavrix::test::throwAwayPrivateKeyPem();
    keys.write("update.pem", keyPem);
    // Port 0 lets the program choose a free port; the other options fix today, drop the
    // acknowledgement, withhold one symbol and give the signing key file.
    std::vector<std::string> args = {program,    "--port",     "0",   "--today",      "2024-03-15",
                                     "--no-ack", "--withhold", "IBM", "--update-key", keys.file("update.pem")};
    std::vector<char*> argv;
    // The pointers come from args' strings, so args must outlive the posix_spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so the read below sees end of file if the program exits
    // without printing a line.
    close(out[1]);

    std::string first;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') first += c;
    close(out[0]);
    ASSERT_THAT(first, StartsWith("listening on http://127.0.0.1:"));
    // The port is the number after the last colon of that line.
    int port = std::stoi(first.substr(first.rfind(':') + 1));
    httplib::Client client("127.0.0.1", port);
    auto reply = client.Get(("/cgi-bin/" + protocol::configurationQuery()).c_str());
    ASSERT_TRUE(reply);
    auto parsed = test::parseConfig(reply->body, protocol::kAcknowledgement);
    // --no-ack takes the acknowledgement out of the configuration reply.
    EXPECT_FALSE(parsed.acknowledged);
    EXPECT_EQ(parsed.values["URL"], "http://127.0.0.1:" + std::to_string(port) + "/start/home.htm");
    auto withheld = client.Get("/data/sameday?s=ibm");
    ASSERT_TRUE(withheld);
    EXPECT_EQ(withheld->body, "");
    auto sameDay = client.Get("/data/sameday?s=msft");
    ASSERT_TRUE(sameDay);
    EXPECT_THAT(sameDay->body, HasSubstr("\"3/15/2024\""));
    // The upgrade comes with its signature by the key given.
    auto upgrade = client.Get("/download/maroth2");
    auto signature = client.Get("/download/maroth2.sig");
    ASSERT_TRUE(upgrade && signature);
    const auto raw = parseSignatureText(signature->body);
    ASSERT_TRUE(raw);
    EXPECT_TRUE(verifyEd25519(Ed25519Signer::fromPem(keyPem)->publicKey(), upgrade->body, *raw));

    // SIGTERM must make the program exit normally with status 0.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tavrix::dataserver
