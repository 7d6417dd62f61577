// Price files are checked, not guessed at: every malformed file of the
// fixtures names its first bad line and what is wrong with it.
#include "quotes/price_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <streambuf>

#include "quotes/quote_csv.h"
#include "quotes/source_date.h"

namespace tavrix {

// The function is declared in tavrix so googletest finds it by argument lookup and prints a failed
// PriceProblem as "line N: text".
void PrintTo(const PriceProblem& p, std::ostream* os) { *os << "line " << p.line << ": " << p.what; }

namespace {

using std::chrono::sys_days;
using std::chrono::year;

// The file is opened in binary so CR-only and CRLF line ends reach the reader unchanged. A missing
// fixture only fails the expectation, and the reader then gets the failed stream.
PriceFile readFixture(const std::string& name, const PriceLimits& limits = {}) {
    std::ifstream in(std::string(TAVRIX_SOURCE_DIR) + "/tests/quotes/fixtures/prices/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return readPriceFile(in, limits);
}

TEST(PriceFile, EveryFixtureGivesItsStatedResult) {
    struct Case {
        const char* file;
        PriceProblem firstError;  // line 0 and "" when the file is usable
        int errors;
        int bars;
    };
    // clang-format off
    const Case cases[] = {
        {"good_oldest_first.csv", {}, 0, 40},
        {"good_newest_first.csv", {}, 0, 40},
        {"good_cr_only.csv", {}, 0, 40},
        {"zero_volume.csv", {}, 0, 40},
        {"five_rows.csv", {}, 0, 5},  // usable; the command line wants 30 bars for a chart
        {"missing_fields.csv", {7, "it has 4 fields; the header has 6"}, 1, 39},
        {"non_numeric_price.csv", {9, "the Close value \"abc\" is not a number"}, 1, 39},
        {"nan_price.csv", {5, "the High value \"nan\" is not a finite number"}, 1, 39},
        {"inf_price.csv", {5, "the Open value \"inf\" is not a finite number"}, 1, 39},
        {"negative_price.csv", {10, "the Low value is negative"}, 1, 39},
        {"zero_price.csv", {10, "the Close value is zero"}, 1, 39},
        {"all_zeros.csv", {2, "the Open value is zero"}, 40, 0},
        {"shuffled_dates.csv", {5, "the date 2024-01-05 is out of order: line 4 has 2024-01-26 and the dates run oldest first"},
         33, 7},
        {"duplicated_date.csv", {14, "the date 2024-01-17 is also on line 13"}, 1, 40},
        {"huge_price.csv", {11, "the High value \"1e308\" is too large"}, 1, 39},
        {"invalid_date.csv", {6, "the date \"2024-02-30\" is not a date"}, 1, 39},
        {"high_below_low.csv", {8, "the High value is below the Low value"}, 1, 39},
        {"negative_volume.csv", {8, "the Volume value is negative"}, 1, 39},
        {"no_close_column.csv", {1, "the header names no Close column (it needs Date, Open, High, Low and Close)"}, 1, 0},
        {"header_only.csv", {0, "the file holds no price lines"}, 1, 0},
        {"empty.csv", {0, "the file is empty"}, 1, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const PriceFile file = readFixture(c.file);
        // errorCount is compared rather than the list's size, because the listed errors are capped
        // while the count keeps growing.
        EXPECT_EQ(file.errorCount, c.errors);
        EXPECT_EQ(file.ok(), c.errors == 0);
        if (c.errors > 0) {
            ASSERT_FALSE(file.errors.empty());
            EXPECT_EQ(file.errors[0], c.firstError);
        }
        EXPECT_EQ(static_cast<int>(file.bars.size()), c.bars);
        // Usable bars are always oldest first, whichever way the file ran.
        for (std::size_t i = 1; i < file.bars.size(); ++i) ASSERT_LT(file.bars[i - 1].date, file.bars[i].date);
    }
    // newestFirst records the order the file ran in, even though the bars come back oldest first.
    EXPECT_TRUE(readFixture("good_newest_first.csv").newestFirst);
    EXPECT_FALSE(readFixture("good_oldest_first.csv").newestFirst);
    const PriceFile zero = readFixture("zero_volume.csv");
    ASSERT_EQ(zero.warnings.size(), 1u);
    EXPECT_EQ(zero.warnings[0], (PriceProblem{12, "the volume is 0; the bar is kept without volume"}));
    EXPECT_EQ(zero.bars[10].volume, 0.0);
}

TEST(PriceFile, ProblemsAreListedWithTheFileNameAndCounted) {
    const PriceFile zeros = readFixture("all_zeros.csv");
    const auto lines = describeProblems("zeros.csv", zeros.errors, zeros.errorCount);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kMaxListedProblems) + 1);
    EXPECT_EQ(lines[0], "zeros.csv: line 2: the Open value is zero");
    EXPECT_EQ(lines.back(), "zeros.csv: 30 more problems");
    EXPECT_EQ(describeProblems("e.csv", {{0, "the file is empty"}}, 1),
              std::vector<std::string>{"e.csv: the file is empty"});
}

// A stream that never ends: a pattern repeated.
class EndlessStream : public std::streambuf {
public:
    // The buffer repeats the pattern to at least 64 KiB, and underflow hands it out again on every
    // call, so the stream never ends. served counts the bytes handed out.
    explicit EndlessStream(const std::string& pattern) {
        while (buffer_.size() < (1u << 16)) buffer_ += pattern;
    }
    std::size_t served = 0;

protected:
    // setg resets the get area to the whole buffer, and the first character is returned as the
    // next one without consuming it.
    int_type underflow() override {
        served += buffer_.size();
        setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string buffer_;
};

TEST(PriceFile, InputIsBoundedAndReadAsAStream) {
    {
        // /dev/zero: one endless line of NUL bytes ends at the line limit.
        EndlessStream zeros(std::string(1, '\0'));
        std::istream in(&zeros);
        const PriceFile file = readPriceFile(in);
        EXPECT_EQ(file.errors, (std::vector<PriceProblem>{{1, "the line is longer than 4096 characters"}}));
        // Serving less than 1 MiB shows the reader stops at the first overlong line rather than
        // draining the stream.
        EXPECT_LT(zeros.served, std::size_t(1) << 20);
    }
    {
        // Endless short lines end at the size limit (here 1 MB for the test's sake).
        EndlessStream lines("Date,Open,High,Low,Close\n");
        std::istream in(&lines);
        const PriceFile file = readPriceFile(in, {.maxBytes = 1 << 20});
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.errors.back(), (PriceProblem{0, "the file is larger than 1 MB"}));
    }
    {
        // A reading that ends early still lists why and keeps its bars oldest first.
        std::string text = "Date,Open,High,Low,Close\n2024-01-05,1,2,0.5,1\n2024-01-04,1,2,0.5,1\n";
        for (int i = 0; i < 12; ++i) text += "bad\n";
        text += "2024-01-03,1,2,0.5,1\n" + std::string(5000, 'x') + "\n2024-01-02,1,2,0.5,1\n";
        const PriceFile file = readPriceText(text);
        EXPECT_TRUE(file.stopped);
        EXPECT_EQ(file.errorCount, 13);
        EXPECT_EQ(file.errors.back(), (PriceProblem{17, "the line is longer than 4096 characters"}));
        ASSERT_EQ(file.bars.size(), 3u);
        EXPECT_EQ(file.bars.front().line, 16);
        EXPECT_EQ(file.bars.back().line, 2);
    }
    // A 10 MB single line.
    const PriceFile longLine = readPriceText(std::string(10 << 20, '7'));
    EXPECT_EQ(longLine.errors, (std::vector<PriceProblem>{{1, "the line is longer than 4096 characters"}}));
    EXPECT_EQ(kMaxPriceFileBytes, std::size_t(256) << 20);
}

// keep holds only the newest bars in either file order, while barLines still counts all 40 bar
// lines read.
TEST(PriceFile, KeepsTheNewestBarsOnly) {
    for (const char* name : {"good_oldest_first.csv", "good_newest_first.csv"}) {
        const PriceFile file = readFixture(name, {.keep = 10});
        ASSERT_EQ(file.bars.size(), 10u) << name;
        EXPECT_EQ(file.barLines, 40) << name;
        EXPECT_EQ(file.bars.back().date, sys_days{year{2024} / 2 / 26}) << name;
        EXPECT_EQ(file.bars.front().date, sys_days{year{2024} / 2 / 13}) << name;
    }
}

TEST(PriceFile, OtherColumnsAndQuotesAsTheTableTakesThem) {
    const PriceFile file = readPriceText(
        "\xEF\xBB\xBF\"date\" , \"Close\",Open,HIGH,low,Note\r\n\"2004-12-09\",1.5,1,2,0.5,1.4\r\n\r\n"
        "2004-12-10,+2.5,2,3,1,x\r\n");
    ASSERT_TRUE(file.ok()) << file.errors[0].what;
    EXPECT_EQ(file.header, "date,Close,Open,HIGH,low,Note");
    EXPECT_FALSE(file.hasVolume);
    ASSERT_EQ(file.bars.size(), 2u);
    EXPECT_EQ(file.bars[0].text, "2004-12-09,1.5,1,2,0.5,1.4");
    EXPECT_EQ(file.bars[1].close, 2.5);
    EXPECT_EQ(file.bars[1].line, 4);
}

// Small files that show one rule each: what is read, what is said, what is refused.
TEST(PriceFile, FormsOrdersAndRefusalsOfSmallFiles) {
    struct Case {
        const char* name;
        std::string text;
        DateOrder order;       // the option given
        const char* firstDay;  // oldest bar; "" when refused
        double firstClose;
        PriceProblem problem;  // the first error, or the first warning of a usable file
    };
    // This five-column header has no Volume and is shared by most cases.
    const std::string h = "Date,Open,High,Low,Close\n";
    // clang-format off
    const Case cases[] = {
        {"dots are day first", "Date;Price\n02.01.2015;453,02232\n05.01.2015;454,5\n", DateOrder::Auto, "2015-01-02",
         453.02232, {0, "the file has only closes: each bar's open, high and low are its close"}},
        {"a day above 12 decides for every line", h + "01/02/2020,1,2,0.5,1\n13/02/2020,1,2,0.5,1.5\n", DateOrder::Auto,
         "2020-02-01", 1, {}},
        {"undecided: month first, said once", h + "01/02/2020,1,2,0.5,1\n01/03/2020,1,2,0.5,1.5\n", DateOrder::Auto,
         "2020-01-02", 1,
         {0, "the dates could be read day first or month first; they were read month first (--date-order dmy reads "
             "them day first)"}},
        {"the option decides", h + "01/02/2020,1,2,0.5,1\n01/03/2020,1,2,0.5,1.5\n", DateOrder::DayFirst, "2020-02-01", 1,
         {}},
        {"a later line against the order", h + "13/02/2020,1,2,0.5,1\n02/14/2020,1,2,0.5,1.5\n", DateOrder::Auto, "",
         0, {3, "the date \"02/14/2020\" is not a date (the file's dates are day first)"}},
        {"close above the high", h + "2020-01-02,1,2,0.5,2.5\n", DateOrder::Auto, "", 0,
         {2, "the Close value is above the High value"}},
        {"open below the low", h + "2020-01-02,0.25,2,0.5,1\n", DateOrder::Auto, "", 0,
         {2, "the Open value is below the Low value"}},
        {"two Close columns", "Date,Open,High,Low,Close,Close\n2020-01-02,1,2,0.5,1,-5\n", DateOrder::Auto, "", 0,
         {1, "the header names Close twice (columns 5 and 6)"}},
        {"Close and Close/Last", "Date,Open,High,Low,Close,Close/Last\n", DateOrder::Auto, "", 0,
         {1, "the header names Close twice (columns 5 and 6)"}},
        {"a field beyond the header", h + "2020-01-02,1,2,0.5,1,7\n", DateOrder::Auto, "", 0,
         {2, "it has 6 fields; the header has 5"}},
        {"an unquoted thousands separator", h + "2020-01-02,1,1,018.20,0.5,1\n", DateOrder::Auto, "", 0,
         {2, "it has 6 fields; the header has 5"}},
        {"a quoted number with a stray comma", h + "2020-01-02,1,\"20417,500\",0.5,1\n", DateOrder::Auto, "", 0,
         {2, "the High value \"20417,500\" is not a number"}},
        {"empty fields a spreadsheet left", h + "2020-01-02,1,2,0.5,1,,\n", DateOrder::Auto, "2020-01-02", 1, {}},
        {"a date with junk after it", h + "13-Aug-24xyz,1,2,0.5,1\n", DateOrder::Auto, "", 0,
         {2, "the date \"13-Aug-24xyz\" is not a date"}},
        {"a partly missing row is damaged", h + "2020-01-02,null,2,0.5,1\n", DateOrder::Auto, "", 0,
         {2, "the Open value is missing"}},
        {"a row of dashes is a day without prices", h + "2020-01-02,-,-,-,-\n2020-01-03,1,2,0.5,1\n", DateOrder::Auto,
         "2020-01-03", 1, {0, "1 row is marked as missing (null, - or empty) and was skipped, the first on line 2"}},
        {"the column map", "day,o,h,l,c\n2020-01-02,1,2,0.5,1.5\n", DateOrder::Auto, "", 0,
         {1, "the header names no Open, High, Low, Close column (it needs Date, Open, High, Low and Close)"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriceReadOptions options;
        options.dateOrder = c.order;
        const PriceFile file = readPriceText(c.text, {}, options);
        // A non-empty firstDay marks a usable file, whose first warning (or none) is checked.
        // Otherwise the file must be refused with the stated first error.
        if (*c.firstDay) {
            ASSERT_TRUE(file.ok()) << file.errors[0].what;
            ASSERT_FALSE(file.bars.empty());
            EXPECT_EQ(isoDate(file.bars.front().date), c.firstDay);
            EXPECT_EQ(file.bars.front().close, c.firstClose);
            // The streamed warnings[0] is evaluated only when the expectation fails, that is, when
            // there is a warning to print.
            if (c.problem.what.empty()) EXPECT_TRUE(file.warnings.empty()) << file.warnings[0].what;
            else {
                ASSERT_FALSE(file.warnings.empty());
                EXPECT_EQ(file.warnings[0], c.problem);
            }
        } else {
            ASSERT_FALSE(file.ok());
            EXPECT_EQ(file.errors[0], c.problem);
        }
    }
    // The same column map file read with its map.
    PriceReadOptions mapped;
    std::string error;
    // The map ties each canonical column name to the file's own header name. With it, the stored
    // header uses the canonical names while each bar's text stays as it was in the file.
    mapped.columns = *parseColumnMap("Date=day,Open=o,High=h,Low=l,Close=c", error);
    const PriceFile file = readPriceText("day,o,h,l,c\n2020-01-02,1,2,0.5,1.5\n", {}, mapped);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.header, "Date,Open,High,Low,Close");
    EXPECT_EQ(file.bars[0].text, "2020-01-02,1,2,0.5,1.5");
}

// The table reads what the reader read: the same bars, whatever the form.
TEST(PriceFile, TheTableTakesTheBarsAsRead) {
    QuoteTable t;
    std::string error;
    // In the semicolon file with quoted fields and only a Price column, the comma is the decimal
    // point and the dot separates thousands, so "1.454,5" reads 1454.5. Dates are stored in ISO
    // form.
    ASSERT_TRUE(
        loadPriceCsv(t, "\"Date\";\"Price\"\n\"24.03.2025\";\"453,02232\"\n\"25.03.2025\";\"1.454,5\"\n", error))
        << error;
    ASSERT_EQ(t.barCount, 2);
    EXPECT_EQ(t.cellText(1, t.columns().date), "2025-03-24");
    EXPECT_EQ(*t.cellValue(2, t.columns().close), 1454.5f);
    // A close-only file gives each bar an open and low equal to its close.
    EXPECT_EQ(*t.cellValue(2, t.columns().open), 1454.5f);
    EXPECT_EQ(*t.cellValue(2, t.columns().low), 1454.5f);
}

}  // namespace
}  // namespace tavrix
