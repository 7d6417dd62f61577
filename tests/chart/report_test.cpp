// The chart page "TEMP.htm": trade rows, summary, tips, exactly as written.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/chart_file_name.h"
#include "chart/report_page.h"
#include "platform/html_escape.h"
#include "chart_tables.h"

namespace tavrix {
namespace {

using namespace test;

// Fixed lines that open every expected page: background, the chart image at the path the fixture
// passes, the report title and the trade table's header row.
const char* kHead[] = {
    "<html><body bgcolor=#DDDDDD><p>",
    "<center><img src=\"/home/u/tavrix/Signal/TEMP.bmp\"></center>",
    "<table width=80% align=center border=0>",
    "<tr><td align=center><br><b>Signal Performance Report</b><br>&nbsp;</td></tr>",
    "<tr><td><table width=90% align=center border=1>",
    "<tr><td align=center>Position</td><td align=center>Open Date</td><td align=center>Price</td><td "
    "align=center>Bars</td><td align=center>Close Date</td><td align=center>Price</td><td align=center>Gain "
    "%</td></tr>",
};

// Assembles the whole expected page: the head, the given rows with the summary row among them, the
// close of the trade table, the tip lines, then the closing lines.
std::vector<std::string> page(const std::vector<std::string>& rows, const std::vector<std::string>& tail = {}) {
    std::vector<std::string> out(std::begin(kHead), std::end(kHead));
    out.insert(out.end(), rows.begin(), rows.end());
    out.push_back("</table></td></tr>");
    out.insert(out.end(), tail.begin(), tail.end());
    out.push_back("</table><br><br><center>");
    out.push_back("</html>");
    return out;
}

class ReportTest : public ::testing::Test {
protected:
    // 60 daily bars; bar 20 = 01/29/24, 30 = 02/12/24, 40 = 02/26/24, 50 = 03/11/24, 60 = 03/25/24.
    void SetUp() override {
        // Every close is 15 except at the bars named above. The indices are one less, since signal
        // bar numbers count from 1, as bar 20 opening at 10.5 shows.
        auto bars = dailyBars(60, [](int) { return 15.0; });
        bars[19].close = 10.5;
        bars[29].close = 12.25;
        bars[39].close = 9.8;
        bars[49].close = 20;
        bars[59].close = 21.5;
        fillTable(t, bars);
    }
    void signal(int bar, const char* s) { t.setCell(bar, t.columns().signal, s); }
    // The image path is passed as plain text, and kHead expects it verbatim.
    std::vector<std::string> lines(const Strategy& s = {}, const std::vector<std::string>& tips = {}) const {
        return reportPageLines(t, s, tips, "/home/u/tavrix/Signal/TEMP.bmp");
    }
    QuoteTable t;
};

// The long from bar 20 at 10.5 to bar 30 at 12.25 gains 1.75 / 10.5 = 16.67 %. The S on bar 30
// closes it and opens a short on the same bar, gaining (12.25 - 9.8) / 12.25 = 20 % by bar 40. The
// total adds them to 36.67 %, and each trade lasted 10 bars.
TEST_F(ReportTest, LongThenShortOnTheSameBar) {
    signal(5, "B");  // before bar 10: never opens a trade
    signal(20, "B");
    signal(25, "B");   // already long: ignored
    signal(27, "XS");  // nothing short to cover: ignored
    signal(30, "S");
    signal(40, "XS");
    EXPECT_EQ(lines(),
              page({"<tr><td align=center>Long</td><td align=center>01/29/24</td><td align=center>10.5</td><td "
                    "align=center>10</td><td align=center>02/12/24</td><td align=center>12.25</td><td "
                    "align=center>16.67</td></tr>",
                    "<tr><td align=center>Short</td><td align=center>02/12/24</td><td align=center>12.25</td><td "
                    "align=center>10</td><td align=center>02/26/24</td><td align=center>9.8</td><td "
                    "align=center>20</td></tr>",
                    "<tr><td align=center>Summary</td><td colspan=2 align=center>2 Trades</td><td "
                    "align=center>Avg: 10</td><td colspan=2 align=center>Total Gain:</td><td "
                    "align=center>36.67 %</td></tr>"}));
}

// A trade still open shows " --- " as its close date and is valued at the newest close: bar 50 to
// 60 gives (21.5 - 20) / 20 = 7.5 % over 10 bars.
TEST_F(ReportTest, OpenTradeRunsToTheNewestBar) {
    signal(50, "B");
    EXPECT_EQ(lines(), page({"<tr><td align=center>Long</td><td align=center>03/11/24</td><td align=center>20</td><td "
                             "align=center>10</td><td align=center> --- </td><td align=center>21.5</td><td "
                             "align=center>7.5</td></tr>",
                             "<tr><td align=center>Summary</td><td colspan=2 align=center>1 Trades</td><td "
                             "align=center>Avg: 10</td><td colspan=2 align=center>Total Gain:</td><td "
                             "align=center>7.5 %</td></tr>"}));
}

// The only signal lies before bar 10, so no trade opens; the average cell is left empty and the
// total gain is 0 %.
TEST_F(ReportTest, NoTradesGiveZeroTradesAndAnEmptyAverage) {
    signal(5, "S");
    EXPECT_EQ(lines(), page({"<tr><td align=center>Summary</td><td colspan=2 align=center>0 Trades</td><td "
                             "align=center>Avg: </td><td colspan=2 align=center>Total Gain:</td><td "
                             "align=center>0 %</td></tr>"}));
}

TEST_F(ReportTest, AverageBarsAreRoundedHalfToEvenAndBadDatesStayAsText) {
    t.setCell(20, t.columns().date, "n/a<x>");
    signal(20, "B");
    signal(25, "XB");  // 5 bars
    signal(30, "S");
    signal(40, "XS");  // 10 bars: average 7.5 -> 8
    signal(44, "B");
    signal(49, "XB");  // 5 bars: 20 / 3 = 6.67 -> 7
    auto out = lines();
    // The line count must match a page with three trade rows and a summary. The head holds six
    // lines, so out[6] is the first trade row and out[9] the summary.
    ASSERT_EQ(out.size(), page({"", "", "", ""}).size());
    // The unparseable date cell is written as text, with its markup escaped.
    EXPECT_TRUE(out[6].starts_with("<tr><td align=center>Long</td><td align=center>n/a&lt;x&gt;</td><td ")) << out[6];
    EXPECT_NE(out[9].find("3 Trades</td><td align=center>Avg: 7</td>"), std::string::npos) << out[9];
}

// Intro tips ($0$) gather in order into one block and keep simple markup, and the closing tip
// ($$$) comes last. Indicator blocks follow slot order, not tip order, so EMA comes before RSI.
// The repeated EMA adds no second block, RSI gets its full name, and the MACD tip and the dashless
// tip appear nowhere.
TEST_F(ReportTest, TipsIntroduceDescribeAndCloseOncePerIndicator) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("EMA", "20", "50", "100");
    s.indicatorSlots[1] = slotOf("RSI", "14", "---", "---");
    s.indicatorSlots[2] = slotOf("EMA", "5", "", "");  // same text as slot 1: one block
    const std::vector<std::string> tips = {"$0$-Intro <b>one</b>", "RSI-Momentum - from 0 to 100",
                                           "EMA-Averages",         "$$$-Closing",
                                           "$0$-Intro two",        "MACD-Not used",
                                           "no dash at all"};
    std::vector<std::string> tail = {"<tr><td align=center><br><br>",
                                     "Intro <b>one</b>",
                                     "Intro two",
                                     "</td></tr>",
                                     "<tr><td><br><b><font size=-1>EMA</font></b>",
                                     "Averages",
                                     "</td></tr>",
                                     "<tr><td><br><b><font size=-1>Relative Strength Index</font></b>",
                                     "Momentum - from 0 to 100",
                                     "</td></tr>"};
    // Each empty slot still yields an empty title row and its closing row.
    for (int empty = 0; empty < 5; ++empty) {  // slots 4..8 hold no indicator
        tail.push_back("<tr><td><br><b><font size=-1></font></b>");
        tail.push_back("</td></tr>");
    }
    tail.insert(tail.end(), {"<tr><td><br>", "Closing", "</td></tr>"});
    EXPECT_EQ(lines(s, tips), page({"<tr><td align=center>Summary</td><td colspan=2 align=center>0 Trades</td><td "
                                    "align=center>Avg: </td><td colspan=2 align=center>Total Gain:</td><td "
                                    "align=center>0 %</td></tr>"},
                                   tail));
}

// The tips come from the server: only simple formatting stays markup.
TEST(TipTest, OnlySimpleFormattingOfATipStaysMarkup) {
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<font size=-1>Plain <b>bold</b> <I>it</I><br/>x</font>", "<font size=-1>Plain <b>bold</b> <i>it</i><br>x</font>"},
        {"<script>fetch('file:///etc/hostname')</script>",
         "&lt;script&gt;fetch(&#39;file:///etc/hostname&#39;)&lt;/script&gt;"},
        {"<img src=file:///etc/hostname onerror=alert(1)>", "&lt;img src=file:///etc/hostname onerror=alert(1)&gt;"},
        {"<b onmouseover=alert(1)>x</b>", "&lt;b onmouseover=alert(1)&gt;x</b>"},
        {"<font size=-1 color=red>x</font>", "&lt;font size=-1 color=red&gt;x</font>"},
        {"<font size=\"+2\">x", "<font size=+2>x"},
        {"<font size=javascript:1>", "&lt;font size=javascript:1&gt;"},
        {"<a href=\"javascript:alert(1)\">x</a>", "&lt;a href=&quot;javascript:alert(1)&quot;&gt;x&lt;/a&gt;"},
        {"<iframe src=//evil>", "&lt;iframe src=//evil&gt;"},
        {"<b", "&lt;b"},
        {"AT&T &amp; co &#39; &#x27; & <", "AT&amp;T &amp; co &#39; &#x27; &amp; &lt;"},
        {"<style>body{background:url(//evil)}</style>", "&lt;style&gt;body{background:url(//evil)}&lt;/style&gt;"},
    };
    // clang-format on
    for (const auto& [tip, shown] : cases) EXPECT_EQ(htmlFormattingOnly(tip), shown) << tip;
}

TEST_F(ReportTest, ATipWithAScriptIsShownAsText) {
    const auto out = lines({}, {"$0$-<script>alert(1)</script><img src=\"file:///etc/hostname\">"});
    // The intro block opens with this row, so the escaped tip must be the very next line.
    const auto intro = std::find(out.begin(), out.end(), "<tr><td align=center><br><br>");
    ASSERT_NE(intro, out.end());
    EXPECT_EQ(*(intro + 1), "&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=&quot;file:///etc/hostname&quot;&gt;");
}

// Either flag adds one line straight after the image line; every later line is the unflagged page
// shifted down by one.
TEST_F(ReportTest, GeneratedAndAdjustedPricesAreSaidUnderTheChart) {
    const auto real = lines();
    struct Case {
        bool sample, adjusted;
        const char* said;
    };
    const Case cases[] = {
        {true, false, "SAMPLE PRICES - generated, not market data"},
        {false, true, "Prices adjusted for splits and dividends: scaled to the source's adjusted close"},
    };
    for (const Case& c : cases) {
        // The fixture's table is reused, so both flags are set in each case.
        t.samplePrices = c.sample;
        t.adjustedPrices = c.adjusted;
        const auto marked = lines();
        ASSERT_EQ(marked.size(), real.size() + 1);
        EXPECT_EQ(marked[1], real[1]);  // the chart image
        EXPECT_NE(marked[2].find(c.said), std::string::npos) << marked[2];
        EXPECT_TRUE(std::equal(real.begin() + 2, real.end(), marked.begin() + 3));
    }
}

TEST(TipTest, PrefixIsThePartBeforeTheFirstDash) {
    // Only the first dash splits, so "a-b" stays whole as the text; a tip with no dash yields
    // nothing.
    auto tip = splitTip("RSI-a-b");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->prefix, "RSI");
    EXPECT_EQ(tip->text, "a-b");
    EXPECT_FALSE(splitTip("plain"));
}

TEST(ChartFileNameTest, NamesStayInsideTheirFolder) {
    // Colon, asterisk, slash and backslash become underscores while ^ and . stay, so "../../etc/x"
    // keeps no path separator.
    const std::vector<std::pair<std::string, std::string>> cases = {{"MSFT", "MSFT"},
                                                                    {"^DJI", "^DJI"},
                                                                    {"INDEX:COMPX", "INDEX_COMPX"},
                                                                    {"A*B", "A_B"},
                                                                    {"../../etc/x", ".._.._etc_x"},
                                                                    {"a\\b", "a_b"},
                                                                    {"BRK.B", "BRK.B"}};
    for (const auto& [symbol, name] : cases) EXPECT_EQ(chart::chartFileName(symbol), name) << symbol;
}

}  // namespace
}  // namespace tavrix
