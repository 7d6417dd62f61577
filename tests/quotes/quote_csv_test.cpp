/*
 * Tests loadPriceCsv, which reads a whole price file's text into a QuoteTable, and tableToCsv,
 * which writes the table back. The loader finds columns by name in any order or case and accepts a
 * byte-order mark, quoted names, CR LF line ends, blank lines and newest-first files. In every
 * case it leaves the oldest bar in row 1 and keeps at most the newest 530 bars. On failure it
 * returns false, leaves barCount at zero and fills the error text with line-numbered messages.
 */
#include "quotes/quote_csv.h"

#include <gtest/gtest.h>

#include "quotes/source_date.h"

namespace tavrix {
namespace {

TEST(QuoteCsv, ReadsAnyColumnOrderCaseAndDirection) {
    struct Case {
        const char* what;
        std::string text;
    };
    // clang-format off
    const Case cases[] = {
        {"oldest first", "Date,Open,High,Low,Close,Volume\n2004-12-08,1,2,0.5,1.5,1000\n2004-12-09,2,3,1,2.5,2000\n"
                         "2004-12-10,3,4,2,3.5,3000\n"},
        {"newest first, CR LF, other order and case",
         "\xEF\xBB\xBF\"VOLUME\",\"close\",\"Low\",\"HIGH\",\"open\",\"date\"\r\n3000,3.5,2,4,3,10-Dec-04\r\n"
         "2000,2.5,1,3,2,09-Dec-04\r\n\r\n1000,1.5,0.5,2,1,08-Dec-04\r\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuoteTable t;
        std::string error;
        ASSERT_TRUE(loadPriceCsv(t, c.text, error)) << error;
        // Three bars fill rows 1 to 3, and lastShownBar points at the newest.
        EXPECT_EQ(t.barCount, 3);
        EXPECT_EQ(t.lastShownBar, 3);
        EXPECT_EQ(*t.cellValue(1, t.columns().close), 1.5f);
        EXPECT_EQ(*t.cellValue(3, t.columns().close), 3.5f);
        // The volume is stored divided by 100: 3000 becomes 30.0, whatever the file's direction.
        EXPECT_EQ(*t.cellValue(3, t.columns().volume), 30.0f);
        // The date cell keeps the file's own text ("10-Dec-04" in the second case), so it is
        // parsed back here to compare days.
        EXPECT_EQ(*parseSourceDate(t.cellText(3, t.columns().date)),
                  std::chrono::sys_days{std::chrono::year{2004} / 12 / 10});
    }
}

// Each line i has close i and high i + 1, so the bar stays valid. Of 600 bars the newest 530 stay,
// so row 1 holds close 600 - 530 + 1 = 71 and row 530 holds 600, in either file order.
TEST(QuoteCsv, KeepsTheNewest530Bars) {
    for (bool newestFirst : {false, true}) {
        std::string text = "Date,Open,High,Low,Close\n";
        std::vector<std::string> lines;
        for (int i = 1; i <= 600; ++i) {
            auto day = std::chrono::sys_days{std::chrono::year{2000} / 1 / 1} + std::chrono::days{i};
            lines.push_back(formatMonthDayYear(day) + ",1," + std::to_string(i + 1) + ",0.5," + std::to_string(i));
        }
        if (newestFirst) std::reverse(lines.begin(), lines.end());
        for (const auto& l : lines) text += l + "\n";
        QuoteTable t;
        std::string error;
        ASSERT_TRUE(loadPriceCsv(t, text, error));
        EXPECT_EQ(t.barCount, 530);
        EXPECT_EQ(*t.cellValue(1, t.columns().close), 71.0f) << newestFirst;
        EXPECT_EQ(*t.cellValue(530, t.columns().close), 600.0f) << newestFirst;
    }
}

TEST(QuoteCsv, Failures) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"", "the file is empty"},
        {"\n\n  \n", "the file is empty"},
        {"Open,High,Low,Close\n1,2,3,4\n",
         "line 1: the header names no Date column (it needs Date, Open, High, Low and Close)"},
        {"Date,Open,High,Low,Close\n\n", "the file holds no price lines"},
        {"Date,Open,High,Low,Close\n2004-12-09,1,2,0.5,x\n2004-12-10,1,2,0.5,0\n",
         "line 2: the Close value \"x\" is not a number\nline 3: the Close value is zero"},
    };
    // clang-format on
    for (auto [text, message] : cases) {
        QuoteTable t;
        std::string error;
        EXPECT_FALSE(loadPriceCsv(t, text, error)) << text;
        EXPECT_EQ(error, message);
        EXPECT_EQ(t.barCount, 0);
    }
}

// The volume is written as stored, 1234 as 12.34, not scaled back. A marked indicator line gets
// "@" after its loaded name, and 0.1 written as a double comes out as 0.1. The 23 commas after
// IND00 stand for the empty cells of IND01 to IND27.
TEST(QuoteCsv, WritesTheWholeTable) {
    QuoteTable t;
    std::string error;
    ASSERT_TRUE(loadPriceCsv(
        t, "Date,Open,High,Low,Close,Volume\n2004-12-09,1,2,0.5,1.5,1234\n2004-12-10,2,3,1,2.5,1\n", error));
    t.setCell(2, t.columns().volume, "x");  // a cell that holds text is written as it is
    t.clearIndicatorHeaders();
    t.markLine(t.slotColumn(0, 1));
    t.markLine(t.columns().temp1);  // scratch columns are never drawn: no mark in the file
    t.setCell(1, t.slotColumn(0, 1), 12.125f);
    t.setCell(2, t.slotColumn(0, 1), 0.1);
    t.setCell(2, t.columns().trend, "U");
    const std::string csv = tableToCsv(t);
    const std::string header =
        "Date,Open,High,Low,Close,Volume,TEMP1,TEMP2,TREND,SIGNAL,IND00@,IND01,IND02,IND03,IND04,IND05,IND06,IND07,"
        "IND10,IND11,IND12,IND13,IND14,IND15,IND16,IND17,IND20,IND21,IND22,IND23,IND24,IND25,IND26,IND27\n";
    EXPECT_EQ(csv, header + "2004-12-09,1,2,0.5,1.5,12.34,,,,,12.125" + std::string(23, ',') + "\n" +
                       "2004-12-10,2,3,1,2.5,x,,,U,,0.1" + std::string(23, ',') + "\n");
}

}  // namespace
}  // namespace tavrix
