// The pure parts of the data service: dates, symbols, the price generator,
// intraday shaping and roll-ups, CSV price files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "dataserver/calendar.h"
#include "dataserver/csv_prices.h"
#include "dataserver/price_series.h"
#include "dataserver/symbols.h"

namespace tavrix::dataserver {
namespace {

using namespace std::chrono;

// Dereferences makeDate's result without a check, so only real calendar dates may be passed in.
Date d(int y, int m, int day) { return *makeDate(y, m, day); }

// Three forms are accepted: YYYY-MM-DD, and M/D/YYYY with or without leading zeros. An impossible
// day (Feb 30) gives no date, as do month 13, a two-digit year, trailing text, DD-Mon-YY, slashes
// in year-first order and an empty text.
TEST(Calendar, ParsesBothCsvDateForms) {
    struct Case {
        const char* text;
        std::optional<Date> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"2024-03-05", d(2024, 3, 5)},  {"3/5/2024", d(2024, 3, 5)},   {"03/05/2024", d(2024, 3, 5)},
        {"12/31/1999", d(1999, 12, 31)}, {"2024-02-30", std::nullopt}, {"13/1/2024", std::nullopt},
        {"3/5/24", std::nullopt},        {"2024-3-5x", std::nullopt},  {"", std::nullopt},
        {"05-Mar-24", std::nullopt},     {"2024/03/05", std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(parseCsvDate(c.text), c.expected) << c.text;
}

TEST(Calendar, FormatsTheAnswerDateForms) {
    Date date = d(2004, 12, 10);
    EXPECT_EQ(formatDayMonYY(date), "10-Dec-04");
    EXPECT_EQ(formatDayMonYY(d(2024, 3, 5)), "05-Mar-24");
    EXPECT_EQ(formatMdyyyy(d(2024, 3, 5)), "3/5/2024");
    EXPECT_EQ(formatMmDdYyyy(d(2024, 3, 5)), "03/05/2024");
    EXPECT_EQ(formatYyMmDd(date), "041210");
    EXPECT_EQ(formatIso(d(2024, 3, 5)), "2024-03-05");
    // A Sunday goes back two days to Friday, 2024-03-15; a Friday stays as it is.
    EXPECT_EQ(tradingDayAtOrBefore(d(2024, 3, 17)), d(2024, 3, 15));  // Sunday -> Friday
    EXPECT_EQ(tradingDayAtOrBefore(d(2024, 3, 15)), d(2024, 3, 15));
}

TEST(Symbols, SpellingsOfOneSeriesShareTheKey) {
    struct Case {
        const char* symbol;
        const char* key;
    };
    // clang-format off
    const Case cases[] = {
        {"msft", "MSFT"},      {"NASDAQ:MSFT", "MSFT"}, {"^IXIC", "COMP"},      {".COMPX", "COMP"},
        {"$COMPX", "COMP"},    {"INDEX:COMPX", "COMP"}, {"compq", "COMP"},      {"^GSPC", "SPX"},
        {"INDEX:SPX.X", "SPX"}, {"$SPX", "SPX"},        {".INDU", "DJI"},       {"INDEX:INDU", "DJI"},
        {"^DJI", "DJI"},       {"XAU.X", "^XAU"},       {"INDEX:XAU.X", "^XAU"}, {".XAU", "^XAU"},
        {"TSE:BCE", "BCE.TO"}, {"BCE.TO", "BCE.TO"},    {"BRK.B", "BRK.B"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(seriesKey(c.symbol), c.key) << c.symbol;
}

// Rejected are the empty text, spaces, slashes and backslashes, ".." paths, ';', '&', angle
// brackets, and a 41-character name. The accepted ones show that ^, $, ':', '.', '*', '_' and '-'
// are allowed.
TEST(Symbols, RejectsMalformedSymbols) {
    for (const char* bad :
         {"", "MS FT", "../etc", "a/b", "x\\y", "MSFT;", "A&B", "<b>", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNO"}) {
        EXPECT_FALSE(isValidSymbol(bad)) << bad;
    }
    for (const char* good : {"MSFT", "^IXIC", "$COMPX", "INDEX:SPX.X", "BRK*A", "BCE.TO", "a_b-c"}) {
        EXPECT_TRUE(isValidSymbol(good)) << good;
    }
}

TEST(Symbols, ExchangeOfListedAndUnlistedStocks) {
    EXPECT_EQ(exchangeOf("MSFT"), "NASDAQ");
    EXPECT_EQ(exchangeOf("ibm"), "NYSE");
    EXPECT_EQ(exchangeOf("SPY"), "AMEX");
    EXPECT_EQ(exchangeOf("^IXIC"), "INDEX");
    // A symbol not in the listing still gets one of the three exchanges, and the second call must
    // give the same one.
    std::string unlisted = exchangeOf("ZZZQ");
    EXPECT_THAT(unlisted, testing::AnyOf("NASDAQ", "NYSE", "AMEX"));
    EXPECT_EQ(exchangeOf("ZZZQ"), unlisted);
}

// Bars are expected to depend only on the symbol and the last day, so two calls give the same
// dates, closes and volumes. Another symbol gives the same number of bars with a different last
// close.
TEST(Generator, SameSymbolSameBarsOtherSymbolOtherBars) {
    auto a = generateDailySeries("MSFT", d(2024, 3, 15));
    auto b = generateDailySeries("MSFT", d(2024, 3, 15));
    auto c = generateDailySeries("IBM", d(2024, 3, 15));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].date, b[i].date);
        ASSERT_EQ(a[i].close, b[i].close);
        ASSERT_EQ(a[i].volume, b[i].volume);
    }
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(a.back().close, c.back().close);
}

TEST(Generator, WeekdaysOnlyOldestFirstThroughTheDayAskedFor) {
    // Asking for a Sunday must end the series on the Friday before it. The series begins at the
    // generator's fixed anchor day.
    auto bars = generateDailySeries("INTC", d(2024, 3, 17));  // a Sunday
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.front().date, generatorAnchor());
    EXPECT_EQ(bars.back().date, d(2024, 3, 15));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        ASSERT_TRUE(isWeekday(bars[i].date)) << formatIso(bars[i].date);
        if (i > 0) {
            ASSERT_LT(bars[i - 1].date, bars[i].date);
            // No weekday is skipped.
            ASSERT_EQ(tradingDayAtOrBefore(dateFromDays(daysSinceEpoch(bars[i].date) - 1)), bars[i - 1].date);
        }
        const auto& bar = bars[i];
        ASSERT_GE(bar.high, std::max(bar.open, bar.close)) << formatIso(bar.date);
        ASSERT_LE(bar.low, std::min(bar.open, bar.close)) << formatIso(bar.date);
        ASSERT_GT(bar.low, 0);
        ASSERT_GT(bar.volume, 0);
        // Closes come out already rounded to two decimals, so rounding them again changes nothing.
        ASSERT_EQ(bar.close, roundTo(bar.close, 2));
    }
}

TEST(Generator, PastBarsDoNotDependOnToday) {
    auto shorter = generateDailySeries("QCOM", d(2023, 6, 30));
    auto longer = generateDailySeries("QCOM", d(2024, 6, 28));
    // The longer series must start with exactly the bars of the shorter one, so a later last day
    // only appends bars.
    ASSERT_LT(shorter.size(), longer.size());
    for (std::size_t i = 0; i < shorter.size(); ++i) {
        ASSERT_EQ(shorter[i].date, longer[i].date);
        ASSERT_EQ(shorter[i].close, longer[i].close);
    }
    // A last day as early as 1999-12-31 gives no bars.
    EXPECT_TRUE(generateDailySeries("QCOM", d(1999, 12, 31)).empty());
}

TEST(Generator, IndexesLookLikeIndexes) {
    auto comp = generateDailySeries("COMP", d(2024, 3, 15));
    auto stock = generateDailySeries("MSFT", d(2024, 3, 15));
    // Index levels stay above 500 while a stock stays below 1000, so the two kinds of series land
    // in different price ranges.
    EXPECT_GT(comp.back().close, 500.0);
    EXPECT_LT(stock.back().close, 1000.0);
}

DailyBar sampleDay() { return {d(2024, 3, 15), 20.00, 21.00, 19.50, 20.40, 7800000}; }

TEST(Intraday, FiveMinuteBarsSpanTheDay) {
    DailyBar day = sampleDay();
    auto bars = fiveMinuteBars("MSFT", day, 2);
    // A session from 9:30 to 16:00 has 390 minutes, and 390 / 5 = 78 bars. The first bar starts at
    // 9:30 and the last at 15:55.
    ASSERT_EQ(bars.size(), 78u);
    EXPECT_EQ(bars.front().minute, 9 * 60 + 30);
    EXPECT_EQ(bars.back().minute, 15 * 60 + 55);
    EXPECT_EQ(bars.front().open, day.open);
    EXPECT_EQ(bars.back().close, day.close);
    double high = 0, low = 1e9, volume = 0;
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const auto& bar = bars[k];
        EXPECT_EQ(bar.date, day.date);
        EXPECT_GE(bar.high, std::max(bar.open, bar.close));
        EXPECT_LE(bar.low, std::min(bar.open, bar.close));
        if (k > 0) {
            // Each bar opens at the previous close, so the chain runs from the day's open to its
            // close.
            EXPECT_EQ(bar.open, bars[k - 1].close);
        }
        high = std::max(high, bar.high);
        low = std::min(low, bar.low);
        volume += bar.volume;
    }
    EXPECT_EQ(high, day.high);
    EXPECT_EQ(low, day.low);
    // The high and low of the day must be reached exactly. The summed volume may differ from the
    // day's volume by at most 100 per bar.
    EXPECT_NEAR(volume, day.volume, 78 * 100.0);
}

TEST(Intraday, RollUpToEachInterval) {
    auto five = fiveMinuteBars("MSFT", sampleDay(), 2);
    struct Case {
        int minutes;
        std::size_t bars;
        int lastMinute;
    };
    // Bars are stamped with their starting minute from midnight. For example, 10-minute bars give
    // 390 / 10 = 39 bars, the last starting at 15:50 = 950. Hourly bars start at 9:30, 10:30, and
    // so on through 15:30 = 930, which makes 7 bars, the last covering only 30 minutes.
    const Case cases[] = {{5, 78, 955}, {10, 39, 950}, {15, 26, 945}, {30, 13, 930}, {60, 7, 930}};
    for (const auto& c : cases) {
        auto bars = rollUp(five, c.minutes);
        ASSERT_EQ(bars.size(), c.bars) << c.minutes;
        EXPECT_EQ(bars.front().open, five.front().open);
        EXPECT_EQ(bars.back().close, five.back().close);
        EXPECT_EQ(bars.back().minute, c.lastMinute) << c.minutes;
        double volume = 0;
        for (const auto& bar : bars) volume += bar.volume;
        double fiveVolume = 0;
        for (const auto& bar : five) fiveVolume += bar.volume;
        EXPECT_DOUBLE_EQ(volume, fiveVolume);
    }
}

TEST(Intraday, NewestBarsAcrossDaysOldestFirst) {
    auto daily = generateDailySeries("MSFT", d(2024, 3, 15));
    // This asks for the newest 600 hourly bars across days, oldest first. The last one starts at
    // 15:30 on the last daily bar and closes at that day's close.
    auto bars = intradaySeries("MSFT", daily, 60, 600, 2);
    ASSERT_EQ(bars.size(), 600u);
    EXPECT_EQ(bars.back().date, d(2024, 3, 15));
    EXPECT_EQ(bars.back().minute, 15 * 60 + 30);
    EXPECT_EQ(bars.back().close, daily.back().close);
    for (std::size_t i = 1; i < bars.size(); ++i) {
        ASSERT_TRUE(bars[i - 1].date < bars[i].date ||
                    (bars[i - 1].date == bars[i].date && bars[i - 1].minute < bars[i].minute));
    }
    // Interval 0 gives one bar per day, stamped 16 * 60 = 16:00 and closing at that day's close.
    auto days = intradaySeries("MSFT", daily, 0, 30, 2);
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.back().minute, 16 * 60);
    EXPECT_EQ(days.back().close, daily.back().close);
}

TEST(PeriodBars, WeeksAndMonthsDatedByTheirFirstTradingDay) {
    // clang-format off
    std::vector<DailyBar> daily = {
        {d(2024, 2, 28), 10, 12, 9, 11, 100},  // Wed
        {d(2024, 2, 29), 11, 13, 10, 12, 200},  // Thu
        {d(2024, 3, 1), 12, 15, 11, 14, 300},   // Fri
        {d(2024, 3, 4), 14, 14, 8, 9, 400},     // Mon
    };
    // clang-format on
    auto weeks = periodBars(daily, 'w');
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[0].date, d(2024, 2, 28));
    EXPECT_EQ(weeks[0].open, 10);
    EXPECT_EQ(weeks[0].high, 15);
    EXPECT_EQ(weeks[0].low, 9);
    EXPECT_EQ(weeks[0].close, 14);
    EXPECT_EQ(weeks[0].volume, 600);
    EXPECT_EQ(weeks[1].date, d(2024, 3, 4));
    // By month, February holds Feb 28 and 29 and closes at 12. March starts with Mar 1 and takes
    // its low of 8 from Mar 4. Code 'd' gives all four bars.
    auto months = periodBars(daily, 'm');
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].date, d(2024, 2, 28));
    EXPECT_EQ(months[0].close, 12);
    EXPECT_EQ(months[1].date, d(2024, 3, 1));
    EXPECT_EQ(months[1].low, 8);
    EXPECT_EQ(periodBars(daily, 'd').size(), 4u);
}

TEST(PeriodBars, DecimalsFollowTheData) {
    // A close of 1.25 needs two decimals and 1.2345 needs four, so the count is taken from the
    // data values.
    EXPECT_EQ(decimalsNeeded({{d(2024, 1, 2), 1.5, 2, 1, 1.25, 0}}), 2);
    EXPECT_EQ(decimalsNeeded({{d(2024, 1, 2), 1.5, 2, 1, 1.2345, 0}}), 4);
}

TEST(CsvPrices, AnyColumnOrderAndCaseAndBothDateForms) {
    // Columns are found by name in any order and any case, and the unknown Note column is ignored.
    // The blank CR LF line is not counted as skipped. The three dates use the ISO, MM/DD/YYYY and
    // M/D/YYYY forms.
    auto result = parseCsvPrices(
        "volume,CLOSE,Note,low,High,DATE,open\r\n"
        "3000,12.25,12.2,11.5,13,03/06/2024,12\r\n"
        "1000,10.5,10.4,9.5,11,2024-03-05,10\r\n"
        "\r\n"
        "2000,11.5,11.4,10.5,12,3/4/2024,11\r\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.bars.size(), 3u);
    EXPECT_EQ(result.bars[0].date, d(2024, 3, 4));  // newest first in the file, oldest first here
    EXPECT_EQ(result.bars[0].open, 11);
    EXPECT_EQ(result.bars[0].high, 12);
    EXPECT_EQ(result.bars[0].low, 10.5);
    EXPECT_EQ(result.bars[0].close, 11.5);
    EXPECT_EQ(result.bars[0].volume, 2000);
    EXPECT_EQ(result.bars[2].date, d(2024, 3, 6));
    EXPECT_EQ(result.bars[2].close, 12.25);
    EXPECT_EQ(result.skippedLines, 0);
}

TEST(CsvPrices, QuotedFieldsMissingVolumeAndBadLines) {
    auto result = parseCsvPrices(
        "\"Date\",\"Open\",\"High\",\"Low\",\"Close\"\n"
        "\"2024-03-05\",\"10\",\"11\",\"9\",\"10.5\"\n"
        "2024-03-06,ten,11,9,10\n"
        "2024-03-07,10,11,12,10\n"  // low above high
        "2024-03-05,99,99,99,99\n"  // the date again: the first line wins
        "not a date,1,1,1,1\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.bars.size(), 1u);
    EXPECT_EQ(result.bars[0].close, 10.5);
    EXPECT_EQ(result.bars[0].volume, 0);
    EXPECT_EQ(result.skippedLines, 4);
    EXPECT_EQ(result.firstSkippedLine, 3);
    // Every skipped line is named with what is wrong, as the program's own price files are.
    EXPECT_EQ(result.problems, (std::vector<std::string>{
                                   "line 3: the Open value \"ten\" is not a number",
                                   "line 4: the High value is below the Low value",
                                   "line 5: the date 2024-03-05 is also on line 2",
                                   "line 6: the date \"not a date\" is not a date",
                               }));
}

TEST(CsvPrices, UnusableFilesSayWhy) {
    struct Case {
        std::string text;
        const char* error;
    };
    // clang-format off
    const Case cases[] = {
        {"", "the file is empty"},
        {"Date,Open,High,Low\n2024-01-02,1,1,1\n",
         "line 1: the header names no Close column (it needs Date, Open, High, Low and Close)"},
        {"Open,High,Low,Close\n1,1,1,1\n",
         "line 1: the header names no Date column (it needs Date, Open, High, Low and Close)"},
        {"Date,Open,High,Low,Close\nx,1,1,1,1\n", "no usable price lines; line 2: the date \"x\" is not a date"},
        {"Date,Open,High,Low,Close\n", "the file holds no price lines"},
        {std::string(5000, 'x'), "line 1: the line is longer than 4096 characters"},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto result = parseCsvPrices(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace tavrix::dataserver
