// Real price files as people download them (fixtures/real, each line as its
// source wrote it; SOURCES.md says where each came from): the newest bar, the
// number of bars, the order of the dates and what the reader said.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "quotes/price_file.h"

namespace tavrix {
namespace {

PriceFile readReal(const std::string& name, const PriceReadOptions& options = {}) {
    std::ifstream in(std::string(TAVRIX_SOURCE_DIR) + "/tests/quotes/fixtures/real/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return readPriceFile(in, {}, options);
}

const PriceBar* barOn(const PriceFile& file, const char* day) {
    for (const PriceBar& b : file.bars)
        if (isoDate(b.date) == day) return &b;
    return nullptr;
}

PriceReadOptions rawPrices() {
    PriceReadOptions o;
    o.raw = true;
    return o;
}

constexpr const char* kAdjusted = "the prices are adjusted to the ";
constexpr const char* kMissing = "marked as missing";
constexpr const char* kNoVolume = "no volume";
constexpr const char* kSecondHeader = "a second header line; it is skipped";

TEST(RealPriceFiles, EachFormatGivesItsNewestBarItsCountAndItsRemarks) {
    struct Case {
        const char* file;
        const char* newest;  // the newest bar's date
        double close;        // and its close (adjusted where the file has an adjusted close)
        int bars;
        DateOrder order;                   // how numeric dates were read
        std::vector<const char*> remarks;  // each warning, in part
    };
    // clang-format off
    const Case cases[] = {
        {"yahoo_null_rows_nsei.csv", "2020-12-11", 13513.849609, 49, DateOrder::Auto,
         {"1 row is marked as missing (null, - or empty) and was skipped, the first on line 33", kAdjusted}},
        {"stooq_pl_missing_volume_field_spx.csv", "1950-01-21", 16.94, 50, DateOrder::Auto,
         {"33 rows have no volume (the first on line 2); their bars are kept without volume"}},
        {"alphavantage_daily_adjusted_newest_first.csv", "2018-08-06", 209.07, 61, DateOrder::Auto,
         {"the prices are adjusted to the adjusted_close column"}},
        {"alphavantage_aapl_split_2020.csv", "2020-10-09", 116.768319105, 59, DateOrder::Auto, {kAdjusted}},
        {"excel_resave_mdy_alphavantage_aapl_split.csv", "2020-09-01", 134.18, 43, DateOrder::MonthFirst, {kAdjusted}},
        {"yfinance_three_row_header_aapl.csv", "2020-03-13", 67.22760009765625, 50, DateOrder::Auto,
         {kSecondHeader, kSecondHeader}},
        {"stooq_bulk_ticker_per_aapl.txt", "2019-08-16", 51.118, 54, DateOrder::Auto, {}},
        {"stooq_pl_header_aapl.csv", "2023-03-17", 155, 52, DateOrder::Auto, {}},
        {"stooq_en_header_aapl.csv", "2026-03-24", 251.64, 56, DateOrder::Auto, {}},
        {"nasdaq_close_last_dollar_aapl.csv", "2022-09-23", 150.43, 50, DateOrder::MonthFirst, {}},
        {"yahoo_webcopy_tab_sp500.txt", "2026-03-11", 6775.80, 50, DateOrder::Auto, {"Adj Close** column"}},
        {"yahoo_webcopy_csv_close_star_dji.csv", "2023-04-28", 34098.16, 50, DateOrder::Auto, {kAdjusted}},
        {"investing_com_quoted_thousands_btc.csv", "2025-12-15", 86428.6, 50, DateOrder::MonthFirst, {}},
        {"investing_com_m_volumes_aapl.csv", "2022-12-30", 129.93, 42, DateOrder::MonthFirst, {}},
        {"investing_com_mon_dd_yyyy_b_volumes_ftse.csv", "2019-01-24", 6818.95, 50, DateOrder::Auto,
         {"1 row has no volume (the first on line 2); its bar is kept without volume"}},
        {"investing_com_dd-mm-yyyy_nifty.csv", "2025-01-31", 23508.40, 50, DateOrder::DayFirst, {}},
        {"investing_com_excel_resave_tab_mixed_dayfirst_nifty.txt", "2025-12-16", 25860.10, 50, DateOrder::DayFirst, {}},
        {"dayfirst_dd-mm-yy_excel_resave_nsei.csv", "2019-11-29", 12056.04981, 50, DateOrder::DayFirst,
         {"1 row is marked as missing (null, - or empty) and was skipped, the first on line 29", kAdjusted}},
        {"investing_com_ptbr_decimal_comma_ibovespa.csv", "2022-11-11", 112253, 50, DateOrder::DayFirst, {}},
        {"tiingo_adj_columns_aapl.csv", "2015-03-16", 27.9026093291, 50, DateOrder::Auto, {"adjClose column"}},
        {"metastock_ascii_dtyyyymmdd_kghm.txt", "1997-09-18", 22.00, 50, DateOrder::Auto, {}},
        {"finam_date_time_no_ticker_sber.csv", "2000-03-16", 1435, 50, DateOrder::Auto, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PriceFile file = readReal(c.file);
        ASSERT_TRUE(file.ok()) << "line " << file.errors[0].line << ": " << file.errors[0].what;
        ASSERT_EQ(static_cast<int>(file.bars.size()), c.bars);
        EXPECT_EQ(isoDate(file.bars.back().date), c.newest);
        EXPECT_NEAR(file.bars.back().close, c.close, 1e-9 * c.close);
        EXPECT_EQ(file.dateOrder, c.order);
        ASSERT_EQ(file.warnings.size(), c.remarks.size());
        for (std::size_t i = 0; i < c.remarks.size(); ++i)
            EXPECT_NE(file.warnings[i].what.find(c.remarks[i]), std::string::npos) << file.warnings[i].what;
        for (const PriceBar& b : file.bars) {
            ASSERT_TRUE(b.low <= b.open && b.open <= b.high && b.low <= b.close && b.close <= b.high) << b.line;
            // The table reads the bar's own text: the date and the close it holds are the bar's.
            EXPECT_EQ(b.text.find('"'), std::string::npos) << b.text;
        }
    }
}

TEST(RealPriceFiles, FormsReadAsTheirSourcesMeantThem) {
    // Quoted thousands and K volumes; decimal commas and dots as thousands separators.
    const PriceFile btc = readReal("investing_com_quoted_thousands_btc.csv");
    EXPECT_EQ(btc.bars.back().volume, 61650);
    EXPECT_EQ(btc.bars.back().text, "2025-12-15,86428.6,88154.4,89974.1,85228.8,61650,-1.96%");
    const PriceFile ibov = readReal("investing_com_ptbr_decimal_comma_ibovespa.csv");
    EXPECT_EQ(ibov.bars.back().open, 109775);
    EXPECT_EQ(ibov.bars.back().volume, 25040000);
    // Day first: 12/12/2025 among 16-12-2025 is the twelfth of December, 6/10/2025 is 6 October.
    const PriceFile nifty = readReal("investing_com_excel_resave_tab_mixed_dayfirst_nifty.txt");
    EXPECT_EQ(isoDate(nifty.bars.front().date), "2025-10-06");
    EXPECT_NE(barOn(nifty, "2025-12-12"), nullptr);
    // The three-row header: the first column holds the dates.
    const PriceFile yf = readReal("yfinance_three_row_header_aapl.csv");
    EXPECT_EQ(yf.header, "Date,Close,High,Low,Open,Volume");
    // Stooq's bulk form keeps its other columns under their own names.
    EXPECT_EQ(readReal("stooq_bulk_ticker_per_aapl.txt").header,
              "<TICKER>,<PER>,Date,<TIME>,Open,High,Low,Close,Volume,<OPENINT>");
    EXPECT_EQ(readReal("nasdaq_close_last_dollar_aapl.csv").header, "Date,Close,Volume,Open,High,Low");
    // A file whose dates and names the reader does not know is refused with the reason.
    const PriceFile ru = readReal("semicolon_decimal_comma_ru_monthly_sber.csv");
    ASSERT_FALSE(ru.ok());
    EXPECT_EQ(ru.errors[0].line, 1);
    EXPECT_NE(ru.errors[0].what.find("the header names no Date, Open, High, Low, Close column"), std::string::npos);
}

// The AAPL split of 2020-08-31 (4 for 1): adjusted prices move as the stock
// did; raw ones fall by three quarters overnight.
TEST(RealPriceFiles, ASplitIsNoPriceMoveUnlessRawPricesAreAsked) {
    for (const char* name : {"alphavantage_aapl_split_2020.csv", "excel_resave_mdy_alphavantage_aapl_split.csv"}) {
        SCOPED_TRACE(name);
        const PriceFile adjusted = readReal(name);
        const PriceBar* before = barOn(adjusted, "2020-08-28");
        const PriceBar* after = barOn(adjusted, "2020-08-31");
        ASSERT_TRUE(before && after);
        EXPECT_TRUE(adjusted.adjusted);
        EXPECT_LT(std::fabs(after->close / before->close - 1), 0.1);
        // Volumes before the split are counted in today's shares.
        EXPECT_EQ(before->volume, 46907479.0 * 4);
        EXPECT_EQ(after->volume, 223505733.0);

        const PriceFile raw = readReal(name, rawPrices());
        EXPECT_FALSE(raw.adjusted);
        EXPECT_EQ(barOn(raw, "2020-08-28")->close, 499.23);
        EXPECT_EQ(barOn(raw, "2020-08-31")->close, 129.04);
        EXPECT_EQ(barOn(raw, "2020-08-28")->volume, 46907479.0);
    }
    // Tiingo's own adjusted volume.
    const PriceFile tiingo = readReal("tiingo_adj_columns_aapl.csv");
    EXPECT_EQ(tiingo.bars.back().volume, 143497200);
    EXPECT_NEAR(tiingo.bars.back().open, 27.6636674165, 1e-6);
}

}  // namespace
}  // namespace tavrix
