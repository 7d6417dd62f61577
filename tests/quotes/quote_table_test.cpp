/*
 * Tests QuoteTable, a grid whose row 0 holds column names and rows 1 to 530 hold bars. setHeader
 * maps the source columns by name, then appends 28 fixed columns after the source fields: TEMP1,
 * TEMP2, TREND, SIGNAL and three groups of eight IND slots. Each cell keeps its text together with
 * an optional float value and a double number. Reads outside the grid give nothing, and writes
 * there are ignored. The bulk writes setSingles, setDoubles and setMarks are checked against the
 * same values written one setCell at a time, comparing every visible property of each cell by its
 * bits.
 */
#include "quotes/quote_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tavrix {
namespace {

// Six source columns plus 28 appended ones make 34. slotColumn(i, k) lies at 10 + (k - 1) * 8 + i,
// named IND(k-1)(i), so slotColumn(7, 3) is 33, IND27. columnOf ignores case, and loadedName keeps
// the name as the source wrote it.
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

// The second argument decides whether a TIME column is looked up; without it, time stays -1 even
// though the header has one.
TEST(QuoteTable, TimeIsLookedUpOnlyWhenAsked) {
    QuoteTable t;
    t.setHeader("DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME", false);
    EXPECT_EQ(t.columns().time, -1);
    t.setHeader("DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME", true);
    EXPECT_EQ(t.columns().time, 1);
}

// An absent optional column maps to -1, and a missing required one makes hasRequiredColumns false.
// When a name repeats, the later position wins; a source name equal to an appended name loses to
// the appended column.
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

// Columns past a row's own fields show their column name as text, with no value and flagged fresh.
// Only a whole number counts as a value, so the date text "2004-12-10" has none.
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

// The appended names follow the row's own fields, not the header's width. With 3 fields, TEMP1
// lands at column 3. With 7 fields the names start at 7, so the last column, 32, holds appended
// name 25, which is IND25.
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

// The text is kept exactly as written, spaces included. A value exists only if the text parses to
// a finite float, so 1e39 has none while 3.4e38 fits, and -0 keeps its sign.
TEST(QuoteTable, CellsHoldTextNumbersOrNothing) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    const int c = t.columns().close;
    struct Case {
        const char* text;
        bool hasValue;
        float value;
    };
    const Case cases[] = {{"", false, 0},      {"abc", false, 0},       {"1e999", false, 0}, {"nan", false, 0},
                          {"-0", true, -0.0f}, {" 12.5 ", true, 12.5f}, {"1e39", false, 0},  {"3.4e38", true, 3.4e38f}};
    for (const auto& k : cases) {
        t.setCell(1, c, k.text);
        auto v = t.cellValue(1, c);
        EXPECT_EQ(v.has_value(), k.hasValue) << k.text;
        if (v && k.hasValue) {
            EXPECT_EQ(*v, k.value) << k.text;
        }
        EXPECT_EQ(t.cellText(1, c), k.text);
    }
    // A float write stores its shortest text. A double write keeps the double in cellNumber while
    // cellValue rounds it to float.
    t.setCell(2, c, 12.125f);
    EXPECT_EQ(t.cellText(2, c), "12.125");
    t.setCell(3, c, 0.1);  // double precision is kept
    EXPECT_EQ(t.cellText(3, c), "0.1");
    EXPECT_EQ(*t.cellNumber(3, c), 0.1);
    EXPECT_EQ(*t.cellValue(3, c), 0.1f);
    t.clearCell(2, c);
    EXPECT_FALSE(t.hasValue(2, c));
    // clearCell leaves empty text and no value.
    EXPECT_EQ(t.cellText(2, c), "");
}

// Row 530 is the last one written; rows -1, 531 and beyond, and columns outside 0 to columnCount()
// - 1, are ignored on write and read as empty.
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

// clearLeadingRows(n, c) clears rows 1 to n. n of zero or below does nothing, and a count past 530
// stops at the last row.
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
    // Row 0 never has a value, because it holds the name.
    EXPECT_TRUE(t.hasValue(0, c) == false);  // row 0 holds the name
    t.clearLeadingRows(32767, c);
    EXPECT_FALSE(t.hasValue(530, c));
}

// clearIndicatorHeaders empties the indicator name cells in row 0, and markLine and hideLine then
// set and remove a mark there. loadedName still returns IND22 for slotColumn(2, 3).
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

// The source fields stop at kMaxSourceFields, and the 28 appended columns still follow them,
// ending with IND27.
TEST(QuoteTable, AHugeHeaderIsCapped) {
    std::string header = "Date,Open,High,Low,Close";
    for (int i = 0; i < 100000; ++i) header += ",X";
    QuoteTable t;
    t.setHeader(header, false);
    EXPECT_EQ(t.columnCount(), kMaxSourceFields + kAppendedColumns);
    EXPECT_TRUE(t.hasRequiredColumns());
    EXPECT_EQ(t.cellText(0, t.columnCount() - 1), "IND27");
}

// Everything a reader can see of one cell, numbers by their bits.
struct CellView {
    std::string text, view;
    bool has = false, hasNumber = false, fresh = false;
    // Bits rather than float equality, so that -0.0 differs from 0.0 and a NaN equals itself under
    // the defaulted ==.
    std::uint32_t value = 0;
    std::uint64_t number = 0;
    friend bool operator==(const CellView&, const CellView&) = default;
};

// memcpy copies the float and double bits without reinterpreting them through a cast.
CellView viewOf(const QuoteTable& t, int row, int column) {
    CellView v;
    v.text = t.cellText(row, column);
    v.view = std::string(t.textView(row, column));
    v.fresh = t.isFreshName(row, column);
    if (auto f = t.cellValue(row, column)) {
        v.has = true;
        std::memcpy(&v.value, &*f, sizeof v.value);
    }
    if (auto d = t.cellNumber(row, column)) {
        v.hasNumber = true;
        std::memcpy(&v.number, &*d, sizeof v.number);
    }
    return v;
}

// Two tables of 530 fresh rows with texts in some cells, one written cell by cell and the
// other column by column.
struct TwoTables {
    QuoteTable byCell, byColumn;
    int column = 0;
    TwoTables() {
        for (QuoteTable* t : {&byCell, &byColumn}) {
            t->setHeader("Date,Open,High,Low,Close", false);
            // Every row is set fresh, and then a text, a numeric text and a double are placed in
            // TEMP1. The bulk writes below therefore overwrite cells of every kind.
            for (int r = 1; r <= 530; ++r) t->setFreshRow(r);
            column = t->columns().temp1;
            t->setCell(3, column, "text");
            t->setCell(4, column, "12.5");
            t->setCell(529, column, 7.0);
        }
    }
    // Compares every row of the grid, row 0 included, so any write that strays outside its range
    // shows up.
    void expectSame(int column) const {
        for (int r = 0; r < kTableRows; ++r)
            EXPECT_EQ(viewOf(byCell, r, column), viewOf(byColumn, r, column)) << "row " << r;
    }
};

TEST(QuoteTable, ColumnWritesLeaveEachCellAsACellWriteDoes) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Numbers, signed zeros, the extremes, tiny numbers and what is no number; 11 values,
    // then the same again shifted, so that each kind is written eight, four and one at a time.
    std::vector<float> singles = {1.5f,   -0.0f,
                                  0.0f,   std::numeric_limits<float>::max(),
                                  -3.25f, std::numeric_limits<float>::denorm_min(),
                                  inf,    -inf,
                                  nan,    12345.678f,
                                  -1e-30f};
    for (std::size_t k = 0; k < 11; ++k) singles.push_back(singles[(k + 5) % 11]);
    for (std::size_t k = 0; k < 11; ++k) singles.push_back(singles[(k + 3) % 11]);
    std::vector<double> doubles = {
        0.1,    -0.0, 1e300, -1e300, std::numeric_limits<double>::infinity(), nan, 3.4028235677973366e38,
        1e-320, -7.0, 2.5,   4e-46};
    for (std::size_t k = 0; k < 11; ++k) doubles.push_back(doubles[(k + 5) % 11]);
    for (std::size_t k = 0; k < 11; ++k) doubles.push_back(doubles[(k + 3) % 11]);
    struct Case {
        const char* name;
        int from;  // first row written
    };
    // Each start row puts the 33 values at a different place. From 498 they end exactly at row
    // 530. From -4 the first four fall before row 0, and from 525 all but six run past the table.
    for (const Case& c : {Case{"from row 0", 0}, Case{"from row 2", 2}, Case{"ending at row 530", 530 - 32},
                          Case{"starting before row 0", -4}, Case{"running past row 530", 525}}) {
        SCOPED_TRACE(c.name);
        TwoTables singleTables, doubleTables;
        for (std::size_t k = 0; k < singles.size(); ++k)
            singleTables.byCell.setCell(c.from + static_cast<int>(k), singleTables.column, singles[k]);
        for (std::size_t k = 0; k < doubles.size(); ++k)
            doubleTables.byCell.setCell(c.from + static_cast<int>(k), doubleTables.column, doubles[k]);
        singleTables.byColumn.setSingles(singleTables.column, c.from, singles);
        doubleTables.byColumn.setDoubles(doubleTables.column, c.from, doubles);
        singleTables.expectSame(singleTables.column);
        doubleTables.expectSame(doubleTables.column);
        // Marks over the same rows, every mark next to every other; and copies of them.
        TwoTables markTables;
        std::vector<CellMark> marks;
        // Mark kinds run from 0 to 6, so each indexes one of the first seven entries of
        // kCellMarkTexts.
        for (std::size_t k = 0; k < 49; ++k)
            marks.push_back(static_cast<CellMark>(k % 7 == 0 ? k / 7 : (k * 3 + k / 7) % 7));
        for (std::size_t k = 0; k < marks.size(); ++k)
            markTables.byCell.setCell(c.from + static_cast<int>(k), markTables.column,
                                      kCellMarkTexts[static_cast<std::size_t>(marks[k])]);
        markTables.byColumn.setMarks(markTables.column, c.from, marks);
        markTables.expectSame(markTables.column);
        // Copying every row, row 0 included, must give the same next column in both tables.
        for (QuoteTable* t : {&markTables.byCell, &markTables.byColumn})
            for (int r = 0; r < kTableRows; ++r) t->copyCell(r, markTables.column, r, markTables.column + 1);
        markTables.expectSame(markTables.column + 1);
        // The neighbouring columns are untouched.
        singleTables.expectSame(singleTables.column - 1);
        singleTables.expectSame(singleTables.column + 1);
    }
}

TEST(QuoteTable, ColumnWritesOutsideTheTableDoNothing) {
    const std::vector<float> values(40, 2.0f);
    // 5 + 28 is columnCount for this five-column header, one past the last column.
    for (int column : {-1, 5 + 28, 30000}) {
        TwoTables tables;
        tables.byColumn.setSingles(column, 1, values);
        tables.byColumn.setDoubles(column, 1, std::vector<double>(40, 2.0));
        for (int c = 0; c < tables.byCell.columnCount(); ++c) tables.expectSame(c);
    }
    TwoTables tables;
    tables.byColumn.setSingles(tables.column, 531, values);
    // 40 values starting at 531 or at -40 fall wholly outside rows 0 to 530.
    tables.byColumn.setSingles(tables.column, -40, values);
    tables.expectSame(tables.column);
}

// allHaveValues is true when every row in from..to has a value, so one cleared row makes it false.
// An empty range (from > to) is true even for column -1, and a non-empty range in column -1 is
// false.
TEST(QuoteTable, AllHaveValuesOfARange) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    const int c = t.columns().close;
    for (int r = 1; r <= 530; ++r) t.setCell(r, c, float(r));
    t.setCell(200, c, "");
    struct Case {
        int column, from, to;
        bool all;
    };
    for (const Case& k : {Case{c, 1, 199, true}, Case{c, 1, 530, false}, Case{c, 200, 200, false},
                          Case{c, 201, 530, true}, Case{c, 0, 5, false} /* row 0 holds the name */,
                          Case{c, 300, 299, true} /* no rows */, Case{-1, 1, 10, false}, Case{-1, 5, 4, true}}) {
        SCOPED_TRACE(testing::Message() << "column " << k.column << " rows " << k.from << ".." << k.to);
        EXPECT_EQ(t.columnValues(k.column).allHaveValues(k.from, k.to), k.all);
    }
}

// Text that begins with a letter never counts as a number, even "e5", "inf" or "Nan". A leading
// space, a plus sign or a leading dot still allows one. textView returns the text unchanged either
// way.
TEST(QuoteTable, TextsStartingWithALetterAreNoNumbers) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close", false);
    const int c = t.columns().close;
    struct Case {
        const char* text;
        bool number;
    };
    for (const Case& k : {Case{"U", false}, Case{"XB", false}, Case{"e5", false}, Case{"E", false}, Case{"inf", false},
                          Case{"Nan", false}, Case{"z1", false}, Case{" 12", true}, Case{"+3", true}, Case{".5", true},
                          Case{"7", true}}) {
        SCOPED_TRACE(k.text);
        t.setCell(1, c, k.text);
        EXPECT_EQ(t.hasValue(1, c), k.number);
        EXPECT_EQ(t.textView(1, c), k.text);
    }
}

}  // namespace
}  // namespace tavrix
