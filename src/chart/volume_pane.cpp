// The volume pane with its 50-bar average, and the trend strip under it.
#include "chart/chart_context.h"
#include "chart/signal_marks.h"
#include "quotes/indicator_blocks.h"

namespace tavrix::chart {

namespace {

constexpr Rgb kFallingVolume{204, 0, 0};
constexpr int kVolumeAverage = 50;

}  // namespace

void drawVolumePane(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const ColumnMap& m = ctx.cols();
    QuoteTable& t = ctx.table;

    // The average goes into the scratch column; its header keeps its name.
    const bool hasVolume = m.volume >= 0 && m.temp1 >= 0;
    // Without a volume column or a scratch column, only the volume boxes are drawn, with no
    // average line.
    if (hasVolume) {
        ema(t, kVolumeAverage, m.temp1, m.volume);
        t.setCell(0, m.temp1, t.loadedName(m.temp1));
    }

    // Vertical scale in canvas units per unit of volume. For example, volMax 1000 and volMin 200
    // give 40 / 900.1 ≈ 0.0444, so a volume of 1000 rises (1000 − 100) × 0.0444 ≈ 40 above the
    // baseline. The 0.1 keeps the divisor from being zero when volMax equals volMin/2.
    const double kv = (70.0 - 30.0) / (g.volMax - g.volMin / 2 + 0.1);
    const double y0 = g.paneBottom[1] - 21;
    c.setPen({kGrey, 1});
    c.line(g.xL, y0, g.xR + g.s / 2, y0);

    for (int b = g.S; b <= g.E; ++b) {
        const double x = g.barX(b);
        // For the first bar g.S, this compares with the bar just before the shown range.
        const Rgb colour = ctx.at(b, m.close) >= ctx.at(b - 1, m.close) ? kBlack : kFallingVolume;
        c.setPen({colour, 1});
        c.box(x, y0, x + g.s / 2, y0 - (ctx.at(b, m.volume) - g.volMin / 2) * kv, true, colour);
        if (!hasVolume) continue;
        // Bars whose scratch cell holds no value get no average segment.
        if (auto avg = t.cellValue(b, m.temp1)) {
            c.setPen({kRed, 1});
            const double y = y0 - (*avg - g.volMin / 2) * kv;
            // Each average segment spans a full bar step, while the volume box spans half of one.
            c.line(x, y, x + g.s, y);
        }
    }
    c.setFont(8);
    c.text(g.xL, g.paneBottom[0] + 1.4, " Volume+ EMA(50)", kBlack);
    c.setPen({kBlack, 1});
}

void drawTrendStrip(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const int trend = ctx.cols().trend;
    const double bottom = g.paneBottom[1];
    c.setFont(8);
    c.text(g.xL, bottom - 17.5, " Bull/Bear Trend", kBlack);
    // Starts one bar after g.S and is shifted half a bar step to the right of barX-style
    // positions.
    for (int b = g.S + 1; b <= g.E; ++b) {
        const double x = g.xL + (b - g.S + 0.5) * g.s;
        std::string_view mark = ctx.table.textView(b, trend);
        // "U" is blue, "D" is red, and any other text, including an empty cell, is grey.
        const Rgb colour = mark == "U" ? kBlue : mark == "D" ? kRed : kGrey;
        c.setPen({colour, 1});
        c.box(x, bottom - 3.5, x + g.s, bottom, true, colour);
    }
    c.setPen({kBlack, 1});
}

}  // namespace tavrix::chart
