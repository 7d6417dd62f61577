// The loaders against the local data service over HTTP, through the program's
// own page fetcher, with the remote configuration the service hands out.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/wait.h>

#include "config/remote_config_parse.h"
#include "config/remote_config_protocol.h"
#include "dataserver/data_server.h"
#include "fakes.h"
#include "platform/fetch_habit.h"
#include "platform/files.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "quotes/chart_loaders.h"
#include "quotes/quote_csv.h"
#include "quotes/source_date.h"
#include "quotes/symbol_forms.h"
#include "quotes/trade_list.h"
#include "strategy/chart_data.h"

namespace tavrix {
namespace {

using namespace std::chrono;

// The data server's today and the manual clock are both set to this day. The loaded same-day bar
// therefore carries this date, and the last history bar is the day before, 14 March.
const year_month_day kToday{year{2024}, March, day{15}};  // a Friday

class LoadersOverHttp : public ::testing::Test {
protected:
    // The Qt page fetcher and event pump need an application object. argc and argv are static
    // because Qt requires them to outlive the QCoreApplication. If an instance already exists,
    // app_ stays null and the teardown reset does nothing.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "loaders";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }

    // tm_year counts from 1900 and tm_mon from 0, so 2 means March. This keeps the clock the
    // loaders see on kToday.
    void SetUp() override {
        clock_.local.tm_year = 2024 - 1900;
        clock_.local.tm_mon = 2;
        clock_.local.tm_mday = 15;
        start({});
    }

    // Replaces any running server; the old one is destroyed when server_ is reassigned. The
    // configuration is then fetched through the same fetcher and event pump the loads use, so
    // config_ matches what this server hands out. PlainIntraday calls this again with src "2".
    void start(dataserver::ConfigReplyOptions config) {
        dataserver::DataServerOptions options;
        options.today = kToday;
        options.config = std::move(config);
        server_ = std::make_unique<dataserver::DataServer>(options);
        ASSERT_TRUE(server_->start());
        FetchOutcome reply =
            fetchWithRetries(fetcher_, events_, server_->baseUrl() + "/cgi-bin/" + protocol::configurationQuery(),
                             BusyPolicy::WaitUntilIdle);
        auto parsed = parseRemoteConfiguration(reply.text);
        ASSERT_TRUE(parsed.accepted);
        config_ = parsed.values;
    }

    // loadError is reset first so that a failed load reports its own error rather than one left
    // over from an earlier load on the same table.
    bool load(const std::string& symbol, int frequency, bool realTime) {
        LoadEnvironment env{fetcher_, events_, clock_, random_, config_, frequency, realTime};
        table_.loadError = LoadError::None;
        return loadSeriesForFrequency(table_, env, chartSymbol(symbol));
    }

    // Matches a substring anywhere in the service's request log. The log accumulates across loads
    // until clearRequestLog is called.
    bool requested(const std::string& part) const {
        for (const auto& r : server_->service().requestLog())
            if (r.find(part) != std::string::npos) return true;
        return false;
    }

    // A date that does not parse records a failure and yields the epoch, so the caller's
    // comparisons still run.
    sys_days dayOf(int row) const {
        auto d = parseSourceDate(table_.cellText(row, table_.columns().date));
        EXPECT_TRUE(d.has_value()) << row << " " << table_.cellText(row, table_.columns().date);
        return d.value_or(sys_days{});
    }

    static std::unique_ptr<QCoreApplication> app_;
    QtPageFetcher fetcher_;
    QtEventPump events_;
    test::ManualClock clock_;
    test::SequenceRandom random_;
    std::unique_ptr<dataserver::DataServer> server_;
    RemoteConfig config_;
    QuoteTable table_;
};

std::unique_ptr<QCoreApplication> LoadersOverHttp::app_;

// The queries y=0 and y=200 fetch two history pages, and /data/sameday adds today's bar. That
// gives 401 rows, numbered from 1.
TEST_F(LoadersOverHttp, DailyHistoryTwoPagesAndTheSameDayBar) {
    ASSERT_TRUE(load("MSFT", kDailyFrequency, false)) << static_cast<int>(table_.loadError);
    EXPECT_TRUE(requested("y=0"));
    EXPECT_TRUE(requested("y=200"));
    EXPECT_TRUE(requested("/data/sameday"));
    ASSERT_EQ(table_.barCount, 401);
    EXPECT_EQ(table_.lastShownBar, 401);
    EXPECT_FALSE(table_.realTimeBar);
    // Dates must rise strictly, so no duplicate or out-of-order day may survive the joining of the
    // pages and the same-day bar.
    for (int r = 2; r <= 401; ++r) EXPECT_LT(dayOf(r - 1), dayOf(r)) << r;
    EXPECT_EQ(dayOf(400), sys_days{year{2024} / March / day{14}});
    EXPECT_EQ(dayOf(401), sys_days{kToday});
    // The same-day bar's date cell also holds a time, separated by a space.
    EXPECT_NE(table_.cellText(401, table_.columns().date).find(' '), std::string::npos);  // date and time
    for (int r = 1; r <= 401; ++r) {
        auto low = table_.cellValue(r, table_.columns().low), high = table_.cellValue(r, table_.columns().high);
        ASSERT_TRUE(low && high) << r;
        EXPECT_LE(*low, *high) << r;
        EXPECT_TRUE(table_.cellValue(r, table_.columns().volume).has_value()) << r;
    }
}

TEST_F(LoadersOverHttp, DailyRealTimeAndIndexes) {
    ASSERT_TRUE(load("MSFT", kDailyFrequency, true)) << static_cast<int>(table_.loadError);
    EXPECT_TRUE(requested("/data/quote?s=MSFT"));
    EXPECT_TRUE(table_.realTimeBar);
    const std::string date = table_.cellText(table_.barCount, table_.columns().date);
    EXPECT_EQ(date.substr(date.size() - 7), " ( RT )");

    // Without this, the /data/quote request from the MSFT load would make the check below fail.
    server_->service().clearRequestLog();
    // chart symbol .INDU, caret ^DJI
    ASSERT_TRUE(load("$INDU", kDailyFrequency, true)) << static_cast<int>(table_.loadError);
    // The caret may reach the server percent-encoded or raw, so both forms are accepted. The index
    // takes no /data/quote request, yet it still ends with a real-time bar.
    EXPECT_TRUE(requested("s=%5Edji") || requested("s=^dji"));
    EXPECT_FALSE(requested("/data/quote"));
    EXPECT_TRUE(table_.realTimeBar);
    EXPECT_GE(table_.barCount, 400);
}

// SRC "1" in the default configuration selects the exchange path. Frequency 0 first asks
// /data/lookup for the exchange, then requests the symbol with an exchange prefix, whose colon may
// arrive encoded.
TEST_F(LoadersOverHttp, ExchangeIntraday) {
    ASSERT_EQ(config_.SRC, "1");
    ASSERT_TRUE(load("msft", 0, false)) << static_cast<int>(table_.loadError);
    EXPECT_TRUE(requested("/data/lookup"));
    EXPECT_TRUE(requested("s=NASDAQ:MSFT") || requested("s=NASDAQ%3AMSFT") || requested("s=NYSE") ||
                requested("s=AMEX"));
    EXPECT_EQ(table_.barCount, 500);
    const std::string date = table_.cellText(1, table_.columns().date);
    // The date is eight characters with slashes at positions 2 and 5, and the time is five
    // characters with a colon at position 2.
    ASSERT_EQ(date.size(), 8u);
    EXPECT_EQ(date[2], '/');
    EXPECT_EQ(date[5], '/');
    const std::string time = table_.cellText(500, table_.columns().time);
    ASSERT_EQ(time.size(), 5u);
    EXPECT_EQ(time[2], ':');

    // With realTime false, the last bar is still marked real-time, and its time cell holds only
    // the marker.
    ASSERT_TRUE(load("COMPX", 2, false)) << static_cast<int>(table_.loadError);
    EXPECT_TRUE(table_.realTimeBar);
    EXPECT_EQ(table_.cellText(table_.barCount, table_.columns().time), " ( RT )");
}

// Restarting with src "2" switches to the plain intraday path. Frequency 4 is requested as i=60,
// and the realTime argument travels in the query in both loads.
TEST_F(LoadersOverHttp, PlainIntraday) {
    dataserver::ConfigReplyOptions config;
    config.src = "2";
    start(config);
    ASSERT_TRUE(load("MSFT", 4, true)) << static_cast<int>(table_.loadError);
    EXPECT_TRUE(requested("i=60"));
    EXPECT_TRUE(requested("realTime=true"));
    EXPECT_EQ(table_.barCount, 520);
    EXPECT_TRUE(table_.realTimeBar);
    EXPECT_NE(table_.cellText(520, table_.columns().time).find(" ( RT )"), std::string::npos);
    ASSERT_TRUE(load("MSFT", 4, false));
    EXPECT_TRUE(requested("realTime=false"));
}

// Both the withheld series and the server-error mode end in NotEnoughHistory with an empty table,
// on the daily path and at frequency 0 alike.
TEST_F(LoadersOverHttp, WithheldDataFails) {
    server_->service().withhold("MSFT");
    EXPECT_FALSE(load("MSFT", kDailyFrequency, false));
    EXPECT_EQ(table_.loadError, LoadError::NotEnoughHistory);
    EXPECT_EQ(table_.barCount, 0);
    EXPECT_FALSE(load("MSFT", 0, false));
    EXPECT_EQ(table_.loadError, LoadError::NotEnoughHistory);
    server_->service().setWithholdMode(dataserver::WithholdMode::ServerError);
    EXPECT_FALSE(load("MSFT", kDailyFrequency, false));
    EXPECT_EQ(table_.loadError, LoadError::NotEnoughHistory);
}

// Computes two slots and one bull and one bear rule over the loaded daily series. The first
// evaluated bar must be 55, slot 1's first line must have a value on the last bar, and the signals
// must produce at least one trade.
TEST_F(LoadersOverHttp, AComputedChartOfLoadedData) {
    ASSERT_TRUE(load("IBM", kDailyFrequency, false));
    Strategy s;
    s.indicatorSlots[0] = {3, "13", "25", "50", 4};
    s.indicatorSlots[1] = {10, "12", "26", "9", 4};
    s.bullRules[0] = {1, 1, 1, 2};
    s.bearRules[0] = {1, 1, 2, 2};
    computeChartData(table_, s, events_);
    EXPECT_EQ(table_.firstEvaluatedBar, 55);
    EXPECT_TRUE(table_.cellValue(table_.barCount, table_.slotColumn(1, 1)).has_value());
    EXPECT_FALSE(tradesFromSignals(table_).empty());
}

// tavrix-cli compute against the service, as a user runs it (on the machine's own date).
TEST_F(LoadersOverHttp, CommandLineCompute) {
    namespace fs = std::filesystem;
    // The command-line program runs as its own process on its own clock, so a second server
    // without options is used. Its today is the machine's date, not kToday.
    dataserver::DataServer today;  // today: the machine's date, as the program's clock sees it
    ASSERT_TRUE(today.start());
    const fs::path dir = fs::path(files::programFolder()) / "cli";
    fs::create_directories(dir);
    const fs::path sig = dir / "macd.SIG", out = dir / "out.csv";
    ASSERT_TRUE(files::writeTextLines(sig.string(),
                                      {"10,12,26,9,4,;0,,,,,;", "", "", "1,1,1,2,;", "1,1,2,2,;", "0;0;0;0;0;0;1;1;"}));
    const std::string command = std::string(TAVRIX_CLI_PROGRAM) + " compute --symbol MSFT --server " + today.baseUrl() +
                                " --strategy " + sig.string() + " --out " + out.string();
    // fread is read until it returns 0. pclose returns a wait status, so WIFEXITED must hold
    // before WEXITSTATUS is read.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) printed.append(buffer, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
    EXPECT_NE(printed.find("Summary: "), std::string::npos) << printed;
    auto lines = files::readTextLines(out.string(), files::FileKind::Prices);
    ASSERT_TRUE(lines.has_value());
    ASSERT_GE(lines->size(), 401u);
    // 31 characters is exactly the six price column names; the indicator columns follow them.
    EXPECT_EQ(lines->front().substr(0, 31), "Date,Open,High,Low,Close,Volume");
    EXPECT_NE(lines->front().find("IND00@,IND01,"), std::string::npos);
    EXPECT_NE(lines->front().find("IND10@"), std::string::npos);

    // The same from a price file written from the loaded table.
    const fs::path prices = dir / "prices.csv";
    // Rebuilds a price file from the fixture's own load. Each cell is cut to its first ten
    // characters and the volume is fixed at 100, so the program computes from a file instead of
    // the service.
    ASSERT_TRUE(load("MSFT", kDailyFrequency, false));
    std::string csv = "Date,Open,High,Low,Close,Volume\n";
    for (int r = 1; r <= table_.barCount; ++r) {
        std::string line;
        for (int c : {table_.columns().date, table_.columns().open, table_.columns().high, table_.columns().low,
                      table_.columns().close})
            line += table_.cellText(r, c).substr(0, 10) + ",";
        csv += line + "100\n";
    }
    ASSERT_TRUE(files::writeFileAtomic(prices.string(), csv));
    const std::string fromFile = std::string(TAVRIX_CLI_PROGRAM) + " compute --csv " + prices.string() +
                                 " --strategy " + sig.string() + " --out " + out.string();
    EXPECT_EQ(std::system((fromFile + " > /dev/null").c_str()), 0);
    auto again = files::readTextLines(out.string(), files::FileKind::Prices);
    ASSERT_TRUE(again.has_value());
    // 402 lines are the header plus the 401 loaded bars.
    EXPECT_EQ(again->size(), 402u);
    // Bad arguments are refused.
    EXPECT_NE(std::system(
                  (std::string(TAVRIX_CLI_PROGRAM) + " compute --csv /no/such/file --out x.csv 2> /dev/null").c_str()),
              0);
    EXPECT_NE(std::system((std::string(TAVRIX_CLI_PROGRAM) + " compute --out x.csv 2> /dev/null").c_str()), 0);
    EXPECT_NE(std::system(
                  (std::string(TAVRIX_CLI_PROGRAM) + " compute --symbol A --freq 9 --out x.csv 2> /dev/null").c_str()),
              0);
}

}  // namespace
}  // namespace tavrix
