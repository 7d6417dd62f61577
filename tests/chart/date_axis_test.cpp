// Date labels, grid lines and ticks below the last pane.
#include <gtest/gtest.h>

#include <set>

#include "chart/signal_chart.h"
#include "chart_tables.h"

namespace tavrix {
namespace {

using namespace test;

constexpr Rgb kGrey{200, 200, 200}, kBlack{0, 0, 0};

struct Label {
    std::string text;
    double x, y;
};

// Texts drawn below the last pane (bottom at 370 without indicator panes), above the legend row.
std::vector<Label> axisLabels(const RecordingCanvas& c) {
    std::vector<Label> out;
    for (const auto& t : c.of(Op::Text))
        if (t.y1 > 370 && t.y1 < 390) out.push_back({t.text, t.x1, t.y1});
    return out;
}

struct Grid {
    double x;
    DashStyle style;
};
std::vector<Grid> gridLines(const RecordingCanvas& c) {
    std::vector<Grid> out;
    for (const auto& l : c.of(Op::Line))
        if (l.pen.color == kGrey && l.pen.width == 1 && l.x1 == l.x2 && l.y1 == 60 && l.y2 == 370)
            out.push_back({l.x1, l.pen.style});
    return out;
}

std::vector<double> ticks(const RecordingCanvas& c) {
    std::vector<double> out;
    for (const auto& l : c.of(Op::Line))
        if (l.pen.color == kBlack && l.x1 == l.x2 && l.y1 == 370 && l.y2 == 366.5) out.push_back(l.x1);
    return out;
}

TEST(DateAxisTest, DailyChartShowsTheYearThenMonthNames) {
    // Weekdays from 2024-01-01 without 15 January; bar 10 = Fri 12 Jan, bar 100 = Mon 20 May.
    QuoteTable t;
    fillTable(t, dailyBars(100));
    chart::ChartRequest r;  // daily, 90 bars, plot width 620
    RecordingCanvas canvas;
    ASSERT_TRUE(drawSignalChart(canvas, t, Strategy{}, r).drawn);
    const double s = 617.0 / 92;
    auto x = [&](int bar) { return 15 + (bar - 10 + 1) * s; };

    std::vector<Label> expected = {{"2024", 15, 377},
                                   {"Feb", x(23) - s, 377},
                                   {"Mar", x(44) - s, 377},
                                   {"Apr", x(65) - s, 377},
                                   {"May", x(87) - s, 377}};
    auto labels = axisLabels(canvas);
    ASSERT_EQ(labels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(labels[i].text, expected[i].text);
        EXPECT_NEAR(labels[i].x, expected[i].x, 1e-9) << expected[i].text;
        EXPECT_EQ(labels[i].y, expected[i].y) << expected[i].text;
    }
    auto grid = gridLines(canvas);
    ASSERT_EQ(grid.size(), 5u);
    const int bars[] = {10, 23, 44, 65, 87};
    for (std::size_t i = 0; i < grid.size(); ++i) {
        EXPECT_NEAR(grid[i].x, x(bars[i]), 1e-9);
        EXPECT_EQ(grid[i].style, DashStyle::Solid);
    }
    // Mondays, and Tuesday 16 January after the Friday before the holiday.
    std::vector<double> expectedTicks;
    for (int bar : {11, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100})
        expectedTicks.push_back(x(bar));
    auto found = ticks(canvas);
    ASSERT_EQ(found.size(), expectedTicks.size());
    for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expectedTicks[i], 1e-9);
}

TEST(DateAxisTest, DailyChartOf180BarsHasNoYearLabelAndNoTicks) {
    QuoteTable t;
    fillTable(t, dailyBars(200));
    chart::ChartRequest r;
    r.barsText = "180";
    RecordingCanvas canvas;
    ASSERT_TRUE(drawSignalChart(canvas, t, Strategy{}, r).drawn);
    for (const auto& l : axisLabels(canvas)) EXPECT_EQ(l.text.size(), 3u) << l.text;  // month names only
    EXPECT_TRUE(ticks(canvas).empty());
}

TEST(DateAxisTest, DecemberStartShowsYearAndMonth) {
    QuoteTable t;
    auto bars = dailyBars(100);
    using namespace std::chrono;
    auto days = tradingDays(sys_days{2023y / November / 28}, 100);
    for (std::size_t i = 0; i < bars.size(); ++i) bars[i].date = isoDate(days[i]);
    fillTable(t, bars);  // bar 10 = 11 December 2023
    chart::ChartRequest r;
    RecordingCanvas canvas;
    ASSERT_TRUE(drawSignalChart(canvas, t, Strategy{}, r).drawn);
    auto labels = axisLabels(canvas);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].text, "2023/12");
    EXPECT_EQ(labels[1].text, "Jan");
}

// Five-minute bars: 12/10/24 from 10:10 (bars 1..70), 12/11/24 from 09:30 (bars 71..100).
std::vector<Bar> fiveMinuteBars() {
    std::vector<Bar> bars;
    for (int i = 1; i <= 100; ++i) {
        Bar b = barAround(30 + std::sin(i / 4.0));
        int minutes = i <= 70 ? 10 * 60 + 10 + 5 * (i - 1) : 9 * 60 + 30 + 5 * (i - 71);
        b.date = i <= 70 ? "12/10/24" : "12/11/24";
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
        b.time = buf;
        bars.push_back(b);
    }
    return bars;
}

TEST(DateAxisTest, FiveMinuteChartHourLabelsInTheFirstRowAndDatesInTheSecond) {
    struct Case {
        int size;
        std::string barsText;
        int S;
        double rowY;
        std::vector<std::string> labels;  // in drawing order
        int ticks;
    };
    // clang-format off
    const std::vector<Case> cases = {
        // Wide spacing: dates in row 2, the hours with their own labels in row 0.
        {3, "60", 40, 384, {"12/10", "14:00", "15:00", "12/11", "10:00", "11:00"}, 4},
        // Narrow spacing (s x H <= 7 (T + P + B)): dates in row 1, hours only as ticks.
        {0, "90", 10, 377, {"12/10", "12/11"}, 7},
    };
    // clang-format on
    for (const Case& c : cases) {
        QuoteTable t;
        fillTable(t, fiveMinuteBars(), true);
        chart::ChartRequest r;
        r.frequency = 0;
        r.frequencyText = "5Min";
        r.chartSize = c.size;
        r.barsText = c.barsText;
        RecordingCanvas canvas;
        auto result = drawSignalChart(canvas, t, Strategy{}, r);
        ASSERT_TRUE(result.drawn);
        ASSERT_EQ(result.layout.S, c.S);
        const double s = result.layout.s;
        auto x = [&](int bar) { return 15 + (bar - c.S + 1) * s; };
        std::vector<std::string> texts;
        for (const auto& l : axisLabels(canvas)) {
            texts.push_back(l.text);
            if (l.text == "12/10") {
                EXPECT_EQ(l.x, 15);
                EXPECT_EQ(l.y, c.rowY);
            } else if (l.text == "12/11") {
                EXPECT_NEAR(l.x, x(71) - s, 1e-9);
                EXPECT_EQ(l.y, c.rowY);
            } else if (l.text == "14:00") {
                EXPECT_NEAR(l.x, x(47) - s, 1e-9);
                EXPECT_EQ(l.y, 370.7);
            }
        }
        EXPECT_EQ(texts, c.labels) << "size " << c.size;
        EXPECT_EQ(static_cast<int>(ticks(canvas).size()), c.ticks) << "size " << c.size;
        // Day lines: the first bar and the new day, solid because 12/11 has a label.
        auto grid = gridLines(canvas);
        std::vector<Grid> solid;
        for (const auto& g : grid)
            if (g.style == DashStyle::Solid) solid.push_back(g);
        ASSERT_EQ(solid.size(), 2u);
        EXPECT_NEAR(solid[0].x, x(c.S), 1e-9);
        EXPECT_NEAR(solid[1].x, x(71), 1e-9);
        // In row 2 every hour also gets a dotted grid line.
        EXPECT_EQ(grid.size() - solid.size(), c.rowY == 384 ? 4u : 0u);
    }
}

TEST(DateAxisTest, ThirtyMinuteChartLabelsOnlyTheWeekStart) {
    // Thursday 12/12/24 .. Tuesday 12/17/24, 13 bars a day.
    std::vector<Bar> bars;
    const char* dates[] = {"12/12/24", "12/13/24", "12/16/24", "12/17/24"};
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 13; ++k) {
            Bar b = barAround(40 + std::cos((d * 13 + k) / 3.0));
            b.date = dates[d];
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02d:%02d", 9 + (30 + 30 * k) / 60, (30 + 30 * k) % 60);
            b.time = buf;
            bars.push_back(b);
        }
    QuoteTable t;
    fillTable(t, bars, true);  // 52 bars
    chart::ChartRequest r;
    r.frequency = 3;
    r.frequencyText = "30Min";
    r.barsText = "60";
    RecordingCanvas canvas;
    auto result = drawSignalChart(canvas, t, Strategy{}, r);
    ASSERT_TRUE(result.drawn);
    std::vector<std::string> texts;
    for (const auto& l : axisLabels(canvas)) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"12/16"}));
    // Day lines: solid at the start; Friday (bar 14) lies within the first five bars and
    // keeps that style; solid for the labelled Monday, dotted for Tuesday.
    std::vector<DashStyle> styles;
    for (const auto& g : gridLines(canvas)) styles.push_back(g.style);
    EXPECT_EQ(styles, (std::vector<DashStyle>{DashStyle::Solid, DashStyle::Solid, DashStyle::Solid, DashStyle::Dot}));
}

}  // namespace
}  // namespace tavrix
