// Overlay indicators in the price pane (EMA, SMA, Bollinger Bands, price
// envelope, price channel) and their legends.
#include <string>
#include <vector>

#include "chart/chart_context.h"
#include "chart/chart_format.h"
#include "chart/signal_marks.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

namespace {

constexpr Rgb kBandColour{153, 0, 51};
constexpr Rgb kBandLegend{51, 51, 51};
constexpr std::array<Rgb, 6> kPalette = {
    Rgb{255, 0, 0}, Rgb{0, 0, 255}, Rgb{51, 153, 51}, Rgb{153, 51, 153}, Rgb{51, 51, 153}, Rgb{204, 153, 51},
};
constexpr double kLegendRow = 14;

// An average (EMA, SMA) rather than a price band.
bool isAverage(const SlotPlacement& p) { return p.indicator && p.indicator->plot == Plot::Average; }

// Draws the part of a segment that lies between two heights, so that an average
// far from the prices never runs over the title or the volume pane.
void lineWithin(Canvas& c, double x0, double y0, double x1, double y1, double top, double bottom) {
    auto clip = [&](double& xa, double& ya, double xb, double yb) {
        double edge = ya < top ? top : bottom;
        xa += (xb - xa) * (edge - ya) / (yb - ya);
        ya = edge;
    };
    const bool out0 = y0 < top || y0 > bottom, out1 = y1 < top || y1 > bottom;
    if ((y0 < top && y1 < top) || (y0 > bottom && y1 > bottom)) return;
    if (out0) clip(x0, y0, x1, y1);
    if (out1) clip(x1, y1, x0, y0);
    c.line(x0, y0, x1, y1);
}

// Colours of the EMA and SMA lines in the price pane, one running count over the
// computed lines in slot and line order.
std::array<std::array<Rgb, 3>, kSlotCount> paletteColours(const ChartContext& ctx) {
    std::array<std::array<Rgb, 3>, kSlotCount> colours{};
    std::size_t next = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (p.host != kPricePane || !isAverage(p)) continue;
        for (int line = 1; line <= 3; ++line)
            if (ctx.computed(k, line)) colours[k][line - 1] = kPalette[next++ % kPalette.size()];
    }
    return colours;
}

}  // namespace

void drawPriceOverlays(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const QuoteTable& t = ctx.table;
    const auto colours = paletteColours(ctx);
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (p.host != kPricePane) continue;
        const bool average = isAverage(p);
        for (int line = 1; line <= 3; ++line) {
            if (!ctx.computed(k, line)) continue;
            const int col = ctx.lineColumn(k, line);
            // Line 3 of the bands is drawn dashed: each segment stops half a bar short.
            const double cut = !average && line == 3 ? g.s / 2 : 0;
            c.setPen({average ? colours[k][line - 1] : kBandColour, 1});
            for (int b = g.S; b <= g.E; ++b) {
                auto v0 = t.cellValue(b - 1, col), v1 = t.cellValue(b, col);
                if (!v0 || !v1) continue;
                const double x1 = g.xL + (b - g.S + 1.5) * g.s, x0 = x1 - g.s;
                lineWithin(c, x0, g.priceY(*v0), x1 - cut, g.priceY(*v1), g.T, g.paneBottom[0]);
            }
        }
    }
    c.setPen({kBlack, 1});
}

void drawOverlayLegends(ChartContext& ctx) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const auto colours = paletteColours(ctx);
    c.setFont(8);
    const bool top = ctx.at(g.S, ctx.cols().close) < (g.priceMax + g.priceMin) / 2;
    auto rowY = [&](int row) { return top ? g.T + 7 + kLegendRow * row : g.paneBottom[0] - 22.4 - kLegendRow * row; };
    auto valueAtE = [&](int k, int line) { return fixed2(ctx.at(g.E, ctx.lineColumn(k, line))); };

    // EMA and SMA items, two to a row.
    int l = 0;
    double x = g.xL;
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (p.host != kPricePane || !isAverage(p)) continue;
        const IndicatorSlot& slot = ctx.strategy.indicatorSlots[static_cast<std::size_t>(k)];
        if (l % 2 == 0) x = g.xL;  // every row starts at the left edge
        std::vector<TextPiece> pieces;
        pieces.push_back({" " + p.code + " (" + slot.param1 + "," + slot.param2 + "," + slot.param3 + ")", kBlack});
        std::string desc = whatDesc2(ctx.strategy, k);
        if (!desc.empty()) pieces.push_back({" " + std::string(text::trimView(desc)), kBlack});
        for (int line = 1; line <= 3; ++line)
            if (ctx.computed(k, line)) pieces.push_back({" " + valueAtE(k, line), colours[k][line - 1]});
        x = drawPieces(c, x, rowY(l / 2), pieces);
        ++l;
    }

    // Band items, one to a row, after the rows of the averages.
    int row = (l + 1) / 2;
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (p.host != kPricePane || isAverage(p)) continue;
        const IndicatorSlot& slot = ctx.strategy.indicatorSlots[static_cast<std::size_t>(k)];
        std::string text = " " + indName(catalogueText(slot.indicator)) + " (" + slot.param1;
        text += slot.param2 == "---" ? ") " : "," + slot.param2 + ") ";
        for (int line = 1; line <= 3; ++line)
            if (ctx.computed(k, line)) text += valueAtE(k, line) + " ";
        c.text(g.xL, rowY(row), text, kBandLegend);
        ++row;
    }
}

}  // namespace tavrix::chart
