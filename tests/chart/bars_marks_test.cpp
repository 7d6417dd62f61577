// Price bars of the three chart types, their signal marks and the legend row.
#include <gtest/gtest.h>

#include "chart/signal_chart.h"
#include "chart_tables.h"

namespace tavrix {
namespace {

using namespace test;
using chart::ChartRequest;
using chart::ChartType;

constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 255}, kRed{255, 0, 0}, kWhite{255, 255, 255}, kFalling{153, 0, 51};

// 100 bars, 90 shown (S = 10, E = 100), plot width 620: s = 617 / 92.
class PriceBarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto bars = dailyBars(100);
        bars[49] = {bars[49].date, "", 21.5, 22.0, 19.0, 20.0, 900};   // bar 50 falls
        bars[59] = {bars[59].date, "", 19.5, 21.5, 19.25, 21.0, 900};  // bar 60 rises
        fillTable(t, bars);
        const int signal = t.columns().signal;
        t.setCell(10, signal, "S");
        t.setCell(11, signal, "XB");
        t.setCell(50, signal, "B");
        t.setCell(60, signal, "XS");
    }

    chart::ChartLayout draw(ChartType type) {
        ChartRequest r;
        r.symbol = "IBM";
        r.chartType = type;
        auto result = drawSignalChart(canvas, t, Strategy{}, r);
        EXPECT_TRUE(result.drawn);
        return result.layout;
    }

    bool hasLine(double x1, double y1, double x2, double y2, Rgb colour) const {
        for (const auto& c : canvas.of(Op::Line))
            if (near(c.x1, x1) && near(c.y1, y1) && near(c.x2, x2) && near(c.y2, y2) && c.pen.color == colour)
                return true;
        return false;
    }
    // Marks in the price pane (the legend row below the chart is left out).
    std::vector<Call> priceMarks() const {
        std::vector<Call> out;
        for (const auto& c : canvas.of(Op::Ellipse))
            if (c.y1 < 370) out.push_back(c);
        return out;
    }

    QuoteTable t;
    RecordingCanvas canvas;
    const double s = 617.0 / 92;
    const double r = 3.5 * 350 / 420;
};

TEST_F(PriceBarsTest, OhlcBarsAndMarksAtTheBarsLeftEdge) {
    auto g = draw(ChartType::Ohlc);
    ASSERT_NEAR(g.s, s, 1e-12);
    const double x = 15 + 41 * s, q = s / 4;  // bar 50
    EXPECT_TRUE(hasLine(x + q, g.priceY(19.0), x + q, g.priceY(22.0), kBlack));
    EXPECT_TRUE(hasLine(x + q, g.priceY(20.0), x + 3 * q, g.priceY(20.0), kBlack));
    EXPECT_TRUE(hasLine(x, g.priceY(21.5), x + q, g.priceY(21.5), kBlack));

    struct Expect {
        double x, y;
        bool filled;
        Rgb colour;
    };
    // clang-format off
    const std::vector<Expect> marks = {
        {15 + 1 * s, 60, true, kRed},     // S on bar 10 (S): short mark on the top line
        {15 + 2 * s, 60, false, kBlue},   // XB on bar 11: close-long on the top line
        {15 + 41 * s, 300, true, kBlue},  // B on bar 50: long mark on the bottom line
        {15 + 51 * s, 300, false, kRed},  // XS on bar 60: cover-short on the bottom line
    };
    // clang-format on
    auto found = priceMarks();
    ASSERT_EQ(found.size(), marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_NEAR(found[i].x1, marks[i].x - r, 1e-9) << i;
        EXPECT_NEAR(found[i].x2, marks[i].x + r, 1e-9) << i;
        EXPECT_NEAR(found[i].y1, marks[i].y - r, 1e-9) << i;
        EXPECT_EQ(found[i].filled, marks[i].filled) << i;
        EXPECT_EQ(found[i].pen.color, marks[i].colour) << i;
    }
    // Stems: up from the long mark, down from the short mark, 10.5 px.
    EXPECT_TRUE(hasLine(15 + 41 * s, 300, 15 + 41 * s, 289.5, kBlue));
    EXPECT_TRUE(hasLine(15 + 1 * s, 60, 15 + 1 * s, 70.5, kRed));
}

TEST_F(PriceBarsTest, CandlesRiseWhiteAndFallFilledWithMarksAtTheWick) {
    auto g = draw(ChartType::Candle);
    const double c = s / 30;
    const double x50 = 15 + 41 * s, x60 = 15 + 51 * s;
    EXPECT_TRUE(hasLine(x50 + 10 * c, g.priceY(22.0), x50 + 10 * c, g.priceY(19.0), kFalling));
    EXPECT_TRUE(hasLine(x60 + 10 * c, g.priceY(21.5), x60 + 10 * c, g.priceY(19.25), kBlack));
    int bodies = 0;
    for (const auto& b : canvas.of(Op::Box)) {
        if (near(b.x1, x50) && near(b.x2, x50 + 20 * c)) {
            ++bodies;
            EXPECT_TRUE(near(b.y1, g.priceY(21.5)) && near(b.y2, g.priceY(20.0)));
            EXPECT_TRUE(b.filled);
            EXPECT_EQ(b.fill, kFalling);
            EXPECT_EQ(b.pen.color, kFalling);
        }
        if (near(b.x1, x60) && near(b.x2, x60 + 20 * c)) {
            ++bodies;
            EXPECT_TRUE(near(b.y1, g.priceY(19.5)) && near(b.y2, g.priceY(21.0)));
            EXPECT_EQ(b.fill, kWhite);
            EXPECT_EQ(b.pen.color, kBlack);
        }
    }
    EXPECT_EQ(bodies, 2);
    auto marks = priceMarks();
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_NEAR((marks[2].x1 + marks[2].x2) / 2, x50 + 10 * c, 1e-9);
    EXPECT_NEAR((marks[3].x1 + marks[3].x2) / 2, x60 + 10 * c, 1e-9);
}

TEST_F(PriceBarsTest, LineJoinsClosesAndTheFirstBarHasNoMark) {
    auto g = draw(ChartType::Line);
    const double q = s / 4;
    // The segment that ends at bar 50 starts at x = xL + 40 s.
    const double x = 15 + 40 * s;
    EXPECT_TRUE(
        hasLine(x + q, g.priceY(t.cellValue(49, t.columns().close).value()), x + 5 * q, g.priceY(20.0), kBlack));
    int segments = 0;
    for (const auto& l : canvas.of(Op::Line))
        if (l.pen.color == kBlack && l.pen.width == 1 && near(l.x2 - l.x1, 4 * q)) ++segments;
    EXPECT_EQ(segments, 90);  // bars 11..100
    auto marks = priceMarks();
    ASSERT_EQ(marks.size(), 3u);                                     // the "S" of bar 10 (bar S) is not drawn
    EXPECT_NEAR((marks[0].x1 + marks[0].x2) / 2, 15 + 1 * s, 1e-9);  // XB of bar 11
    EXPECT_FALSE(marks[0].filled);
    EXPECT_NEAR((marks[1].x1 + marks[1].x2) / 2, x, 1e-9);
}

TEST_F(PriceBarsTest, LegendRowShowsTheFourMarksWithTheirNames) {
    draw(ChartType::Ohlc);
    // Font size 6 in the recording canvas: 4.5 px a character.
    const double Y = 370, w = 4.5;
    struct Expect {
        std::string text;
        double x;
    };
    // clang-format off
    const std::vector<Expect> texts = {
        {" Long", 15 + s + w}, {" Close Long", 15 + 12 * w}, {" Sell Short", 15 + 30 * w}, {" Cover Short", 15 + 47 * w}};
    for (const auto& e : texts) {
        auto found = textsOf(canvas, e.text);
        ASSERT_EQ(found.size(), 1u) << e.text;
        EXPECT_NEAR(found[0].x1, e.x, 1e-9) << e.text;
        EXPECT_EQ(found[0].y1, Y + 31.5);
        EXPECT_EQ(found[0].fontSize, 6);
    }
    std::vector<Call> legend;
    for (const auto& c : canvas.of(Op::Ellipse))
        if (c.y1 > Y) legend.push_back(c);
    ASSERT_EQ(legend.size(), 4u);
    const std::vector<std::tuple<double, double, bool, Rgb>> centres = {
        {15 + s, Y + 42, true, kBlue}, {15 + 11 * w, Y + 38.5, false, kBlue},
        {15 + 29 * w, Y + 35, true, kRed}, {15 + 46 * w, Y + 38.5, false, kRed}};
    for (std::size_t i = 0; i < centres.size(); ++i) {
        auto [cx, cy, filled, colour] = centres[i];
        EXPECT_NEAR((legend[i].x1 + legend[i].x2) / 2, cx, 1e-9) << i;
        EXPECT_NEAR((legend[i].y1 + legend[i].y2) / 2, cy, 1e-9) << i;
        EXPECT_NEAR(legend[i].x2 - legend[i].x1, 2 * r, 1e-9) << i;
        EXPECT_EQ(legend[i].filled, filled) << i;
        EXPECT_EQ(legend[i].pen.color, colour) << i;
    }
}

TEST_F(PriceBarsTest, VolumeBarsAverageAndTrendStrip) {
    const int trend = t.columns().trend;
    t.setCell(50, trend, "U");
    t.setCell(51, trend, "D");
    auto g = draw(ChartType::Ohlc);
    const double y0 = 370 - 21;
    const double kv = 40 / (g.volMax - g.volMin / 2 + 0.1);
    // Bar 50 fell (black only when the close did not fall).
    bool volume50 = false;
    for (const auto& b : canvas.of(Op::Box))
        if (near(b.x1, 15 + 41 * s) && near(b.x2, 15 + 41 * s + s / 2) && near(b.y1, y0)) {
            volume50 = true;
            EXPECT_NEAR(b.y2, y0 - (900 - g.volMin / 2) * kv, 1e-9);
            EXPECT_EQ(b.fill, (Rgb{204, 0, 0}));
        }
    EXPECT_TRUE(volume50);
    // The 50-bar average is in TEMP1 from bar 51 on and drawn as red dashes.
    const int temp1 = t.columns().temp1;
    EXPECT_FALSE(t.hasValue(50, temp1));
    ASSERT_TRUE(t.hasValue(51, temp1));
    const double ya = y0 - (*t.cellValue(60, temp1) - g.volMin / 2) * kv;
    EXPECT_TRUE(hasLine(15 + 51 * s, ya, 15 + 52 * s, ya, kRed));
    EXPECT_EQ(t.loadedName(temp1), t.cellText(0, temp1));
    // Trend strip: blue, red, grey; bar S has no box.
    std::map<double, Rgb> strip;
    for (const auto& b : canvas.of(Op::Box))
        if (near(b.y1, 370 - 3.5) && near(b.y2, 370)) strip[b.x1] = b.fill;
    EXPECT_EQ(strip.size(), 90u);
    EXPECT_EQ(strip.count(15 + 0.5 * s), 0u);
    auto at = [&](int bar) {
        for (auto& [x, c] : strip)
            if (near(x, 15 + (bar - 10 + 0.5) * s)) return c;
        return Rgb{1, 1, 1};
    };
    // clang-format on
    EXPECT_EQ(at(50), kBlue);
    EXPECT_EQ(at(51), kRed);
    EXPECT_EQ(at(52), (Rgb{200, 200, 200}));
    EXPECT_EQ(textsOf(canvas, " Volume+ EMA(50)").size(), 1u);
    EXPECT_EQ(textsOf(canvas, " Bull/Bear Trend").at(0).y1, 370 - 17.5);
}

}  // namespace
}  // namespace tavrix
