/*
 * Runs the daily, plain intraday and exchange intraday chart loaders against a scripted fetcher,
 * event pump, manual clock and sequence random source, then checks the QuoteTable each one fills.
 * The fixture sets the clock to 2004-12-10 and a baseline configuration. Each test adjusts cfg,
 * frequency, realTime or the fetcher's answers and handler, then calls daily, plain or exchange,
 * which build a LoadEnvironment from the fixture's current members. Page generators write answers
 * in each server's format, so tests can predict bar counts, row order, closes and cell text.
 * Failure cases check loadError, noDataReason, loadedSymbol and that barCount drops to 0.
 */
#include "quotes/chart_loaders.h"

#include <gtest/gtest.h>

#include <chrono>

#include "config/remote_config_protocol.h"
#include "fakes.h"
#include "quotes/number_text.h"
#include "quotes/source_date.h"

namespace tavrix {
namespace {

using namespace std::chrono;

// Placeholder template for daily pages. page1Url shows it filled for MSFT: the symbol in lower
// case, months 11 for December since months count from 0, days 10, a start year of 2002 two years
// before the clock's 2004, and y=0 for the first page.
constexpr const char* kShi = "http://d/daily?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=d&y=0";
constexpr const char* kDailyHeader = "Date,Open,High,Low,Close,Volume";

// "10-Dec-04" for a calendar day.
std::string dayText(sys_days d) { return formatDayMonYear(d); }

// A daily page: header, `lines` lines newest first starting at `newest` one day apart, each
// closing at close0 + its line number, then a final line feed.
std::string dailyPage(int lines, sys_days newest, float close0 = 100) {
    std::string page = std::string(kDailyHeader) + "\n";
    for (int i = 1; i <= lines; ++i) {
        float c = close0 + static_cast<float>(i);
        page += dayText(newest - days{i - 1}) + "," + shortestText(c) + "," + shortestText(c + 1) + "," +
                shortestText(c - 1) + "," + shortestText(c) + ",100000\n";
    }
    return page;
}

class Loaders : public ::testing::Test {
public:
    void SetUp() override {
        // struct tm counts years from 1900 and months from 0, so these fields match `today` below.
        clock.local.tm_year = 104;  // 2004-12-10
        clock.local.tm_mon = 11;
        clock.local.tm_mday = 10;
        cfg.SHI = kShi;
        cfg.YRT = "http://d/quote?s=";
        cfg.SF3 = "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME";
        cfg.SH2 = "http://d/lookup?s=(symbol)";
        // RT3 acts as the lowest frequency still given a real-time quote: PlainIntradayRealTime
        // raises it to 2 and then no quote is requested at frequency 1.
        cfg.RT3 = "0";
    }
    // Built anew for every load, so values changed on the fixture between loads reach the loader,
    // and the requests it makes land in this fixture's fetcher.
    LoadEnvironment env() { return {fetcher, events, clock, random, cfg, frequency, realTime}; }
    bool daily(const std::string& symbol) {
        auto e = env();
        return loadDailySeries(table, e, symbol);
    }
    bool plain(const std::string& symbol) {
        auto e = env();
        return loadPlainIntradaySeries(table, e, symbol);
    }
    bool exchange(const std::string& symbol) {
        auto e = env();
        return loadExchangeIntradaySeries(table, e, symbol);
    }
    std::string cell(int row, const char* column) const { return table.cellText(row, table.columnOf(column)); }
    // Dereferences the optional without a check, so it is only called on cells the test expects to
    // hold a number.
    float num(int row, const char* column) const { return *table.cellValue(row, table.columnOf(column)); }
    // Substring match over every URL the fetcher has recorded, so a short part such as "y=200" or
    // "quote" is enough.
    bool requested(const std::string& part) const {
        for (const auto& r : fetcher.requests)
            if (r.find(part) != std::string::npos) return true;
        return false;
    }

    const sys_days today = sys_days{year{2004} / December / day{10}};
    const std::string page1Url = "http://d/daily?s=msft&a=11&b=10&c=2002&d=11&e=10&f=2004&g=d&y=0";
    // Differs from page1Url only in y=200, the offset of the second 200-line page.
    const std::string page2Url = "http://d/daily?s=msft&a=11&b=10&c=2002&d=11&e=10&f=2004&g=d&y=200";
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::ManualClock clock;
    test::SequenceRandom random;
    RemoteConfig cfg;
    int frequency = kDailyFrequency;
    bool realTime = false;
    // The same table is reused across loads within a test, so assertions after a later load show
    // what that load replaced or reset.
    QuoteTable table;
};

TEST_F(Loaders, DailyPagesOf200LinesAskForTheNextPage) {
    struct Case {
        int lines;  // data lines of page 1
        bool asksPage2;
    };
    // Only a page of exactly 200 data lines asks for page 2; 199 and 201 do not. The 30-line case
    // stays above the 29-line minimum shown in DailyFailures.
    for (Case c : {Case{200, true}, Case{199, false}, Case{201, false}, Case{30, false}}) {
        fetcher.requests.clear();
        // Only page 1 has an answer, so even when page 2 is requested the table holds page 1's
        // lines alone, as the bar count check shows.
        fetcher.answers = {{page1Url, dailyPage(c.lines, today - days{1})}};
        ASSERT_TRUE(daily("MSFT")) << c.lines;
        EXPECT_EQ(fetcher.requests.front(), page1Url);
        EXPECT_EQ(requested("y=200"), c.asksPage2) << c.lines;
        EXPECT_EQ(table.barCount, c.lines);
        // The newest bar is expected to be the one shown last, so lastShownBar equals the bar
        // count.
        EXPECT_EQ(table.lastShownBar, c.lines);
        EXPECT_EQ(table.loadedSymbol, "MSFT");
    }
}

TEST_F(Loaders, TheSecondPageGoesBeforeTheFirst) {
    fetcher.answers = {{page1Url, dailyPage(200, today - days{1}, 1000)},
                       {page2Url, dailyPage(200, today - days{201}, 2000)}};
    ASSERT_TRUE(daily("msft"));
    EXPECT_EQ(table.barCount, 400);
    EXPECT_EQ(num(1, "CLOSE"), 2200.0f);    // page 2's oldest line
    EXPECT_EQ(num(200, "CLOSE"), 2001.0f);  // page 2's newest
    EXPECT_EQ(num(201, "CLOSE"), 1200.0f);  // page 1's oldest
    EXPECT_EQ(num(400, "CLOSE"), 1001.0f);  // page 1's newest
    // Page 1's newest line is dated one day before the clock's 10 Dec.
    EXPECT_EQ(cell(400, "DATE"), "09-Dec-04");
}

TEST_F(Loaders, ARepeatedSecondPageIsIgnored) {
    // Page 2 repeats page 1 line for line, dates included, so it is requested but adds no bars.
    fetcher.answers = {{page1Url, dailyPage(200, today - days{1})}, {page2Url, dailyPage(200, today - days{1})}};
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_TRUE(requested("y=200"));
    EXPECT_EQ(table.barCount, 200);
    // A short second page (11 lines or fewer) is ignored as well.
    fetcher.answers[page2Url] = dailyPage(9, today - days{201});
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 200);
}

TEST_F(Loaders, NeighbouringLinesWithOneDateGiveOneBar) {
    std::string page = std::string(kDailyHeader) + "\n";
    for (int i = 1; i <= 40; ++i) {
        int dayBack = i <= 5 ? i : i - 1;  // lines 5 and 6 share a date
        // Line i opens at 1, has a high of i+1 and a low of 0.5, and closes at i, so a row's close
        // names the line it came from.
        page += dayText(today - days{dayBack}) + ",1," + std::to_string(i + 1) + ",0.5," + std::to_string(i) + ",100\n";
    }
    fetcher.answers = {{page1Url, page}};
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 39);
    // Oldest first: ... line 7, line 6 (kept: stored first), line 4, ...
    EXPECT_EQ(num(34, "CLOSE"), 7.0f);
    EXPECT_EQ(num(35, "CLOSE"), 6.0f);
    EXPECT_EQ(num(36, "CLOSE"), 4.0f);
    EXPECT_EQ(num(39, "CLOSE"), 1.0f);
}

TEST_F(Loaders, TheSameDayQuoteAddsTodaysBar) {
    // The symbol goes into the same-day URL in lower case, as it does for the daily page.
    cfg.SDY = "http://d/sameday?s=(symbol)";
    fetcher.answers = {
        {page1Url, dailyPage(50, today - days{1})},
        {"http://d/sameday?s=msft", "\"MSFT\",27.20,\"12/10/2004\",\"4:00pm\",+0.10,27.10,27.35,26.90,52345600\r\n"}};
    // The page's newest line is dated 9 Dec, a day before the clock, so a same-day quote is asked
    // for.
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 51);
    // The new bar's DATE cell joins the quote's date and time. Its open, high, low and close come
    // from the quote's 27.10, 27.35, 26.90 and its last price 27.20.
    EXPECT_EQ(cell(51, "DATE"), "12/10/2004 4:00pm");
    EXPECT_EQ(num(51, "OPEN"), 27.10f);
    EXPECT_EQ(num(51, "HIGH"), 27.35f);
    EXPECT_EQ(num(51, "LOW"), 26.90f);
    EXPECT_EQ(num(51, "CLOSE"), 27.20f);
    // The quote's volume of 52345600 is stored as 523456, a hundredth of it.
    EXPECT_EQ(num(51, "VOLUME"), 523456.0f);
    // The same-day bar does not count as a real-time bar.
    EXPECT_FALSE(table.realTimeBar);

    // A quote for the newest line's own day adds nothing.
    fetcher.answers["http://d/sameday?s=msft"] =
        "\"MSFT\",27.20,\"12/09/2004\",\"4:00pm\",+0.10,27.10,27.35,26.90,5\r\n";
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 50);
    // A newest line of today asks for no quote at all.
    fetcher.requests.clear();
    fetcher.answers[page1Url] = dailyPage(50, today);
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_FALSE(requested("sameday"));
}

TEST_F(Loaders, ARealTimePriceUpdatesTheNewestBar) {
    realTime = true;
    fetcher.answers = {
        {page1Url, dailyPage(40, today - days{1})},
        {"http://d/quote?s=MSFT", "\"MSFT\",\"4:00pm\",50.5,+0.10,\"+0.37%\",27.10,27.35,26.90,523\r\n"}};
    ASSERT_TRUE(daily("MSFT"));
    // The newest line closes at 101 with a low of 100 and a high of 102.
    EXPECT_TRUE(table.realTimeBar);
    // With realTime on, the quote's price of 50.5 becomes the newest bar's close. The low falls
    // from 100 to 50.5 because the price is below it, while the high of 102 stays.
    EXPECT_EQ(num(40, "CLOSE"), 50.5f);
    EXPECT_EQ(num(40, "LOW"), 50.5f);
    EXPECT_EQ(num(40, "HIGH"), 102.0f);
    // The DATE cell becomes the clock's day plus the quote's time and the " ( RT )" mark, though
    // the line itself was dated 9 Dec.
    EXPECT_EQ(cell(40, "DATE"), "10-Dec-04 4:00pm ( RT )");

    // A time of N/A with a price of 150, above the line's high of 102: the high rises to 150, the
    // low stays 100, and the date keeps its page text.
    fetcher.answers["http://d/quote?s=MSFT"] = "\"MSFT\",\"N/A\",150\r\n";
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(num(40, "HIGH"), 150.0f);
    EXPECT_EQ(num(40, "LOW"), 100.0f);
    EXPECT_EQ(cell(40, "DATE"), "09-Dec-04");  // no time, no mark

    // An empty quote answer leaves the newest line as the page gave it and the table not
    // real-time.
    fetcher.answers["http://d/quote?s=MSFT"] = "";
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_FALSE(table.realTimeBar);
    EXPECT_EQ(num(40, "CLOSE"), 101.0f);
}

TEST_F(Loaders, AnIndexOnDailyDataIsRealTimeWithoutARequest) {
    realTime = true;
    // Answers a daily request for the index whether the caret is written as ^ or %5e, and gives an
    // empty answer to anything else.
    fetcher.handler = [&](const std::string& url) {
        return url.find("daily?s=%5edji") != std::string::npos || url.find("daily?s=^dji") != std::string::npos
                   ? dailyPage(40, today - days{1})
                   : std::string();
    };
    // The ".DJI" symbol is requested as "^dji", and the loader marks the bar real-time without any
    // quote request.
    ASSERT_TRUE(daily(".DJI"));
    EXPECT_TRUE(table.realTimeBar);
    EXPECT_FALSE(requested("quote"));
    EXPECT_EQ(fetcher.requests.front().find("s=^dji&"), std::string("http://d/daily?").size());
}

TEST_F(Loaders, DailyFailures) {
    // Each case spoils one step of a daily load. The fetcher's failure text is expected to come
    // back mapped, as when an empty answer becomes "no prices for this symbol", or unchanged, as
    // with an HTTP error.
    struct Case {
        const char* what;
        std::function<void(Loaders&)> arrange;
        LoadError error;
        // Left empty for cases where the loader is expected to give no reason text.
        std::string reason = {};  // what the message names beside the symbol
    };
    // clang-format off
    const Case cases[] = {
        {"no SHI", [](Loaders& f) { f.cfg.SHI.clear(); }, LoadError::ServerBusy},
        {"busy fetcher",
         [](Loaders& f) {
             // Busy both before and after a cancel, which the loader is expected to report as
             // ServerBusyRetry rather than as missing history.
             f.fetcher.busy = true;
             f.fetcher.busyAfterCancel = true;
         },
         LoadError::ServerBusyRetry},
        {"empty answers, nothing known of them", [](Loaders&) {}, LoadError::NotEnoughHistory, ""},
        {"empty answers", [](Loaders& f) { f.fetcher.failure = "the server sent an empty answer"; },
         LoadError::NotEnoughHistory, "the server has no prices for this symbol"},
        {"an HTTP error",
         [](Loaders& f) { f.fetcher.failure = "the server answered 400 Bad Request: malformed symbol"; },
         LoadError::NotEnoughHistory, "the server answered 400 Bad Request: malformed symbol"},
        {"the service's own reason",
         [](Loaders& f) {
             f.fetcher.failure = "the server sent an empty answer";
             // The service's own text in the no-data header is expected to replace the generic
             // empty-answer reason.
             f.fetcher.headers[protocol::kNoDataHeader] = "the source has no prices for ZZZQ";
         },
         LoadError::NotEnoughHistory, "the source has no prices for ZZZQ"},
        {"no DATE column",
         [](Loaders& f) { f.fetcher.answers[f.page1Url] = "Day,Open,High,Low,Close\n1,2,3,4,5\n"; },
         LoadError::NotEnoughHistory, "the server's answer is not a price table"},
        {"28 data lines", [](Loaders& f) { f.fetcher.answers[f.page1Url] = dailyPage(28, f.today); },
         LoadError::NotEnoughHistory, "the server sent only 28 bars of prices, too few for a chart"},
        {"busy at the same-day quote",
         [](Loaders& f) {
             f.cfg.SDY = "http://d/sameday?s=(symbol)";
             // The handler turns the fetcher busy while it answers, so the daily page still
             // arrives and the busy state meets the later same-day quote request. That request is
             // made because the newest line is three days old. f is the fixture itself, so the
             // capture stays valid for the loop.
             f.fetcher.handler = [&f](const std::string&) {
                 f.fetcher.busy = true;
                 f.fetcher.busyAfterCancel = true;
                 return dailyPage(40, f.today - days{3});
             };
         },
         LoadError::ServerBusyRetry},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh fetcher drops the previous case's answers, handler, busy flags, failure text and
        // headers; SHI and SDY are reset for the same reason.
        fetcher = test::ScriptedFetcher{};
        cfg.SHI = kShi;
        cfg.SDY.clear();
        // A leftover count that each failure must bring back to 0.
        table.barCount = 77;
        c.arrange(*this);
        EXPECT_FALSE(daily("MSFT"));
        EXPECT_EQ(table.loadError, c.error);
        EXPECT_EQ(table.barCount, 0);
        // The symbol is recorded even when the load fails.
        EXPECT_EQ(table.loadedSymbol, "MSFT");
        EXPECT_EQ(table.noDataReason, c.reason);
    }
    // 29 data lines are enough.
    fetcher = test::ScriptedFetcher{};
    // 29 data lines, one more than the failing case, are enough.
    fetcher.answers[page1Url] = dailyPage(29, today);
    EXPECT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 29);
}

// Plain intraday lines 0..last: "12/10/2004 hh:mm o h l c v" with close = the line number.
std::string plainAnswer(int last) {
    std::string text;
    for (int i = 0; i <= last; ++i) {
        std::string c = std::to_string(i);
        // Minutes run 10 + i % 50, so times repeat after 50 lines; open, high, low and close all
        // equal the line number, and the volume is 500000.
        text += "12/10/2004 09:" + std::to_string(10 + i % 50) + " " + c + " " + c + " " + c + " " + c + " 500000\n";
    }
    return text;
}

TEST_F(Loaders, PlainIntradayKeepsTheNewest520Lines) {
    cfg.SRC = "2";
    cfg.SH3 = "http://d/plain?s=(symbol)&i=(interval)&r=(random)&realTime=true";
    frequency = 2;
    fetcher.handler = [](const std::string& url) {
        return url.find("s=IXIC") != std::string::npos ? plainAnswer(600) : plainAnswer(100);
    };
    ASSERT_TRUE(plain("MSFT"));
    // The template's realTime=true is sent as realTime=false when realTime is off, frequency 2
    // becomes i=15 (as frequencyText shows), and r= carries text drawn from the random source.
    EXPECT_EQ(fetcher.requests.back(), "http://d/plain?s=MSFT&i=15&r=500500&realTime=false");
    EXPECT_FALSE(table.realTimeBar);
    EXPECT_EQ(table.barCount, 100);
    EXPECT_EQ(num(1, "CLOSE"), 1.0f);
    EXPECT_EQ(num(100, "CLOSE"), 100.0f);
    EXPECT_EQ(cell(1, "DATE"), "12/10/2004");
    EXPECT_EQ(cell(1, "TIME"), "09:11");
    EXPECT_EQ(num(1, "VOLUME"), 5000.0f);

    ASSERT_TRUE(plain("^IXIC"));
    EXPECT_EQ(table.barCount, 520);
    EXPECT_EQ(num(1, "CLOSE"), 81.0f);
    EXPECT_EQ(num(520, "CLOSE"), 600.0f);
}

TEST_F(Loaders, PlainIntradayRealTime) {
    cfg.SRC = "2";
    cfg.SH3 = "http://d/plain?s=(symbol)&i=(interval)&r=(random)&realTime=true";
    realTime = true;
    frequency = 1;
    // Frequency 1 gives i=10, and with realTime on the URL's realTime=true stays.
    fetcher.answers = {{"http://d/plain?s=MSFT&i=10&r=500500&realTime=true", plainAnswer(60)},
                       {"http://d/quote?s=MSFT", "\"MSFT\",\"10:42am\",59.5,+0.1\r\n"}};
    ASSERT_TRUE(plain("MSFT"));
    EXPECT_TRUE(table.realTimeBar);
    EXPECT_EQ(num(60, "CLOSE"), 59.5f);
    EXPECT_EQ(num(60, "LOW"), 59.5f);
    EXPECT_EQ(cell(60, "TIME"), "10:42am ( RT )");
    // Below the lowest frequency of RT3 nothing is requested.
    cfg.RT3 = "2";
    fetcher.requests.clear();
    ASSERT_TRUE(plain("MSFT"));
    EXPECT_FALSE(requested("quote"));
    EXPECT_EQ(num(60, "CLOSE"), 60.0f);
    // Without the configuration values there is no intraday server.
    cfg.SH3.clear();
    EXPECT_FALSE(plain("MSFT"));
    EXPECT_EQ(table.loadError, LoadError::IntradayUnavailable);
}

// Exchange intraday: quoted header, yymmdd dates, hhmm times, oldest first.
std::string exchangeAnswer(int lines, const std::string& volume = "5000") {
    std::string text = "\"DATE\",\"TIME\",\"OPEN\",\"HIGH\",\"LOW\",\"CLOSE\",\"VOLUME\"\n";
    for (int i = 1; i <= lines; ++i) {
        std::string c = std::to_string(i);
        text += "041210,0935," + c + "," + c + "," + c + "," + c + "," + (i == 1 ? "900" : volume) + "\n";
    }
    return text;
}

TEST_F(Loaders, ExchangeIntradayRewritesDatesTimesAndVolumes) {
    cfg.SRC = "1";
    cfg.SH3 = "http://d/x?s=(symbol)&i=(interval)&r=(random)";
    frequency = 0;
    // The lookup page for MSFT is a link whose s= value "NASDAQ:MSFT" becomes the symbol of the
    // data request; frequency 0 is sent as i=5.
    fetcher.answers = {{"http://d/lookup?s=MSFT", "<a href=\"/q?s=NASDAQ:MSFT&d=t\">MSFT</a>"},
                       {"http://d/x?s=NASDAQ:MSFT&i=5&r=500500", exchangeAnswer(40)}};
    ASSERT_TRUE(exchange("msft"));
    EXPECT_EQ(table.barCount, 40);
    EXPECT_EQ(cell(1, "DATE"), "12/10/04");
    EXPECT_EQ(cell(1, "TIME"), "09:35");
    EXPECT_EQ(num(1, "VOLUME"), 0.0f);   // 900
    EXPECT_EQ(num(2, "VOLUME"), 50.0f);  // 5000
    EXPECT_FALSE(table.realTimeBar);

    // An index is real-time at once.
    fetcher.answers["http://d/x?s=INDEX:COMPX&i=5&r=500500"] = exchangeAnswer(600);
    fetcher.requests.clear();
    ASSERT_TRUE(exchange("COMPQ"));
    EXPECT_FALSE(requested("lookup"));
    EXPECT_TRUE(table.realTimeBar);
    EXPECT_EQ(table.barCount, 520);  // the newest 520 lines
    EXPECT_EQ(num(1, "CLOSE"), 81.0f);
    EXPECT_EQ(cell(520, "TIME"), " ( RT )");

    cfg.SRC.clear();
    // With SRC cleared, the exchange loader fails with SignalServerUnavailable.
    EXPECT_FALSE(exchange("MSFT"));
    EXPECT_EQ(table.loadError, LoadError::SignalServerUnavailable);
}

TEST_F(Loaders, LoaderChoiceAndRandomText) {
    random.values = {0.123456, 0.0009, 0.99999};
    // randomText reads several values from the sequence into one string, which is compared as a
    // whole.
    EXPECT_EQ(randomText(random), "1239");
    random.values = {0.5};
    random.next_ = 0;
    const std::pair<int, const char*> freq[] = {{0, "5"},  {1, "10"}, {2, "15"}, {3, "30"},
                                                {4, "60"}, {5, "D"},  {9, "D"}};
    // Frequencies 0 to 4 name minutes (5 to 60), while 5 and above, checked with 9, read as daily.
    for (auto [p, text] : freq) EXPECT_EQ(frequencyText(p), text);
    cfg.SRC = "3";
    frequency = 0;
    auto e = env();
    // SRC "3" at frequency 0 makes loadSeriesForFrequency fail before any request.
    EXPECT_FALSE(loadSeriesForFrequency(table, e, "MSFT"));
    EXPECT_TRUE(fetcher.requests.empty());
    const auto lines = responseLines("a\r\nb\n\nc");
    // Lines split at CRLF or LF, an empty line is kept, and the last line needs no terminator.
    EXPECT_EQ(lines, (std::vector<std::string_view>{"a", "b", "", "c"}));
}

TEST_F(Loaders, BadAnswersGiveATableOrTheFailure) {
    std::string million = std::string(kDailyHeader) + "\n";
    // Reserves room for a million 26-byte lines plus the header, so building the page does not
    // reallocate over and over.
    million.reserve(30'000'000);
    for (int i = 0; i < 1'000'000; ++i) million += "10-Dec-04,1,2,0.5,1.5,100\n";
    std::string binary;
    for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 7919) % 256);
    const std::string oneMbLine = std::string(kDailyHeader) + "\n" + std::string(1 << 20, '7');
    // 50 MiB of commas: empty fields and no line feed.
    const std::string fiftyMb(50u << 20, ',');
    std::string oddNumbers = std::string(kDailyHeader) + "\n";
    for (int i = 1; i <= 40; ++i)
        oddNumbers += dayText(today - days{i}) + ",1e999,nan,-0,1e-999," + (i % 2 ? "inf" : "1e40") + "\n";

    struct Case {
        const char* what;
        const std::string* answer;
        bool ok;
    };
    // substr(32) drops dailyPage's header line, 31 characters and a line feed, leaving a header
    // without Date.
    const std::string empty, noDate = "Open,High,Low,Close\n" + dailyPage(40, today).substr(32);
    const Case cases[] = {
        {"empty", &empty, false},           {"binary", &binary, false},          {"50 MB", &fiftyMb, false},
        {"1 MB line", &oneMbLine, false},   {"a million lines", &million, true}, {"no DATE", &noDate, false},
        {"odd numbers", &oddNumbers, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fetcher = test::ScriptedFetcher{};
        fetcher.answers[page1Url] = *c.answer;
        EXPECT_EQ(daily("MSFT"), c.ok);
        // Whatever the answer, the bar count stays within kMaxBars.
        EXPECT_LE(table.barCount, kMaxBars);
        if (!c.ok) {
            EXPECT_EQ(table.loadError, LoadError::NotEnoughHistory);
        }
    }
    // The million lines keep the newest 530; the odd numbers read as no value or as -0.
    fetcher.answers[page1Url] = million;
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 1);  // every line has the same date: one bar
    // Numbers no market has are no prices: the answer is refused with the line.
    fetcher.answers[page1Url] = oddNumbers;
    EXPECT_FALSE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 0);
    EXPECT_EQ(table.noDataReason,
              "the server's answer is not a valid price table: line 2: the Open value \"1e999\" is too large");

    // The intraday loaders take the same answers.
    cfg.SRC = "2";
    cfg.SH3 = "http://d/p?s=(symbol)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fetcher = test::ScriptedFetcher{};
        fetcher.handler = [&](const std::string&) { return *c.answer; };
        plain("MSFT");
        EXPECT_LE(table.barCount, kMaxBars);
        exchange("MSFT");
        EXPECT_LE(table.barCount, kMaxBars);
    }
}

// The server's prices are checked as a price file is: one bad line refuses
// the answer, with the line and the reason, and nothing is charted from it.
TEST_F(Loaders, AnswersWithImpossiblePricesAreRefusedWithTheReason) {
    const std::string good = dailyPage(40, today - days{1});
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string page = good;
        page.replace(page.find(from), from.size(), to);
        return page;
    };
    // Line 3 of the good page (the header is line 1): "08-Dec-04,102,103,101,102,100000".
    struct Case {
        const char* what;
        std::string answer;
        const char* reason;  // after "the server's answer is not a valid price table: "
    };
    // clang-format off
    const Case cases[] = {
        {"a negative close", replaced("08-Dec-04,102,103,101,102,", "08-Dec-04,102,103,-13,-12.5,"),
         "line 3: the Low value is negative"},
        {"a high of 1e308", replaced("08-Dec-04,102,103,", "08-Dec-04,102,1e308,"),
         "line 3: the High value \"1e308\" is too large"},
        {"a close above the high", replaced("08-Dec-04,102,103,101,102,", "08-Dec-04,102,103,101,150,"),
         "line 3: the Close value is above the High value"},
        {"dates out of order", replaced("08-Dec-04,", "18-Dec-04,"), "line 4: the date 2004-12-07 is out of order"},
        {"a line cut short", good.substr(0, good.size() - 10), "line 41:"},
        {"garbage in a line", replaced("08-Dec-04,102,", "08-Dec-04,1\x01\x02,"), "line 3: it holds binary data"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fetcher = test::ScriptedFetcher{};
        fetcher.answers[page1Url] = c.answer;
        EXPECT_FALSE(daily("MSFT"));
        EXPECT_EQ(table.barCount, 0);
        EXPECT_EQ(table.loadError, LoadError::NotEnoughHistory);
        // rfind from position 0 returns 0 only when noDataReason starts with the expected text, so
        // a longer reason still passes.
        EXPECT_EQ(
            table.noDataReason.rfind(std::string("the server's answer is not a valid price table: ") + c.reason, 0), 0u)
            << table.noDataReason;
    }
    fetcher = test::ScriptedFetcher{};
    fetcher.answers[page1Url] = good;
    ASSERT_TRUE(daily("MSFT"));
    // A good answer leaves no reason behind from the refused ones.
    EXPECT_EQ(table.noDataReason, "");

    // The intraday loaders' own forms get the same bar rules.
    cfg.SRC = "2";
    cfg.SH3 = "http://d/plain?s=(symbol)&i=(interval)&r=(random)";
    frequency = 2;
    std::string plainBad = plainAnswer(60);
    plainBad.replace(plainBad.find(" 30 30 30 30 "), 13, " 30 31 29 -5 ");
    fetcher = test::ScriptedFetcher{};
    fetcher.handler = [&](const std::string&) { return plainBad; };
    EXPECT_FALSE(plain("MSFT"));
    EXPECT_EQ(table.noDataReason,
              "the server's answer is not a valid price table: bar 30: the Close value is not above zero");
}

TEST_F(Loaders, ManyDistinctLinesKeepTheNewest530) {
    std::string page = std::string(kDailyHeader) + "\n";
    // 10,000 days: two-digit years stay within one century of the answer.
    for (int i = 1; i <= 10000; ++i)
        page += dayText(today - days{i}) + ",1," + std::to_string(i + 1) + ",0.5," + std::to_string(i) + ",100\n";
    fetcher.answers[page1Url] = page;
    ASSERT_TRUE(daily("MSFT"));
    EXPECT_EQ(table.barCount, 530);
    EXPECT_EQ(num(530, "CLOSE"), 1.0f);
    EXPECT_EQ(num(1, "CLOSE"), 530.0f);
}

}  // namespace
}  // namespace tavrix
