// Placement of the indicator slots, their legends, and the indicator panes.
#include <gtest/gtest.h>

#include <algorithm>

#include "chart/chart_format.h"
#include "chart/indicator_pane.h"
#include "chart/indicator_placement.h"
#include "chart/pane_styles.h"
#include "chart/signal_chart.h"
#include "chart_tables.h"
#include "quotes/indicator_table.h"
#include "strategy/chart_data.h"

namespace tavrix {
namespace {

using namespace test;
using chart::kPricePane;

// The first three legend palette colours, in line order, and black, which is used for names
// written in a legend.
constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{51, 153, 51};

TEST(WhatDesc2Test, DescribesTheSource) {
    struct Case {
        IndicatorSlot first;
        IndicatorSlot second;
        std::string desc;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{}, slotOf("RSI", "14", "---", "---", 4), ""},
        {{}, slotOf("RSI", "14", "---", "---", 0), ""},
        {{}, slotOf("RSI", "14", "---", "---", 1), " on OPEN "},
        {{}, slotOf("RSI", "14", "---", "---", 2), " on HIGH "},
        {{}, slotOf("RSI", "14", "---", "---", 3), " on LOW "},
        {slotOf("MACD", "12", " 26", "9 "), slotOf("EMA", "9", "", "", lineSource(1, 1)), " on MACD(12,26,9) "},
        {slotOf("EMA", "20", "50", "100"), slotOf("RSI", "14", "---", "---", lineSource(1, 2)), " on EMA(50) "},
        {slotOf("SMA", "13", "25", "50"), slotOf("SMA", "5", "", "", lineSource(1, 3)), " on SMA(50) "},
        {{}, slotOf("RSI", "14", "---", "---", lineSource(1, 1)), ""},  // the source slot is empty
    };
    // clang-format on
    for (const Case& c : cases) {
        Strategy s;
        s.indicatorSlots[0] = c.first;
        s.indicatorSlots[1] = c.second;
        EXPECT_EQ(chart::whatDesc2(s, 1), c.desc);
    }
}

// placeSlots gives each slot a host and a pane. The host is the slot whose pane the lines are
// drawn in, or the price pane. The pane is the number of the pane a slot opens, and 0 when it
// opens none. Anything sourced from a line follows that line's host: the SMA on the EMA sitting in
// the RSI pane ends up in RSI's pane 1. The empty eighth slot gets no host.
TEST(PlacementTest, HostsAndPanesInSlotOrder) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("EMA", "20", "50", "100", 1);
    s.indicatorSlots[1] = slotOf("RSI", "14", "---", "---");
    s.indicatorSlots[2] = slotOf("EMA", "9", "", "", lineSource(2, 1));  // in the RSI pane
    s.indicatorSlots[3] = slotOf("SMA", "5", "", "", lineSource(1, 2));  // on an EMA line: price pane
    s.indicatorSlots[4] = slotOf("BBAND", "20", "2", "---");
    s.indicatorSlots[5] = slotOf("MACD", "12", "26", "9");
    s.indicatorSlots[6] = slotOf("SMA", "3", "", "", lineSource(3, 1));  // on the EMA in the RSI pane
    auto p = chart::placeSlots(s);
    const std::vector<std::pair<int, int>> expected = {{kPricePane, 0}, {1, 1}, {1, 0}, {kPricePane, 0},
                                                       {kPricePane, 0}, {5, 2}, {1, 0}, {chart::kNoHost, 0}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(p[k].host, expected[k].first) << "slot " << k + 1;
        EXPECT_EQ(p[k].pane, expected[k].second) << "slot " << k + 1;
    }

    // With eight pane indicators, only seven panes are numbered.
    Strategy eight;
    for (auto& slot : eight.indicatorSlots) slot = slotOf("RSI", "14", "---", "---");
    auto q = chart::placeSlots(eight);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(q[static_cast<std::size_t>(k)].pane, k + 1);
    EXPECT_EQ(q[7].pane, 0);  // the eighth pane code has no pane
}

TEST(PaneRangeTest, ScaleModes) {
    struct Case {
        std::string code;
        double largest, smallest;
        double max, min;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"MACD", 0, 0, 1, -1},          // all zero: -1..1
        {"MACD", 0.04, -0.04, 0.1, -0.1},
        {"MACD", 12.6, -3, 13, -13},
        {"CMF", 0.12, -0.05, 0.3, -0.3},  // at least -0.3..0.3
        {"CMF", 0.42, -0.1, 0.5, -0.5},
        {"UDVR", 3.7, 0.6, 4, 0},       // a positive minimum becomes 0 and stays
        {"UDVR", 3.7, -2.5, 4, -2.5},
        {"OBV", 1250, 830, 1250, 830},  // halves to even
        {"ATR", 2.34, 1.37, 2.4, 1.3},  // both ends rounded outwards to one decimal
        {"ATR", 0, -7.2, 2, -8},        // a 0 max becomes 1, then whole units (1.5 to even)
        {"RSI", 55, 45, 100, 0},
        {"WPR", -5, -95, 0, -100},
        {"ARO", 10, -10, 100, -100},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PaneStyle* style = findPaneStyle(c.code);
        ASSERT_NE(style, nullptr) << c.code;
        // Each case passes the largest and smallest values of the data, and the mode of the code's
        // style decides the rounding.
        chart::Range r = chart::paneRange(*style, c.largest, c.smallest);
        EXPECT_NEAR(r.max, c.max, 1e-9) << c.code << " " << c.largest;
        EXPECT_NEAR(r.min, c.min, 1e-9) << c.code << " " << c.largest;
    }
}

// Every catalogue code has a pane style exactly when it is not an overlay. 25 of the indicator
// table's entries draw in a pane of their own.
TEST(PaneStylesTest, EveryPaneCodeHasAStyleAndOverlaysHaveNone) {
    for (int pos = 0; pos < kCatalogueSize; ++pos) {
        std::string code = indCode(catalogueText(pos));
        if (code.empty()) continue;
        EXPECT_EQ(findPaneStyle(code) == nullptr, isOverlayCode(code)) << code;
    }
    EXPECT_EQ(std::count_if(indicatorTable().begin(), indicatorTable().end(),
                            [](const IndicatorDef& d) { return findPaneStyle(d.code) != nullptr; }),
              25);
}

// A computed chart of 150 daily bars.
class ComputedChartTest : public ::testing::Test {
protected:
    // The closes rise slowly along a sine, so averages and bands vary over the bars.
    // computeChartData fills the slot columns before drawing. The layout returned carries S, the
    // first shown bar, and s, the bar spacing.
    chart::ChartLayout draw(const Strategy& s) {
        strategy = s;
        fillTable(t, dailyBars(150, [](int i) { return 40 + 6 * std::sin(i / 9.0) + 0.02 * i; }));
        CountingEventPump events;
        computeChartData(t, strategy, events);
        chart::ChartRequest r;
        r.symbol = "IBM";
        auto result = drawSignalChart(canvas, t, strategy, r);
        EXPECT_TRUE(result.drawn);
        return result.layout;
    }
    // The slot line's value at bar 150, the last bar, with two decimals. An empty cell reads as
    // 0.00.
    std::string valueAtE(int slot, int line) const {
        return chart::fixed2(t.cellValue(150, t.slotColumn(slot, line)).value_or(0));
    }
    // Texts drawn one after another from the one that starts with `first`.
    std::vector<Call> run(const std::string& first) const {
        // Legend pieces are drawn as separate texts because their colours differ. The chain
        // continues only on the same row, where each piece starts 6 px per character after the
        // previous one.
        std::vector<Call> out;
        for (const auto& c : canvas.of(Op::Text)) {
            if (out.empty() && c.text.starts_with(first)) out.push_back(c);
            else if (!out.empty() && c.y1 == out.front().y1 && near(c.x1, out.back().x1 + 6 * out.back().text.size()))
                out.push_back(c);
        }
        return out;
    }

    Strategy strategy;
    QuoteTable t;
    RecordingCanvas canvas;
};

TEST_F(ComputedChartTest, PricePaneLegendsOfAveragesAndBands) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("EMA", "20", "50", "100", 1);  // on the open
    s.indicatorSlots[1] = slotOf("BBAND", "20", "2", "---");
    s.indicatorSlots[2] = slotOf("SMA", "13", "", "");
    auto g = draw(s);
    auto ema = run(" EMA (20,50,100)");
    // Seven pieces in the chain: the EMA name, its source, its three values, then the SMA name and
    // value.
    ASSERT_EQ(ema.size(), 7u);
    EXPECT_EQ(ema[1].text, " on OPEN");
    const std::vector<Rgb> palette = {kRed, kBlue, kGreen};
    for (int line = 1; line <= 3; ++line) {
        EXPECT_EQ(ema[static_cast<std::size_t>(line + 1)].text, " " + valueAtE(0, line));
        EXPECT_EQ(ema[static_cast<std::size_t>(line + 1)].fill, palette[static_cast<std::size_t>(line - 1)]);
    }
    EXPECT_EQ(ema[0].x1, 15);
    // The SMA follows on the same row and takes the fourth palette colour.
    EXPECT_EQ(ema[5].text, " SMA (13,,)");
    EXPECT_EQ(ema[6].text, " " + valueAtE(2, 1));
    EXPECT_EQ(ema[6].fill, (Rgb{153, 51, 153}));
    // Bands on the next row, at the left edge, in dark grey.
    std::string bands = " Bollinger Bands (20,2) " + valueAtE(1, 1) + " " + valueAtE(1, 2) + " " + valueAtE(1, 3) + " ";
    auto b = textsOf(canvas, bands);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].x1, 15);
    EXPECT_EQ(b[0].fill, (Rgb{51, 51, 51}));
    // The legends go at the top when the first shown bar's close lies below the middle of the
    // price range, otherwise near the bottom. The bands row sits 14 px below or above the first
    // row.
    const bool top = t.cellValue(g.S, t.columns().close).value() < (g.priceMax + g.priceMin) / 2;
    EXPECT_EQ(ema[0].y1, top ? 67 : 300 - 22.4);
    EXPECT_EQ(b[0].y1, top ? 81 : 300 - 22.4 - 14);
}

TEST_F(ComputedChartTest, OverlayLinesStayInThePricePaneAndBandLine3IsDashed) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("BBAND", "20", "2", "---");
    s.indicatorSlots[1] = slotOf("EMA", "5", "", "");
    auto g = draw(s);
    int band3 = 0, ema = 0;
    for (const auto& l : canvas.of(Op::Line)) {
        if (l.pen.color == Rgb{153, 0, 51} && near(l.x2 - l.x1, g.s / 2)) ++band3;
        if (l.pen.color == kRed && near(l.x2 - l.x1, g.s) && !near(l.y1, l.y2, 0)) {
            ++ema;
            EXPECT_GE(std::min(l.y1, l.y2), 60);
            EXPECT_LE(std::max(l.y1, l.y2), 300);
        }
    }
    EXPECT_EQ(band3, 91);  // every bar S..E (60..150)
    EXPECT_GT(ema, 80);
}

TEST_F(ComputedChartTest, RsiPaneWithAnAverageOfItsLine) {
    Strategy s;
    s.indicatorSlots[1] = slotOf("RSI", "14", "---", "---");
    s.indicatorSlots[2] = slotOf("EMA", "9", "", "", lineSource(2, 1));
    auto g = draw(s);
    // Pane 1: 370..440.
    auto legend = run(" Relative Strength Index (14) ");
    ASSERT_EQ(legend.size(), 4u);
    // Pane 1 lies directly below the price pane, which ends at 370, and is 70 px high.
    EXPECT_EQ(legend[0].y1, 371.75);
    EXPECT_EQ(legend[1].text, valueAtE(1, 1) + " ");
    EXPECT_EQ(legend[1].fill, kRed);
    EXPECT_EQ(legend[2].text, "EMA");
    EXPECT_EQ(legend[2].fill, kBlack);
    EXPECT_EQ(legend[3].text, "(9,,)");
    EXPECT_EQ(legend[3].fill, kRed);
    // RSI levels 30 and 70 with their labels; no max/min labels; a middle line.
    auto y = [](double v) { return 440 - 3.5 - v * (63 / 100.001); };
    EXPECT_EQ(textsOf(canvas, " 30").at(0).y1, y(30) - 7);
    EXPECT_EQ(textsOf(canvas, " 70").at(0).y1, y(70) - 7);
    EXPECT_TRUE(textsOf(canvas, " 100").empty());
    int middle = 0, dashed = 0;
    for (const auto& l : canvas.of(Op::Line)) {
        // The middle line sits at 405, halfway between 370 and 440.
        if (l.pen.style == DashStyle::DashDotDot && l.y1 == 405 && l.pen.color == Rgb{125, 125, 0}) ++middle;
        // The average: short red segments three quarters of a bar wide inside the pane.
        if (l.pen.color == kRed && near(l.x2 - l.x1, 3 * g.s / 4)) {
            ++dashed;
            EXPECT_GT(std::min(l.y1, l.y2), 370);
            EXPECT_LT(std::max(l.y1, l.y2), 440);
        }
    }
    EXPECT_EQ(middle, 1);
    EXPECT_GT(dashed, 80);
}

TEST_F(ComputedChartTest, FlatMacdPaneScalesMinusOneToOne) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("MACD", "12", "26", "9");
    // Constant closes make every MACD value zero, which falls into the -1..1 case of paneRange.
    fillTable(t, dailyBars(150, [](int) { return 25.0; }));
    strategy = s;
    CountingEventPump events;
    computeChartData(t, strategy, events);
    chart::ChartRequest r;
    ASSERT_TRUE(drawSignalChart(canvas, t, strategy, r).drawn);
    EXPECT_EQ(textsOf(canvas, "+1").at(0).y1, 370);
    // The bottom label is lifted by one 14 px text row so that it stays inside the pane.
    EXPECT_EQ(textsOf(canvas, " -1").at(0).y1, 440 - 14);
    auto legend = run(" MACD & Histogram (12,26,9) ");
    ASSERT_EQ(legend.size(), 4u);
    EXPECT_EQ(legend[3].text, "0.00 ");
    EXPECT_EQ(legend[3].fill, kBlack);  // the grey histogram's value is written in black
}

TEST_F(ComputedChartTest, UdvrPaneNeverShowsAPositiveMinimum) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("UDVR", "10", "9", "---");
    draw(s);
    const int l1 = t.slotColumn(0, 1);
    ASSERT_TRUE(t.isMarked(l1));
    double lowest = 1e9, highest = -1e9;
    for (int b = 60; b <= 150; ++b)
        if (auto v = t.cellValue(b, l1)) lowest = std::min<double>(lowest, *v), highest = std::max<double>(highest, *v);
    // The data must be all positive first. Otherwise the 0 label would come from the data rather
    // than from the rule that replaces a positive minimum with 0.
    ASSERT_GT(lowest, 0);
    auto bottom = textsOf(canvas, " 0");
    ASSERT_EQ(bottom.size(), 1u);
    EXPECT_EQ(bottom[0].y1, 440 - 14);
    // x 635 is the plot's right edge, 15 + 620, where the scale labels are written.
    EXPECT_EQ(bottom[0].x1, 635);
    // The one reference level 1 is drawn, and the max label too.
    auto level = textsOf(canvas, " 1");
    ASSERT_FALSE(level.empty());
    int levelLines = 0;
    for (const auto& l : canvas.of(Op::Line))
        if (l.pen.color == Rgb{125, 125, 200} && l.x1 == 15 && l.x2 == 635) ++levelLines;
    EXPECT_EQ(levelLines, 1);
    bool maxLabel = false;
    for (const auto& c : canvas.of(Op::Text)) maxLabel = maxLabel || (c.y1 == 370 && c.x1 == 635 && c.text[0] == ' ');
    EXPECT_TRUE(maxLabel);
}

TEST_F(ComputedChartTest, HistogramsOfCmfRocAndBop) {
    Strategy s;
    s.indicatorSlots[0] = slotOf("CMF", "21", "---", "---");
    s.indicatorSlots[1] = slotOf("ROC", "12", "---", "---");
    s.indicatorSlots[2] = slotOf("BOP", "14", "---", "---");
    auto g = draw(s);
    struct PaneBoxes {
        int green = 0, red = 0;
    };
    std::map<int, PaneBoxes> panes;  // by pane number
    for (const auto& b : canvas.of(Op::Box)) {
        if (!b.filled || b.y1 < 370) continue;
        // The pane number follows from the box's top. Slots 0 to 2 open panes 1 to 3 (CMF, ROC,
        // BOP), each 70 px high below the price pane.
        int pane = static_cast<int>((b.y1 - 370) / 70) + 1;
        if (b.fill == Rgb{0, 255, 0}) ++panes[pane].green;
        if (b.fill == kRed) ++panes[pane].red;
        EXPECT_NEAR(b.y1, 370 + 70 * (pane - 1) + 35, 1e-9);  // every box reaches from the middle line
    }
    EXPECT_GT(panes[1].green + panes[1].red, 100);
    EXPECT_EQ(panes[2].green, 0);
    EXPECT_GT(panes[2].red, 100);
    EXPECT_GT(panes[3].green, 0);
    EXPECT_GT(panes[3].red, 0);
    // CMF spans at least -0.3..0.3: its level 0.2 sits accordingly.
    auto up = textsOf(canvas, " 0.2"), down = textsOf(canvas, " -0.2");
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    // The labels lie symmetric about the middle line. Because the range is at least 0.6 wide, the
    // 0.4 between them can span at most 0.4 × 63 / 0.601 px.
    EXPECT_NEAR((up[0].y1 + down[0].y1) / 2, 405 - 7, 0.1);
    EXPECT_LE(down[0].y1 - up[0].y1, 0.4 * 63 / 0.601 + 1e-9);
    (void)g;
}

}  // namespace
}  // namespace tavrix
