// Sizes, frame, bars shown and the price scale of the signal chart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/chart_layout.h"
#include "chart/signal_chart.h"
#include "chart/signal_marks.h"
#include "chart_tables.h"

namespace tavrix {
namespace {

using namespace test;
using chart::ChartRequest;

// Builds a request for the lower-case symbol "msft" with the given chart size and bars text; the
// title tests expect the symbol back upper-cased.
ChartRequest daily(int size = 1, std::string bars = "90") {
    ChartRequest r;
    r.symbol = "msft";
    r.chartSize = size;
    r.barsText = std::move(bars);
    return r;
}

// For size 1 the plot runs from x 15 to 635, so this is 620, and 15 + 620 + 50 gives the image
// width 685.
double plotWidthOf(int size) { return chart::plotWidth(size); }

// Fills slots in order, one code each, all with parameters "14", "3", "3"; slots past the list
// keep their defaults.
Strategy withPanes(const std::vector<std::string>& codes) {
    Strategy s;
    for (std::size_t k = 0; k < codes.size(); ++k) s.indicatorSlots[k] = slotOf(codes[k], "14", "3", "3");
    return s;
}

// The cases fit a width of 585 plus 100 per chart size and a height of 420 plus 70 per pane
// indicator. Overlays such as EMA, SMA, BBAND, PENV and PCHL add nothing, so EMA, RSI, SMA, CMF
// gives 420 + 2 × 70 = 560, and eight pane codes give 910, seven panes.
TEST(ChartLayoutTest, ImageSizeFollowsChartSizeAndPaneCount) {
    struct Case {
        int size;
        std::vector<std::string> codes;
        int width, height;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {0, {}, 585, 420},
        {1, {}, 685, 420},
        {2, {"RSI"}, 785, 490},
        {3, {"RSI", "MACD"}, 885, 560},
        {3, {"EMA", "SMA", "BBAND", "PENV", "PCHL"}, 885, 420},
        {3, {"EMA", "RSI", "SMA", "CMF"}, 885, 560},
        // An eighth pane code gets no pane.
        {3, {"RSI", "MACD", "STOC", "ULT", "WPR", "CMF", "MFI", "ADX"}, 885, 910},
    };
    // clang-format on
    for (const Case& c : cases) {
        QuoteTable t;
        fillTable(t, dailyBars(100));
        RecordingCanvas canvas;
        auto result = drawSignalChart(canvas, t, withPanes(c.codes), daily(c.size));
        ASSERT_TRUE(result.drawn);
        ASSERT_FALSE(canvas.calls.empty());
        // The first recorded call must be the Reset that sizes the image, with width and height in
        // x2 and y2 and a white fill.
        const Call& reset = canvas.calls.front();
        EXPECT_EQ(reset.op, Op::Reset);
        EXPECT_EQ(reset.x2, c.width) << "size " << c.size;
        EXPECT_EQ(reset.y2, c.height) << c.codes.size() << " slots";
        EXPECT_EQ(reset.fill, (Rgb{255, 255, 255}));
    }
}

// Horizontal 3 px grey lines across the plot, by height.
std::vector<double> frameLines(const RecordingCanvas& c, double xL, double xR) {
    // Keeps horizontal 3 px grey lines spanning exactly xL to xR. Duplicates stay, so a line drawn
    // several times at one height is listed that many times, and sorting makes drawing order
    // irrelevant.
    std::vector<double> ys;
    for (const auto& call : c.of(Op::Line))
        if (call.pen.width == 3 && call.pen.color == Rgb{200, 200, 200} && call.y1 == call.y2 && call.x1 == xL &&
            call.x2 == xR)
            ys.push_back(call.y1);
    std::sort(ys.begin(), ys.end());
    return ys;
}

// Bars 1 to 78 fall on 12/10/24 from 09:30 to 15:55 in five-minute steps. The (i - 1) % 78
// restarts the clock, so bar 79, the first on 12/11/24, is 09:30 again.
std::vector<Bar> intradayBars(int n) {
    std::vector<Bar> bars;
    for (int i = 1; i <= n; ++i) {
        Bar b = barAround(30 + std::sin(i / 5.0));
        int minutes = 9 * 60 + 30 + 5 * ((i - 1) % 78);
        b.date = i <= 78 ? "12/10/24" : "12/11/24";
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
        b.time = buf;
        bars.push_back(b);
    }
    return bars;
}

TEST(ChartLayoutTest, FrameLinesAtTheTopAndEveryPaneBottomWithoutTheVolumeLineOnIntraday) {
    struct Case {
        bool intraday;
        std::vector<double> ys;
    };
    // Daily: top at 60, price area bottom at 300, then 370, 440 and 510 as each 70 px band closes,
    // with 510 repeated. Intraday loses only the line at 370, while 440 and 510 stay put.
    const std::vector<Case> cases = {
        {false, {60, 300, 370, 440, 510, 510, 510, 510, 510, 510}},
        {true, {60, 300, 440, 510, 510, 510, 510, 510, 510}},
    };
    for (const Case& c : cases) {
        QuoteTable t;
        // The third argument marks the table as intraday; the request then asks for frequency 0
        // labelled "5Min".
        fillTable(t, c.intraday ? intradayBars(120) : dailyBars(100), c.intraday);
        ChartRequest r = daily(1);
        if (c.intraday) {
            r.frequency = 0;
            r.frequencyText = "5Min";
        }
        RecordingCanvas canvas;
        ASSERT_TRUE(drawSignalChart(canvas, t, withPanes({"RSI", "MACD"}), r).drawn);
        EXPECT_EQ(frameLines(canvas, 15, 635), c.ys) << (c.intraday ? "intraday" : "daily");
        // Side borders from the top to the last pane.
        int sides = 0;
        // Vertical 3 px lines at x 15 or 635 running from the top at 60 to the last pane bottom at
        // 510; one per side.
        for (const auto& call : canvas.of(Op::Line))
            if (call.pen.width == 3 && call.x1 == call.x2 && (call.x1 == 15 || call.x1 == 635) && call.y1 == 60 &&
                call.y2 == 510)
                ++sides;
        EXPECT_EQ(sides, 2);
    }
}

TEST(ChartLayoutTest, BarsShownAndDisplayWindow) {
    // The cases fit these rules. Under 30 rows nothing is drawn and lastShownBar is kept.
    // Otherwise it becomes the larger of itself and the bars shown, E the smaller of that and the
    // row count, and S that value minus the bars shown, but not below 10. For example, 200 rows,
    // "180" and 150 give 180, E 180, S 10.
    struct Case {
        int rows;
        std::string barsText;
        int lastShown;
        bool drawn;
        int bars, S, E, storedLastShown;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {29, "90", 29, false, 0, 0, 0, 29},
        {30, "90", 30, true, 60, 10, 30, 60},
        {45, "60", 45, true, 60, 10, 45, 60},
        {100, "240", 100, true, 90, 10, 100, 100},
        {130, "380", 130, true, 120, 10, 130, 130},
        {200, "90", 150, true, 90, 60, 150, 150},
        {200, "180", 150, true, 180, 10, 180, 180},
        {400, "380", 400, true, 380, 20, 400, 400},
    };
    // clang-format on
    for (const Case& c : cases) {
        QuoteTable t;
        fillTable(t, dailyBars(c.rows));
        t.lastShownBar = static_cast<std::int16_t>(c.lastShown);
        RecordingCanvas canvas;
        auto result = drawSignalChart(canvas, t, Strategy{}, daily(1, c.barsText));
        EXPECT_EQ(result.drawn, c.drawn) << c.rows << " rows";
        EXPECT_EQ(t.lastShownBar, c.storedLastShown) << c.rows << " rows";
        // A chart that is not drawn leaves the canvas empty, without even a Reset.
        if (!c.drawn) {
            EXPECT_TRUE(canvas.calls.empty());
            continue;
        }
        EXPECT_EQ(result.bars, c.bars) << c.rows << " rows, " << c.barsText;
        EXPECT_EQ(result.layout.S, c.S) << c.rows << " rows";
        EXPECT_EQ(result.layout.E, c.E) << c.rows << " rows";
        bool header = false;
        for (const auto& call : canvas.of(Op::Text))
            header = header || call.text.ends_with("( Daily, " + std::to_string(c.bars) + " bar )");
        EXPECT_TRUE(header) << c.rows << " rows";
    }
}

TEST(ChartLayoutTest, BarsShownPicksTheLargestChoiceThatFits) {
    // The cases fit the largest of 60, 90, 120, 180, 240 and 380 that exceeds neither the value
    // nor the row count, with 60 as the floor. So 380 over 379 rows gives 240, and 90 over 45 rows
    // still gives 60.
    const std::vector<std::tuple<int, int, int>> cases = {
        {240, 100, 90}, {240, 130, 120}, {380, 500, 380}, {380, 385, 380}, {380, 379, 240},
        {90, 45, 60},   {60, 30, 60},    {120, 180, 120}, {380, 185, 180},
    };
    for (auto [value, rows, shown] : cases) EXPECT_EQ(chart::barsShown(value, rows), shown) << value << "/" << rows;
}

TEST(ChartLayoutTest, PriceRangeIsRoundedOutwardsByItsSize) {
    // In each case the high rounds up and the low down at the precision the range size picks, so
    // the result contains both prices.
    struct Case {
        double high, low, max, min;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {57.3, 41.2, 58, 41},         // 16.1: whole units
        {612.4, 580.2, 613, 580},     // whole units
        {12.32, 9.12, 12.4, 9.1},     // 3.2 is below 5: one decimal
        {10.87, 10.02, 10.9, 10.0},   // 0.85: one decimal
        {10.323, 10.021, 10.33, 10.02},  // 0.3: two decimals
        {5.25, 0.25, 6, 0},          // exactly 5: whole units
    };
    // clang-format on
    for (const Case& c : cases) {
        chart::Range r = chart::roundPriceRange(static_cast<float>(c.high), static_cast<float>(c.low));
        EXPECT_NEAR(r.max, c.max, 1e-9) << c.high << ".." << c.low;
        EXPECT_NEAR(r.min, c.min, 1e-9) << c.high << ".." << c.low;
    }
}

// Bars at 10.5 inside the extremes of one high and one low bar.
std::vector<Bar> barsBetween(double high, double low) {
    // Bars sit at the midpoint ±0.01. Only bar 50's high and bar 70's low reach the extremes, both
    // inside the last 90 of 100 bars that are shown.
    std::vector<Bar> bars = dailyBars(100);
    for (auto& b : bars) {
        b.open = b.close = (high + low) / 2;
        b.high = b.close + 0.01;
        b.low = b.close - 0.01;
    }
    bars[49].high = high;
    bars[69].low = low;
    return bars;
}

TEST(ChartLayoutTest, PriceGridLabelsAndPlaces) {
    struct Case {
        double high, low, max, min;
        std::vector<std::string> labels;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {12.32, 9.12, 12.4, 9.1, {" 9.10", " 9.76", " 10.42", " 11.08", " 11.74", " 12.40"}},
        {612.4, 580.2, 613, 580, {" 580", " 587", " 593", " 600", " 606", " 613"}},
        {10.323, 10.021, 10.33, 10.02, {" 10.02", " 10.08", " 10.14", " 10.21", " 10.27", " 10.33"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        QuoteTable t;
        fillTable(t, barsBetween(c.high, c.low));
        RecordingCanvas canvas;
        auto result = drawSignalChart(canvas, t, Strategy{}, daily(1));
        ASSERT_TRUE(result.drawn);
        EXPECT_NEAR(result.layout.priceMax, c.max, 1e-9);
        EXPECT_NEAR(result.layout.priceMin, c.min, 1e-9);
        // The price area is 230 px tall for the range plus 0.1; for 9.1..12.4 that is 230 / 3.4,
        // about 67.6 px per unit.
        const double k = 230 / (c.max - c.min + 0.1);
        for (int i = 0; i <= 5; ++i) {
            auto found = textsOf(canvas, c.labels[static_cast<std::size_t>(i)]);
            ASSERT_EQ(found.size(), 1u) << c.labels[static_cast<std::size_t>(i)];
            // Labels step a fifth of the range and are rounded to cents before placing, as in 9.1
            // + 0.66 = 9.76; for 580..613 the step is 6.6 and 586.6 prints as " 587".
            double v = std::nearbyint(((c.max - c.min) * i / 5 + c.min) * 100) / 100;
            // y is measured up from the price bottom at 300; the text top sits 7 px above its grid
            // line.
            double y = 300 - (v - c.min) * k;
            EXPECT_EQ(found[0].x1, 635);
            EXPECT_NEAR(found[0].y1, y - 7, 1e-6);
            EXPECT_EQ(found[0].fontSize, 8);
        }
    }
}

TEST(ChartLayoutTest, TitleQuoteHeaderAndTimeStamp) {
    QuoteTable t;
    auto bars = dailyBars(100);
    bars[98].close = 20.5;
    // Fields run date, time, open, high, low, close, volume. The header rounds 21.004, 22.126 and
    // 20.554 to two decimals, and Chg is 21.75 - 20.5 = 1.25.
    bars[99] = {bars[99].date, "", 21.004, 22.126, 20.554, 21.75, 5000};
    fillTable(t, bars);
    RecordingCanvas canvas;
    ASSERT_TRUE(drawSignalChart(canvas, t, Strategy{}, daily(1)).drawn);
    auto title = textsOf(canvas, "MSFT  -  SIGNAL CHART  ( Delayed )");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].x1, 15);
    EXPECT_EQ(title[0].y1, 11);
    EXPECT_EQ(title[0].fontSize, 10);
    auto header = textsOf(canvas, "O:21.00  H:22.13  L:20.55  C:21.75  Chg:1.25    ( Daily, 90 bar )");
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].y1, 35.5);
    // 2024-05-20, right-aligned eight blanks before the right edge (4.5 px a character here).
    auto stamp = textsOf(canvas, "2024/05/20 00:00");
    ASSERT_EQ(stamp.size(), 1u);
    // 16 stamp characters plus 8 blanks at 6 px each are taken from 685, giving 685 - 48 - 96 =
    // 541.
    EXPECT_NEAR(stamp[0].x1, 685 - 8 * 6 - 16 * 6, 1e-9);
    EXPECT_EQ(stamp[0].y1, 39);

    t.realTimeBar = true;
    RecordingCanvas again;
    ASSERT_TRUE(drawSignalChart(again, t, Strategy{}, daily(1)).drawn);
    EXPECT_EQ(textsOf(again, "MSFT  -  SIGNAL CHART  ( Real-Time )").size(), 1u);
}

// Generated and adjusted prices are marked beside the title; others are not.
TEST(ChartLayoutTest, SampleAndAdjustedPricesAreMarkedBesideTheTitle) {
    QuoteTable t;
    fillTable(t, dailyBars(100));
    RecordingCanvas real;
    ASSERT_TRUE(drawSignalChart(real, t, Strategy{}, daily(1)).drawn);
    EXPECT_TRUE(textsOf(real, chart::kSamplePricesMark).empty());
    EXPECT_TRUE(textsOf(real, chart::kAdjustedPricesMark).empty());

    // Generated prices in red; adjusted ones said in black; each alone.
    struct Case {
        bool sample, adjusted;
        const char* mark;
        const char* absent;
        Rgb colour;
    };
    const Case cases[] = {
        {true, false, chart::kSamplePricesMark, chart::kAdjustedPricesMark, chart::kRed},
        {false, true, chart::kAdjustedPricesMark, chart::kSamplePricesMark, chart::kBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        // The table is reused, so both flags are set in every case; the second case clears
        // samplePrices, leaving one mark.
        t.samplePrices = c.sample;
        t.adjustedPrices = c.adjusted;
        RecordingCanvas marked;
        ASSERT_TRUE(drawSignalChart(marked, t, Strategy{}, daily(1)).drawn);
        const auto mark = textsOf(marked, c.mark);
        ASSERT_EQ(mark.size(), 1u);
        EXPECT_TRUE(textsOf(marked, c.absent).empty());
        const auto title = textsOf(marked, "MSFT  -  SIGNAL CHART  ( Delayed )");
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(mark[0].y1, title[0].y1);
        EXPECT_GT(mark[0].x1, title[0].x1 + 100);
        EXPECT_EQ(mark[0].fill, c.colour);
    }
}

// The stamp rises to y 14, the title's line, only for prices near 11900 on size 0; otherwise it
// stays at 39. In every case its x follows the image's right edge, 15 + plotWidth + 50.
TEST(ChartLayoutTest, TimeStampMovesBesideTheTitleRatherThanOverTheHeader) {
    struct Case {
        int size;
        double price;
        double stampTop;
    };
    const std::vector<Case> cases = {{0, 21, 39}, {0, 11900, 14}, {3, 11900, 39}};
    for (const Case& c : cases) {
        QuoteTable t;
        fillTable(t, dailyBars(100, [&](int i) { return c.price + 3 * std::sin(i / 7.0); }));
        RecordingCanvas canvas;
        ASSERT_TRUE(drawSignalChart(canvas, t, Strategy{}, daily(c.size)).drawn);
        auto stamp = textsOf(canvas, "2024/05/20 00:00");
        ASSERT_EQ(stamp.size(), 1u);
        EXPECT_EQ(stamp[0].y1, c.stampTop) << c.size << " " << c.price;
        EXPECT_NEAR(stamp[0].x1, 15 + plotWidthOf(c.size) + 50 - 8 * 6 - 16 * 6, 1e-9);
    }
}

// Open is the day's first bar, 29.5. High and low cover that day, with 28.125 printed as 28.12.
// Chg is 31.5 minus the previous day's last close 30, giving 1.50. Frequency 2 with "15Min" reads
// "15 Minutes".
TEST(ChartLayoutTest, IntradayHeaderCoversTheWholeDayOfTheLastBar) {
    QuoteTable t;
    auto bars = intradayBars(120);  // bars 79..120 are on 12/11/24
    bars[77].close = 30;            // last bar of 12/10/24
    bars[78].open = 29.5;           // first bar of 12/11/24
    bars[90].high = 33.25;
    bars[100].low = 28.125;
    bars[119].close = 31.5;
    // A time carrying "( RT )" goes into the stamp with its date; with a plain time the stamp
    // shows the date and "( DL )".
    bars[119].time = "13:00 ( RT )";
    fillTable(t, bars, true);
    ChartRequest r = daily(1);
    r.frequency = 2;
    r.frequencyText = "15Min";
    RecordingCanvas canvas;
    ASSERT_TRUE(drawSignalChart(canvas, t, Strategy{}, r).drawn);
    EXPECT_EQ(textsOf(canvas, "O:29.50  H:33.25  L:28.12  C:31.50  Chg:1.50    ( 15 Minutes, 90 bar )").size(), 1u);
    EXPECT_EQ(textsOf(canvas, "2024/12/11 13:00 ( RT )").size(), 1u);

    bars[119].time = "13:00";
    fillTable(t, bars, true);
    RecordingCanvas delayed;
    ASSERT_TRUE(drawSignalChart(delayed, t, Strategy{}, r).drawn);
    EXPECT_EQ(textsOf(delayed, "2024/12/11 ( DL )").size(), 1u);
}

}  // namespace
}  // namespace tavrix
