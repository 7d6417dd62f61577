// The texts of the data service, checked in the forms the program reads them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/remote_config_protocol.h"
#include "dataserver/calendar.h"
#include "dataserver/config_reply.h"
#include "dataserver/market_universe.h"
#include "dataserver/quote_formats.h"
#include "dataserver/web_pages.h"
#include "page_readers.h"

namespace tavrix::dataserver {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

Date d(int y, int m, int day) { return *makeDate(y, m, day); }

std::vector<DailyBar> weekdayBars(int count) {
    std::vector<DailyBar> bars;
    int day = daysSinceEpoch(d(2024, 1, 1));
    while (static_cast<int>(bars.size()) < count) {
        Date date = dateFromDays(day++);
        // Weekend days advance the day counter but add no bar, so bars.size() stays equal to the
        // index of the bar about to be added.
        if (!isWeekday(date)) continue;
        // The price comes from the bar index and not from the day number, so skipping weekends
        // leaves no gaps in the prices.
        double p = 10.0 + static_cast<double>(bars.size()) / 100.0;
        bars.push_back({date, p, p + 1, p - 1, p + 0.5, 1000.0 * static_cast<double>(bars.size() + 1)});
    }
    return bars;
}

// formatPercent takes a value that is already in percent and does not scale it, so 0.1 gives
// "+0.10%". A plus sign is expected only on values that stay nonzero after rounding. -0.001 rounds
// to 0.00 and shows no sign at all.
TEST(QuoteFormats, NumberTexts) {
    struct Case {
        double value;
        const char* change;
        const char* percent;
    };
    const Case cases[] = {{0.1, "+0.10", "+0.10%"},
                          {-1.254, "-1.25", "-1.25%"},
                          {0.0, "0.00", "0.00%"},
                          {-0.001, "0.00", "0.00%"},
                          {12.5, "+12.50", "+12.50%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatChange(c.value, 2), c.change) << c.value;
        EXPECT_EQ(formatPercent(c.value), c.percent) << c.value;
    }
    EXPECT_EQ(formatPrice(27.1, 2), "27.10");
    EXPECT_EQ(formatPrice(0.1234, 4), "0.1234");
    // The volume text has no fractional part, so 52345600.4 gives 52345600.
    EXPECT_EQ(formatVolume(52345600.4), "52345600");
}

// The page is built from the newest bar backwards. Offset 0 starts at the last bar. With 450 bars,
// pages at offsets 0, 200 and 400 hold 200, 200 and 50 lines. Page one runs from bars[449] down to
// bars[250], page two starts at bars[249], and page three ends with bars[0].
TEST(QuoteFormats, DailyPagesOfTwoHundredLinesNewestFirst) {
    auto bars = weekdayBars(450);
    std::string page1 = dailyHistoryPage(bars, 0, 200, 2);
    std::string page2 = dailyHistoryPage(bars, 200, 200, 2);
    std::string page3 = dailyHistoryPage(bars, 400, 200, 2);
    auto lines1 = test::split(page1, "\n");
    auto lines2 = test::split(page2, "\n");
    auto lines3 = test::split(page3, "\n");
    ASSERT_EQ(lines1.size(), 202u);  // header, 200 lines, the empty piece after the last line feed
    ASSERT_EQ(lines2.size(), 202u);
    // 52 pieces are the header, the 50 remaining bars and the empty piece after the final line
    // feed.
    ASSERT_EQ(lines3.size(), 52u);
    EXPECT_EQ(lines1[0], "Date,Open,High,Low,Close,Volume");
    // The date column uses the DD-Mon-YY form, so the expected text is built with the same
    // formatter rather than written out.
    EXPECT_EQ(lines1[1], formatDayMonYY(bars[449].date) + ",14.49,15.49,13.49,14.99,450000");
    EXPECT_EQ(lines1[200], formatDayMonYY(bars[250].date) + ",12.50,13.50,11.50,13.00,251000");
    EXPECT_EQ(lines2[1], formatDayMonYY(bars[249].date) + ",12.49,13.49,11.49,12.99,250000");
    EXPECT_EQ(lines3[50], formatDayMonYY(bars[0].date) + ",10.00,11.00,9.00,10.50,1000");
    EXPECT_EQ(lines1[201], "");
    // An offset past the last bar still yields the header line, with its line feed, and nothing
    // else.
    EXPECT_EQ(dailyHistoryPage(bars, 500, 200, 2), "Date,Open,High,Low,Close,Volume\n");
}

TEST(QuoteFormats, SameDayAndRealTimeQuoteFields) {
    DailyBar previous{d(2004, 12, 9), 27.0, 27.2, 26.8, 27.10, 1};
    DailyBar bar{d(2004, 12, 10), 27.10, 27.35, 26.90, 27.20, 52345600};
    std::string sameDay = sameDayQuote("MSFT", bar, &previous, 2);
    EXPECT_EQ(sameDay, "\"MSFT\",27.20,\"12/10/2004\",\"4:00pm\",+0.10,27.10,27.35,26.90,52345600\r\n");
    std::string quote = quoteLine("MSFT", bar, &previous, 2);
    EXPECT_EQ(quote, "\"MSFT\",\"4:00pm\",27.20,+0.10,\"+0.37%\",27.10,27.35,26.90,52345600\r\n");
    // Read as the market map reads it: quotes removed, split at commas, more than 6 fields.
    std::string plain = quote;
    // Removing every double quote before splitting makes the quoted symbol, time and percent
    // compare as bare words.
    test::replaceAll(plain, "\"", "");
    auto fields = test::split(test::split(plain, "\r\n")[0], ",");
    ASSERT_GT(fields.size(), 6u);
    EXPECT_EQ(fields[0], "MSFT");
    EXPECT_EQ(fields[1], "4:00pm");
    EXPECT_EQ(fields[2], "27.20");
    EXPECT_EQ(fields[3], "+0.10");
    EXPECT_EQ(fields[4], "+0.37%");
    // With no previous bar, the change and the percent both come out as zero and carry no sign.
    EXPECT_EQ(quoteLine("X", bar, nullptr, 2), "\"X\",\"4:00pm\",27.20,0.00,\"0.00%\",27.10,27.35,26.90,52345600\r\n");
}

// Minutes count from midnight, so 9 * 60 + 35 prints as 09:35. The plain form separates fields
// with spaces and dates them MM/DD/YYYY. The exchange form quotes its header and writes the date
// as YYMMDD (041210) and the time as HHMM.
TEST(QuoteFormats, IntradayForms) {
    std::vector<IntradayBar> bars = {
        {d(2004, 12, 10), 9 * 60 + 35, 27.1, 27.15, 27.05, 27.12, 5000},
        {d(2004, 12, 10), 9 * 60 + 40, 27.12, 27.2, 27.1, 27.18, 900},
    };
    EXPECT_EQ(plainIntraday(bars, 2),
              "12/10/2004 09:35 27.10 27.15 27.05 27.12 5000\n"
              "12/10/2004 09:40 27.12 27.20 27.10 27.18 900\n");
    EXPECT_EQ(exchangeIntraday(bars, 2),
              "\"DATE\",\"TIME\",\"OPEN\",\"HIGH\",\"LOW\",\"CLOSE\",\"VOLUME\"\n"
              "041210,0935,27.10,27.15,27.05,27.12,5000\n"
              "041210,0940,27.12,27.20,27.10,27.18,900\n");
    // The plain form's columns are the ones the configuration names.
    EXPECT_EQ(test::split(kPlainIntradayColumns, ",").size(), test::split("a b c d e f g", " ").size());
}

TEST(QuoteFormats, LookupPageNamesTheExchange) {
    std::string page = lookupPage("MSFT", "NASDAQ");
    // The loader: first ":" + symbol, then the last "=" before it.
    std::size_t p = page.find(":MSFT");
    ASSERT_NE(p, std::string::npos);
    std::size_t e = page.rfind('=', p);
    ASSERT_NE(e, std::string::npos);
    // The substring runs from just after the '=' up to and including the ':' at p. It must read
    // "NASDAQ:" once MSFT is appended, which means the exchange name directly follows the last '='
    // before the symbol.
    EXPECT_EQ(page.substr(e + 1, p - e) + "MSFT", "NASDAQ:MSFT");
}

TEST(ConfigReply, CarriesEveryKeyPointingBackAndTheAcknowledgement) {
    const std::string base = "http://127.0.0.1:8642";
    std::string reply = configReply({}, base);
    // The parser is told which word to treat as the acknowledgement, and reports separately
    // whether it saw that word.
    auto parsed = test::parseConfig(reply, protocol::kAcknowledgement);
    EXPECT_TRUE(parsed.acknowledged);
    for (const char* key : {"URL", "YRT", "HIS", "SHI", "SDY", "SH2", "SH3", "K95", "K96", "K97", "K98", "K99", "PU1",
                            "PU2", "PU3", "PU4", "PU5", "PU6", "PU7"}) {
        ASSERT_TRUE(parsed.values.count(key)) << key;
        // Every key in the list must hold an address under the given base, followed by a slash, so
        // all requests come back to this service.
        EXPECT_THAT(parsed.values[key], StartsWith(base + "/")) << key;
    }
    // These are the values expected when every option is left at its default. MSG and MSE must not
    // appear at all unless they are set.
    EXPECT_EQ(parsed.values["UR2"], "");
    EXPECT_EQ(parsed.values["SF3"], "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME");
    EXPECT_EQ(parsed.values["SRC"], "1");
    EXPECT_EQ(parsed.values["SRV"], "1");
    EXPECT_EQ(parsed.values["RT3"], "0");
    EXPECT_EQ(parsed.values.count("MSG"), 0u);
    EXPECT_EQ(parsed.values.count("MSE"), 0u);
    // Placeholders the loaders fill in.
    for (const char* placeholder : {"(symbol)", "(y1)", "(m1)", "(d1)", "(y2)", "(m2)", "(d2)", "y=0"}) {
        EXPECT_THAT(parsed.values["SHI"], HasSubstr(placeholder));
    }
    EXPECT_THAT(parsed.values["HIS"], HasSubstr("(period)"));
    for (const char* placeholder : {"(symbol)", "(random)", "(interval)"}) {
        EXPECT_THAT(parsed.values["SH3"], HasSubstr(placeholder));
    }
    for (const char* key : {"K95", "K96", "K97", "K98", "K99"}) EXPECT_THAT(parsed.values[key], HasSubstr("MSFT"));
    // "y=0" occurs once, so the second page differs only in the offset.
    std::string shi = parsed.values["SHI"];
    // find and rfind agree only when the text occurs exactly once; the HasSubstr check above has
    // already shown that it occurs at all.
    EXPECT_EQ(shi.find("y=0"), shi.rfind("y=0"));
}

TEST(ConfigReply, TipsGroupedByPrefix) {
    auto parsed = test::parseConfig(configReply({}, "http://h"), protocol::kAcknowledgement);
    std::map<std::string, int> byPrefix;
    for (const auto& tip : parsed.tips) {
        auto dash = tip.find('-');
        ASSERT_NE(dash, std::string::npos) << tip;
        // The dash must be followed by at least one character, so every tip has text after its
        // prefix.
        ASSERT_LT(dash + 1, tip.size()) << tip;
        ++byPrefix[tip.substr(0, dash)];
    }
    EXPECT_GE(byPrefix["$0$"], 1);
    EXPECT_GE(byPrefix["$$$"], 1);
    EXPECT_EQ(byPrefix["RSI"], 2);
    EXPECT_EQ(byPrefix["A/D"], 1);
    // Besides the counts, the order matters: the first tip must carry the $0$ prefix.
    EXPECT_EQ(parsed.tips.front().substr(0, 4), "$0$-");
}

TEST(ConfigReply, OptionsReachEveryStartUpBranch) {
    const std::string word = protocol::kAcknowledgement;
    struct Case {
        const char* name;
        ConfigReplyOptions options;
        bool acknowledged;
        std::vector<std::string> absent;
        std::map<std::string, std::string> values;
    };
    ConfigReplyOptions noAck;
    noAck.acknowledge = false;
    ConfigReplyOptions crlf;
    crlf.crlf = true;
    ConfigReplyOptions omit;
    omit.omitKeys = {"URL", "SHI", "SH3"};
    ConfigReplyOptions messages;
    messages.msg = "Hello from the server";
    messages.mse = "Please upgrade";
    ConfigReplyOptions cancel = messages;
    cancel.mseAfterAck = true;
    ConfigReplyOptions plain;
    plain.src = "2";
    plain.ur2 = "GOHOME";
    plain.rt3 = "3";
    // clang-format off
    const Case cases[] = {
        {"default", {}, true, {}, {}},
        {"no ack", noAck, false, {}, {}},
        {"CR LF", crlf, false, {}, {{"SRC", "1\r"}}},
        {"keys left out", omit, true, {"URL", "SHI", "SH3"}, {{"SDY", ""}}},
        {"MSG and MSE before ack", messages, true, {}, {{"MSG", "Hello from the server"}, {"MSE", "Please upgrade"}}},
        {"MSE after ack", cancel, false, {}, {{"MSE", "Please upgrade"}}},
        {"plain intraday", plain, true, {}, {{"SRC", "2"}, {"UR2", "GOHOME"}, {"RT3", "3"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each case differs from the defaults in one group of options. The expected values are
        // what the parser reports, for example SRC read as "1\r" when lines end in CR LF.
        std::string reply = configReply(c.options, "http://h");
        auto parsed = test::parseConfig(reply, word);
        // The CR LF case and the MSE-after-ack case are both expected to leave the parser without
        // an acknowledgement.
        EXPECT_EQ(parsed.acknowledged, c.acknowledged) << c.name;
        for (const auto& key : c.absent) EXPECT_EQ(parsed.values.count(key), 0u) << c.name << " " << key;
        for (const auto& [key, value] : c.values) {
            if (key == "SDY") continue;  // only present
            EXPECT_EQ(parsed.values[key], value) << c.name << " " << key;
        }
    }
    // CR LF: every line keeps its CR, so the acknowledgement line is six characters long.
    std::string reply = configReply(crlf, "http://h");
    EXPECT_THAT(reply, HasSubstr("\n" + acknowledgementLine() + "\r\n"));
    // The acknowledgement line has five characters on its own; the CR kept under CR LF makes the
    // sixth.
    EXPECT_EQ(acknowledgementLine().size(), 5u);
    // With src set to "2", SH3 points at the plain intraday address on the same base, and the
    // reply also carries realTime=true.
    EXPECT_THAT(configReply(plain, "http://h"), HasSubstr("SH3:http://h/data/intraday/plain?"));
    EXPECT_THAT(configReply(plain, "http://h"), HasSubstr("realTime=true"));
}

TEST(ConfigReply, ManyTipsAndExtraLines) {
    ConfigReplyOptions options;
    options.extraTips = 250;
    // This URL line follows the generated one, so the check below shows that a later line for a
    // key replaces the earlier value.
    options.extraLines = {"URL:http://elsewhere/"};
    auto parsed = test::parseConfig(configReply(options, "http://h"), protocol::kAcknowledgement);
    EXPECT_EQ(parsed.tips.size(), 200u);                   // the reader keeps 200
    EXPECT_EQ(parsed.values["URL"], "http://elsewhere/");  // the last line of a key wins
    std::string reply = configReply(options, "http://h");
    // The raw reply still holds the tip named "Note 250", so the reply itself is not cut down to
    // 200 tips.
    EXPECT_THAT(reply, HasSubstr("TIP:$$$-Note 250\n"));
}

TEST(SystemLibraryList, MenuLinesAtDepthTwoAndThree) {
    std::string list = systemLibraryList("http://h");
    auto lines = test::split(list, "\n");
    ASSERT_GE(lines.size(), 3u);
    // The list ends with a line feed. The empty piece this leaves is checked and removed so that
    // the loop sees only real lines.
    EXPECT_EQ(lines.back(), "");
    lines.pop_back();
    for (const auto& line : lines) {
        ASSERT_THAT(line, StartsWith("--")) << line;
        // rfind with position 0 matches only at the start of the line. The line[3] check below
        // limits entries to exactly three dashes. Entries carry ";{|};" followed by an address
        // under the base, and two-dash heading lines must not carry it.
        if (line.rfind("---", 0) == 0) {
            EXPECT_THAT(line, HasSubstr(";{|};http://h/")) << line;
            EXPECT_NE(line[3], '-') << line;
        } else {
            EXPECT_EQ(line.find(";{|};"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(lines[0], "--Local Quotes");
}

TEST(IndexComponentPages, EveryIndexReadsBackItsMembers) {
    for (const auto& index : indexComponentTable()) {
        std::vector<StockRow> rows;
        for (const char* member : index.members) {
            StockRow row;
            row.symbol = member;
            row.company = companyName(member);
            row.last = "12.34";
            rows.push_back(row);
        }
        // The exchange name given to the reader follows the table's style. Any style other than
        // Amex or Cboe is read as PHLX.
        std::string exchange = index.style == ComponentStyle::Amex   ? "AMEX"
                               : index.style == ComponentStyle::Cboe ? "CBOE"
                                                                     : "PHLX";
        std::string page = indexComponentPage(index, rows);
        std::vector<std::string> expected(index.members.begin(), index.members.end());
        // The members must come back in the table's own order, not just as the same set.
        EXPECT_EQ(test::readIndexComponents(page, exchange), expected) << index.key;
        EXPECT_THAT(page, HasSubstr("&nbsp;"));
        EXPECT_THAT(page, HasSubstr("Totals"));
    }
}

TEST(IndexComponentPages, TableStylesOfTheThreeExchanges) {
    // Symbol column offsets: AMEX first column, CBOE and PHLX second.
    struct Case {
        ComponentStyle style;
        const char* key;
        const char* header;
    };
    // clang-format off
    const Case cases[] = {
        {ComponentStyle::Amex, "XAL", "<tr><th>Symbol</th><th>Company Name</th><th>Weight</th></tr>"},
        {ComponentStyle::Cboe, "c-gold.doc", "<tr><th>Company</th><th>Symbol</th><th>Price</th><th>Weight</th></tr>"},
        {ComponentStyle::Phlx, "soxcomp.htm", "<tr><th>Company</th><th>Symbol</th><th>Weight</th></tr>"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const IndexComponents* index = findIndexComponents(c.style, c.key);
        ASSERT_NE(index, nullptr) << c.key;
        std::string page = indexComponentPage(*index, {});
        EXPECT_THAT(page, HasSubstr(c.header)) << c.key;
        // The component table sits inside layout tables.
        EXPECT_GE(test::split(test::upper(page), "<TABLE").size(), 4u) << c.key;
    }
    // Keys are found without regard to case. The next line shows that a key belongs only to its
    // own style: a CBOE key looked up as Amex gives nothing.
    EXPECT_EQ(findIndexComponents(ComponentStyle::Amex, "xal"), findIndexComponents(ComponentStyle::Amex, "XAL"));
    EXPECT_EQ(findIndexComponents(ComponentStyle::Amex, "c-gold.doc"), nullptr);
}

TEST(MarketActivityPages, StockLinksShareOnePatternAndOrder) {
    std::vector<StockRow> rows;
    const char* symbols[] = {"AAA", "BBB", "CCC", "DDD"};
    const double percents[] = {1.5, -2.0, 3.0, 0.5};
    const double volumes[] = {100, 400, 200, 300};
    // The percents and volumes are chosen so that each kind of page needs a different order, which
    // the cases below spell out.
    for (int i = 0; i < 4; ++i) {
        StockRow row;
        row.symbol = symbols[i];
        row.company = std::string(symbols[i]) + " Corp";
        row.percentValue = percents[i];
        row.volumeValue = volumes[i];
        rows.push_back(row);
    }
    struct Case {
        ActivityKind kind;
        std::vector<std::string> order;
    };
    // clang-format off
    const Case cases[] = {
        {ActivityKind::VolumeLeaders, {"BBB", "DDD", "CCC", "AAA"}},
        {ActivityKind::Gainers, {"CCC", "AAA", "DDD", "BBB"}},
        {ActivityKind::Losers, {"BBB", "DDD", "AAA", "CCC"}},
    };
    // clang-format on
    const std::string base = "http://127.0.0.1:8642";
    // Volume leaders run by volume, highest first (400, 300, 200, 100 gives BBB, DDD, CCC, AAA).
    // Gainers run by percent, highest first (3.0, 1.5, 0.5, -2.0). Losers run by percent, lowest
    // first.
    for (const auto& c : cases) {
        std::string page = marketActivityPage(c.kind, "NYSE", rows);
        auto links = test::linkAddresses(page, base);
        // Right-clicking the first stock link finds every stock of the page by its pattern.
        std::string clicked = base + "/q?s=" + c.order[0] + "&d=t";
        ASSERT_NE(std::find(links.begin(), links.end(), clicked), links.end());
        EXPECT_EQ(test::symbolsLike(clicked, c.order[0], links), c.order);
    }
    // The trailing 2 cuts the gainers page to its top two stocks, CCC and AAA.
    EXPECT_EQ(test::symbolsLike(base + "/q?s=AAA&d=t", "AAA",
                                test::linkAddresses(marketActivityPage(ActivityKind::Gainers, "NYSE", rows, 2), base)),
              (std::vector<std::string>{"CCC", "AAA"}));
}

TEST(Pages, StartAndInfoPages) {
    // Start pages are numbered 0 through 7. The calls with 8 and -1 below must give nothing.
    for (int n = 0; n <= 7; ++n) {
        auto page = startPage(n);
        ASSERT_TRUE(page) << n;
        EXPECT_THAT(*page, HasSubstr("<a href=")) << n;
    }
    EXPECT_FALSE(startPage(8));
    EXPECT_FALSE(startPage(-1));
    for (const char* name : {"morelinks.htm", "linkbrok.htm", "linksugg.htm"}) EXPECT_TRUE(infoPage(name)) << name;
    // A name outside the three listed info pages gives nothing.
    EXPECT_FALSE(infoPage("secret.htm"));
    // The chart title is escaped, so "A<B" appears as "A&lt;B". Passing true adds a polyline to
    // the drawing.
    EXPECT_THAT(chartSvg("A<B", "daily", {1, 2, 3}, false), HasSubstr("A&lt;B"));
    EXPECT_THAT(chartSvg("MSFT", "daily", {1, 2, 3}, true), HasSubstr("<polyline"));
}

}  // namespace
}  // namespace tavrix::dataserver

namespace tavrix::dataserver {
namespace {

// The report lists every trade of the downloaded history, more than the bars
// a chart shows: the report's tips must not say otherwise.
TEST(ConfigReply, ReportTipsSayWhatTheReportCovers) {
    int general = 0;
    bool coverage = false;
    for (const std::string& tip : configTips()) {
        // Only tips with the general $0$- prefix are counted. rfind at position 0 makes this a
        // test of the prefix.
        if (tip.rfind("$0$-", 0) != 0) continue;
        ++general;
        EXPECT_EQ(tip.find("computed from the bars shown above"), std::string::npos) << tip;
        coverage = coverage || tip.find("whole downloaded history") != std::string::npos;
    }
    // Both the count and the flag must be set, so at least one general tip mentions the whole
    // downloaded history.
    EXPECT_GE(general, 1);
    EXPECT_TRUE(coverage);
}

}  // namespace
}  // namespace tavrix::dataserver
