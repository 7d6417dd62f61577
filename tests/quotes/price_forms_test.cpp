// The pieces of a price file's line: dates as sources write them, numbers in
// the forms of download sites and spreadsheets, header names.
#include <gtest/gtest.h>

#include "quotes/price_columns.h"
#include "quotes/price_date.h"
#include "quotes/price_fields.h"

namespace tavrix {
namespace {

using std::chrono::sys_days;
using std::chrono::year;

// Turns an optional day into its ISO text, or "none" when there is no day, so a failed read
// compares as a string like any real day.
std::string dayText(std::optional<sys_days> day) { return day ? isoDate(*day) : "none"; }

// Each text must read as one exact day (Kind::Day). A time of day, a UTC offset or fractional
// seconds after the date is dropped, but a rest that is no time ("junk", " 25", "xyz"), an
// impossible day (February 30, month 13) or a partial date gives no day. Two-digit years resolve
// into two centuries: "24-Dec-20" reads as 2020 and "13-Aug-99" as 1999.
TEST(PriceDate, FormsThatNameOneDay) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"2020-08-31", "2020-08-31"},
        {"2020/08/31", "2020-08-31"},
        {" 2020-08-31 ", "2020-08-31"},
        {"2020-08-31T16:00:00Z", "2020-08-31"},
        {"2020-08-31 00:00:00-05:00", "2020-08-31"},
        {"2020-08-31 09:30", "2020-08-31"},
        {"2020-08-31T00:00:00.000Z", "2020-08-31"},
        {"20190403", "2019-04-03"},
        {"Dec 24, 2020", "2020-12-24"},
        {"December 24 2020", "2020-12-24"},
        {"Sept 1, 2020", "2020-09-01"},
        {"24-Dec-20", "2020-12-24"},
        {"24 Dec 2020", "2020-12-24"},
        {"13-Aug-99", "1999-08-13"},
        // Not dates: a rest that is no time, impossible days, words.
        {"13-Aug-24xyz", "none"},
        {"2020-02-30", "none"},
        {"2020-08-31junk", "none"},
        {"2020-08-31 25", "none"},
        {"20201331", "none"},
        {"Foo 24, 2020", "none"},
        {"2020-08", "none"},
        {"", "none"},
        {"null", "none"},
        {"2020-08/31", "none"},
    };
    // clang-format on
    for (const auto& [text, day] : cases) {
        const DateField f = readDateField(text);
        // Any kind other than Day counts as "none" here, Numeric included, which is why forms like
        // 02.01.2015 are tested separately below.
        EXPECT_EQ(f.kind == DateField::Kind::Day ? isoDate(f.day) : "none", day) << text;
    }
}

// A numeric date stays Numeric: its day comes from numericDay under the order the whole file
// settles on. orderShownBy reports what the one field proves. A first part above 12 shows DayFirst
// (28/02/2020), and a second part above 12 shows MonthFirst (02/28/2020). Dots show DayFirst even
// when both parts are 12 or less (02.01.2015). Slashes or dashes with both parts at most 12 leave
// Auto.
TEST(PriceDate, NumericDatesWaitForTheFilesOrder) {
    struct Case {
        const char* text;
        DateOrder shown;  // what the date decides alone
        const char* dayFirst;
        const char* monthFirst;
    };
    // clang-format off
    const Case cases[] = {
        {"02.01.2015", DateOrder::DayFirst, "2015-01-02", "2015-02-01"},
        {"24.03.2025", DateOrder::DayFirst, "2025-03-24", "none"},
        {"28/02/2020", DateOrder::DayFirst, "2020-02-28", "none"},
        {"02/28/2020", DateOrder::MonthFirst, "none", "2020-02-28"},
        {"03/04/2020", DateOrder::Auto, "2020-04-03", "2020-03-04"},
        {"3-4-20", DateOrder::Auto, "2020-04-03", "2020-03-04"},
        {"12/10/04 09:35", DateOrder::Auto, "2004-10-12", "2004-12-10"},
        {"31/31/2020", DateOrder::DayFirst, "none", "none"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const DateField f = readDateField(c.text);
        // ASSERT, because the reads below need a Numeric field; even 31/31/2020, which names no
        // day in either order, must stay Numeric.
        ASSERT_EQ(f.kind, DateField::Kind::Numeric) << c.text;
        EXPECT_EQ(orderShownBy(f), c.shown) << c.text;
        // A reading that puts a month above 12 gives no day, for example 24.03.2025 read month
        // first. A time after the date ("12/10/04 09:35") does not stop the read.
        EXPECT_EQ(dayText(numericDay(f, DateOrder::DayFirst)), c.dayFirst) << c.text;
        EXPECT_EQ(dayText(numericDay(f, DateOrder::MonthFirst)), c.monthFirst) << c.text;
    }
    // YearFirst takes the first part as a two-digit year: 04/12/10 gives 2004-12-10.
    EXPECT_EQ(dayText(numericDay(readDateField("04/12/10"), DateOrder::YearFirst)), "2004-12-10");
    // Surrounding spaces are trimmed; a letter order the parser does not know, such as "dym",
    // gives nullopt.
    EXPECT_EQ(parseDateOrder(" DMY "), DateOrder::DayFirst);
    EXPECT_EQ(parseDateOrder("dym"), std::nullopt);
}

// The separator picks the number form. Comma and tab files read dots as decimals and commas as
// thousands. Semicolon files read a decimal comma (1.234,5 gives 1234.5) and still accept a plain
// dot number. With the volume flag, K, M and B multiply, so 24.80K gives 24800. null, - and empty
// read as Missing rather than NotANumber. Thousands groups must have exactly three digits after
// the first group, so 20417,500 and 1,02 fail. NaN gives NotFinite and 1e999 gives TooLarge.
TEST(PriceFields, NumbersInTheFormsOfTheirFiles) {
    struct Case {
        const char* text;
        char separator;
        bool volume;
        NumberRead read;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"46.76", ',', false, NumberRead::Ok, 46.76},
        {"+2.5", ',', false, NumberRead::Ok, 2.5},
        {"$273.36", ',', false, NumberRead::Ok, 273.36},
        {"84,907.4", ',', false, NumberRead::Ok, 84907.4},          // inside quotes of a comma file
        {"1,234,567", '\t', true, NumberRead::Ok, 1234567},
        {"2,500,485", '\t', true, NumberRead::Ok, 2500485},
        {"453,02232", ';', false, NumberRead::Ok, 453.02232},       // decimal comma
        {"1.234,5", ';', false, NumberRead::Ok, 1234.5},
        {"453.02", ';', false, NumberRead::Ok, 453.02},             // a semicolon file's field without a comma
        {"24.80K", ',', true, NumberRead::Ok, 24800},
        {"1.27M", ',', true, NumberRead::Ok, 1270000},
        {"2B", ',', true, NumberRead::Ok, 2e9},
        {"null", ',', false, NumberRead::Missing, 0},
        {"-", ',', true, NumberRead::Missing, 0},
        {"", ',', false, NumberRead::Missing, 0},
        // Stray separators are no thousands separators.
        {"20417,500", ',', false, NumberRead::NotANumber, 0},
        {"1,02", ',', false, NumberRead::NotANumber, 0},
        {",123", ',', false, NumberRead::NotANumber, 0},
        {"1.234.5", ',', false, NumberRead::NotANumber, 0},
        {"12K", ',', false, NumberRead::NotANumber, 0},             // suffixes for volumes only
        {"abc", ',', false, NumberRead::NotANumber, 0},
        {"0x10", ',', false, NumberRead::NotANumber, 0},
        {"nan", ',', false, NumberRead::NotFinite, 0},
        {"1e999", ',', false, NumberRead::TooLarge, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(readNumber(c.text, numberFormFor(c.separator), c.volume, v), c.read) << c.text;
        // v is compared only when the read succeeds; for any other result its value is not
        // checked.
        if (c.read == NumberRead::Ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

// Separators inside quotes stay in the field, and a doubled quote inside quotes becomes one quote.
// Spaces outside the quotes are dropped, so ` "a ""b""" ` gives a "b". Two separators in a row
// give an empty field, and an unclosed quote makes splitFields return false.
TEST(PriceFields, FieldsSplitOutsideQuotes) {
    std::vector<std::string> f;
    ASSERT_TRUE(splitFields("\"03/23/2025\",\"84,907.4\", \"a \"\"b\"\"\" ,,x", ',', f));
    EXPECT_EQ(f, (std::vector<std::string>{"03/23/2025", "84,907.4", "a \"b\"", "", "x"}));
    // In a tab file the commas of "Jan 29, 2025" and "1,234.5" stay in their fields, and the
    // trailing tab yields a last empty field.
    ASSERT_TRUE(splitFields("Jan 29, 2025\t1,234.5\t", '\t', f));
    EXPECT_EQ(f, (std::vector<std::string>{"Jan 29, 2025", "1,234.5", ""}));
    EXPECT_FALSE(splitFields("\"open,1", ',', f));
    // separatorOf looks at the header line. In these cases a tab wins over a semicolon, and a
    // semicolon inside quotes does not count, so the comma is chosen.
    EXPECT_EQ(separatorOf("Date;Price"), ';');
    EXPECT_EQ(separatorOf("Date\tOpen;x"), '\t');
    EXPECT_EQ(separatorOf("\"a;b\",Date,Close"), ',');
}

// Matching ignores case, surrounding spaces, angle brackets and trailing asterisks, and it knows
// names in other languages. The name must match whole: "Closed" is not Close, and unknown names
// such as "Change %" give None.
TEST(PriceColumns, NamesOfTheCommonSources) {
    // clang-format off
    const std::pair<const char*, PriceColumn> cases[] = {
        {"timestamp", PriceColumn::Date},   {"<DATE>", PriceColumn::Date},      {"Data", PriceColumn::Date},
        {" Close/Last", PriceColumn::Close}, {"Close*", PriceColumn::Close},     {"Zamkniecie", PriceColumn::Close},
        {"Adj Close**", PriceColumn::AdjClose}, {"adjClose", PriceColumn::AdjClose}, {"adjusted_close", PriceColumn::AdjClose},
        {"Vol.", PriceColumn::Volume},      {"<VOL>", PriceColumn::Volume},     {"Wolumen", PriceColumn::Volume},
        {"Price", PriceColumn::Price},      {"split_coefficient", PriceColumn::SplitFactor},
        {"<TICKER>", PriceColumn::None},    {"Change %", PriceColumn::None},    {"Closed", PriceColumn::None},
    };
    // clang-format on
    for (const auto& [name, column] : cases) EXPECT_EQ(columnNamed(name), column) << name;
    std::string error;
    // The text holds comma-separated column=source pairs. The column side is matched without case
    // and stored under its own name ("date" becomes "Date"), and the spaces around a pair are
    // dropped.
    auto map = parseColumnMap("date=Day, Adj Close=ac", error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(*map, (PriceColumnMap{{"Adj Close", "ac"}, {"Date", "Day"}}));
    // Price is refused as a key; the test checks only that parsing fails, not the error text it
    // leaves.
    EXPECT_FALSE(parseColumnMap("Price=x", error));
}

}  // namespace
}  // namespace tavrix
