#include "quotes/quote_table.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(QuoteTable, HeaderGetsTheAppendedColumnsAndAMixedCaseMap) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    EXPECT_EQ(t.columnCount(), 6 + 28);
    EXPECT_TRUE(t.hasRequiredColumns());
    const ColumnMap& m = t.columns();
    EXPECT_EQ(m.date, 0);
    EXPECT_EQ(m.open, 1);
    EXPECT_EQ(m.close, 4);
    EXPECT_EQ(m.volume, 5);
    EXPECT_EQ(m.temp1, 6);
    EXPECT_EQ(m.temp2, 7);
    EXPECT_EQ(m.trend, 8);
    EXPECT_EQ(m.signal, 9);
    EXPECT_EQ(t.slotColumn(0, 1), 10);  // IND00
    EXPECT_EQ(t.slotColumn(7, 1), 17);  // IND07
    EXPECT_EQ(t.slotColumn(0, 2), 18);  // IND10
    EXPECT_EQ(t.slotColumn(7, 3), 33);  // IND27
    EXPECT_EQ(t.columnOf("ind13"), t.slotColumn(3, 2));
    EXPECT_EQ(t.cellText(0, 33), "IND27");
    EXPECT_EQ(t.loadedName(0), "Date");
}

TEST(QuoteTable, TimeIsLookedUpOnlyWhenAsked) {
    QuoteTable t;
    t.setHeader("DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME", false);
    EXPECT_EQ(t.columns().time, -1);
    t.setHeader("DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME", true);
    EXPECT_EQ(t.columns().time, 1);
}

TEST(QuoteTable, MissingColumnsAndRepeatedNames) {
    QuoteTable t;
    t.setHeader("date,open,high,low,close", false);
    EXPECT_TRUE(t.hasRequiredColumns());
    EXPECT_EQ(t.columns().volume, -1);

    t.setHeader("Date,Open,High,Close", false);  // no LOW
    EXPECT_FALSE(t.hasRequiredColumns());
    EXPECT_EQ(t.columns().volume, -1);

    t.setHeader("Date,Close,Open,High,Low,Close", false);  // the later CLOSE wins
    EXPECT_EQ(t.columns().close, 5);

    // A source column named like an appended one loses to the appended position.
    t.setHeader("Date,Open,High,Low,Close,TREND", false);
    EXPECT_EQ(t.columns().trend, 8);
}

TEST(QuoteTable, FreshRowsHoldTheirColumnNamesWhichHaveNoValue) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    t.setRow(1, "2004-12-10,10.5,11,10,10.75,12345");
    const int ind05 = t.columnOf("IND05");
    EXPECT_EQ(t.cellText(1, ind05), "IND05");
    EXPECT_FALSE(t.cellValue(1, ind05).has_value());
    EXPECT_TRUE(t.isFreshName(1, ind05));
    EXPECT_EQ(t.cellValue(1, t.columns().close), 10.75f);
    EXPECT_EQ(t.cellText(1, t.columns().close), "10.75");
    EXPECT_FALSE(t.cellValue(1, t.columns().date).has_value());
    EXPECT_EQ(t.cellText(1, t.columns().date), "2004-12-10");
}

TEST(QuoteTable, RowsOfOtherWidthsArePlacedByPosition) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    t.setRow(1, "2004-12-10,1,2");  // short: the appended names follow its own fields
    EXPECT_EQ(t.cellText(1, 3), "TEMP1");
    EXPECT_FALSE(t.cellValue(1, 3).has_value());
    t.setRow(2, "2004-12-11,1,2,3,4,5,6");  // long: its extra fields shift the rest
    EXPECT_EQ(t.cellText(2, 5), "5");
    EXPECT_EQ(t.cellText(2, t.columnCount() - 1), "IND25");
}

TEST(QuoteTable, CellsHoldTextNumbersOrNothing) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    const int c = t.columns().close;
    struct Case {
        const char* text;
        bool hasValue;
        float value;
    };
    const Case cases[] = {{"", false, 0},        {"abc", false, 0},   {"1e999", false, 0}, {"nan", false, 0},
                          {"-0", true, -0.0f},    {" 12.5 ", true, 12.5f}, {"1e39", false, 0}, {"3.4e38", true, 3.4e38f}};
    for (const auto& k : cases) {
        t.setCell(1, c, k.text);
        auto v = t.cellValue(1, c);
        EXPECT_EQ(v.has_value(), k.hasValue) << k.text;
        if (v && k.hasValue) {
            EXPECT_EQ(*v, k.value) << k.text;
        }
        EXPECT_EQ(t.cellText(1, c), k.text);
    }
    t.setCell(2, c, 12.125f);
    EXPECT_EQ(t.cellText(2, c), "12.125");
    t.setCell(3, c, 0.1);  // double precision is kept
    EXPECT_EQ(t.cellText(3, c), "0.1");
    EXPECT_EQ(*t.cellNumber(3, c), 0.1);
    EXPECT_EQ(*t.cellValue(3, c), 0.1f);
    t.clearCell(2, c);
    EXPECT_FALSE(t.hasValue(2, c));
    EXPECT_EQ(t.cellText(2, c), "");
}

TEST(QuoteTable, OutsideReadsHaveNoValueAndWritesDoNothing) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    t.setRow(530, "2004-12-10,1,2,3,4");
    const int c = t.columns().close;
    for (int row : {-1, 531, 100000}) {
        t.setCell(row, c, 5.0f);
        EXPECT_FALSE(t.cellValue(row, c).has_value());
        EXPECT_EQ(t.cellText(row, c), "");
    }
    for (int column : {-1, t.columnCount(), 30000}) {
        t.setCell(1, column, 5.0f);
        EXPECT_FALSE(t.cellValue(1, column).has_value());
    }
    EXPECT_EQ(*t.cellValue(530, c), 4.0f);
}

TEST(QuoteTable, ClearLeadingRows) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    const int c = t.columns().close;
    for (int r = 1; r <= 530; ++r) t.setCell(r, c, float(r));
    t.clearLeadingRows(0, c);
    t.clearLeadingRows(-5, c);
    EXPECT_TRUE(t.hasValue(1, c));
    t.clearLeadingRows(3, c);
    EXPECT_FALSE(t.hasValue(3, c));
    EXPECT_TRUE(t.hasValue(4, c));
    EXPECT_TRUE(t.hasValue(0, c) == false);  // row 0 holds the name
    t.clearLeadingRows(32767, c);
    EXPECT_FALSE(t.hasValue(530, c));
}

TEST(QuoteTable, MarksLiveInRowZeroAndTheLoadedNamesStay) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    const int ind = t.slotColumn(2, 3);
    t.clearIndicatorHeaders();
    EXPECT_EQ(t.cellText(0, ind), "");
    t.markLine(ind);
    EXPECT_TRUE(t.isMarked(ind));
    EXPECT_EQ(t.loadedName(ind), "IND22");
    t.hideLine(ind);
    EXPECT_FALSE(t.isMarked(ind));
}

TEST(QuoteTable, AHugeHeaderIsCapped) {
    std::string header = "Date,Open,High,Low,Close";
    for (int i = 0; i < 100000; ++i) header += ",X";
    QuoteTable t;
    t.setHeader(header, false);
    EXPECT_EQ(t.columnCount(), kMaxSourceFields + kAppendedColumns);
    EXPECT_TRUE(t.hasRequiredColumns());
    EXPECT_EQ(t.cellText(0, t.columnCount() - 1), "IND27");
}

}  // namespace
}  // namespace tavrix
