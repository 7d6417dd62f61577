#include "chart/indicator_pane.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_context.h"
#include "chart/chart_format.h"
#include "chart/signal_marks.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

namespace {

constexpr Rgb kMiddleLine{125, 125, 0};
constexpr Rgb kLevelLine{125, 125, 200};
constexpr Rgb kUp{0, 255, 0};
constexpr double kPaneHeight = 70;

bool startsWithMax(ScaleMode m) { return m == ScaleMode::Max || m == ScaleMode::MaxMin || m == ScaleMode::Max0; }

// Vertical placement inside one pane.
struct PaneScale {
    double top = 0, bottom = 0, middle = 0;
    double max = 1, min = -1, ppu = 1, u = 7;
    double y(double v) const { return bottom - u / 2 - (v - min) * ppu; }
    // Top of a histogram box of value v (the box reaches from the middle line).
    double bar(double v) const { return middle - v * ppu; }
};

int firstDrawnBar(const ChartContext& ctx, int slot) {
    int latest = ctx.g.S;
    bool any = false;
    for (int line = 1; line <= 3; ++line) {
        if (!ctx.computed(slot, line)) continue;
        const int col = ctx.lineColumn(slot, line);
        int b = ctx.g.S;
        while (b <= ctx.g.E && !ctx.table.hasValue(b, col)) ++b;
        latest = any ? std::max(latest, b) : b;
        any = true;
    }
    return latest + 2;
}

}  // namespace

Range paneRange(const PaneStyle& style, double largest, double smallest) {
    switch (style.mode) {
        case ScaleMode::Fixed100To0: return {100, 0};
        case ScaleMode::Fixed100To100: return {100, -100};
        case ScaleMode::Fixed0To100: return {0, -100};
        case ScaleMode::Max:
        case ScaleMode::MaxMin:
        case ScaleMode::Max0: break;
    }
    const ScaleMode mode = style.mode;
    double max = largest, min = mode == ScaleMode::Max ? -largest : smallest;
    if (mode == ScaleMode::Max0 && min > 0) min = 0;
    if (max == 0) max = 1;
    if (min == 0 && mode != ScaleMode::Max0) min = -1;
    const bool fine = roundHalfEven((max - min) / 5, 0) < 1;
    const double half = fine ? 0.05 : 0.5;
    const int decimals = fine ? 1 : 0;
    max = roundHalfEven(max + half, decimals);
    if (mode != ScaleMode::Max0) min = -roundHalfEven(half - min, decimals);
    if (style.span > 0) {
        max = std::max(max, style.span);
        min = std::min(min, -style.span);
    }
    return {max, min};
}

void drawIndicatorPane(ChartContext& ctx, int slot, int pane, const PaneStyle& style) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
    const QuoteTable& t = ctx.table;
    const IndicatorSlot& def = ctx.strategy.indicatorSlots[static_cast<std::size_t>(slot)];
    if (pane < 1 || pane + 1 >= static_cast<int>(g.paneBottom.size())) return;
    const std::array<Rgb, 3> colours = {lineRgb(style.lines[0]), lineRgb(style.lines[1]), lineRgb(style.lines[2])};

    PaneScale sc;
    sc.top = g.paneBottom[static_cast<std::size_t>(pane)];
    sc.bottom = g.paneBottom[static_cast<std::size_t>(pane) + 1];
    sc.middle = (sc.top + sc.bottom) / 2;
    sc.u = g.u;

    // 1. Bars before F are neither scaled nor drawn.
    const int F = firstDrawnBar(ctx, slot);

    // 2. Range.
    std::optional<double> largest, smallest;
    const bool absolute = style.mode == ScaleMode::Max;
    if (startsWithMax(style.mode)) {
        for (int line = 1; line <= 3; ++line) {
            if (!ctx.computed(slot, line)) continue;
            const int col = ctx.lineColumn(slot, line);
            if (!largest) {
                double v = ctx.at(g.E, col);
                largest = absolute ? std::fabs(v) : v;
                smallest = v;
            }
            for (int b = F; b <= g.E; ++b) {
                auto v = t.cellValue(b, col);
                if (!v) continue;
                double x = absolute ? std::fabs(*v) : *v;
                largest = std::max(*largest, x);
                smallest = std::min(*smallest, static_cast<double>(*v));
            }
        }
    }
    const Range range = paneRange(style, largest.value_or(0), smallest.value_or(0));
    sc.max = range.max;
    sc.min = range.min;
    // 3. Scale.
    sc.ppu = (kPaneHeight - g.u) / (sc.max - sc.min + 0.001);

    c.setFont(8);
    // 4. Scale labels when the pane has fewer than two reference levels.
    if (!style.lower || !style.upper) {
        const bool straddles = sc.min < 0 && 0 < sc.max;
        c.text(g.xR, sc.top, (straddles ? "+" : " ") + generalText(sc.max), kBlack);
        c.text(g.xR, sc.bottom - 14, " " + generalText(sc.min), kBlack);
    }
    // 5. Middle line.
    const bool spread = style.mode == ScaleMode::MaxMin || style.mode == ScaleMode::Max0;
    if (!spread || !style.middleLabel.empty()) {
        c.setPen({kMiddleLine, 1, DashStyle::DashDotDot});
        c.line(g.xL, sc.middle, g.xR, sc.middle);
        if (!style.middleLabel.empty()) c.text(g.xR, sc.middle - 7, " " + std::string(style.middleLabel), kBlack);
    }
    // 6. Reference levels.
    c.setPen({kLevelLine, 1});
    for (const auto& level : {style.lower, style.upper}) {
        if (!level) continue;
        const double y = sc.y(*level);
        c.line(g.xL, y, g.xR, y);
        c.text(g.xR, y - 7, " " + generalText(*level), kBlack);
    }

    // 7. Averages computed on this slot's lines, dashed in the host line's colour.
    struct Hosted {
        int slot;
        Rgb colour;
    };
    std::vector<Hosted> hosted;
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (k == slot || p.host != slot || p.indicator->plot != Plot::Average) continue;
        const SlotSource src = slotSource(ctx.strategy, k);
        const Rgb colour = colours[static_cast<std::size_t>(std::clamp(src.line, 1, 3) - 1)];
        hosted.push_back({k, colour});
        c.setPen({colour, isPaneGrey(colour) ? 2.0 : 1.0});
        for (int line = 1; line <= 3; ++line) {
            if (!ctx.computed(k, line)) continue;
            const int col = ctx.lineColumn(k, line);
            for (int b = F; b <= g.E; ++b) {
                auto v0 = t.cellValue(b - 1, col), v1 = t.cellValue(b, col);
                if (!v0 || !v1) continue;
                const double x0 = g.barX(b);
                c.line(x0, sc.y(*v0), x0 + 3 * g.s / 4, sc.y(*v1));
            }
        }
    }

    // 8. The slot's own lines.
    auto plainLine = [&](int line) {
        if (!ctx.computed(slot, line)) return;
        const int col = ctx.lineColumn(slot, line);
        const Rgb colour = colours[static_cast<std::size_t>(line - 1)];
        c.setPen({colour, isPaneGrey(colour) ? 2.0 : 1.0});
        for (int b = F; b <= g.E; ++b) {
            auto v0 = t.cellValue(b - 1, col), v1 = t.cellValue(b, col);
            if (!v0 || !v1) continue;
            const double x0 = g.barX(b);
            c.line(x0, sc.y(*v0), x0 + g.s, sc.y(*v1));
        }
    };
    auto fillBox = [&](double x1, double x2, double v, Rgb colour) {
        c.setPen({colour, 1});
        c.box(x1, sc.middle, x2, sc.bar(v), true, colour);
    };
    // Two boxes per bar: the first reaching the mean of the bar and the one before.
    auto pairedBoxes = [&](int col, double w1End, double w2Start, double w2End, auto colourOf) {
        for (int b = F; b <= g.E; ++b) {
            auto v1 = t.cellValue(b, col);
            if (!v1) continue;
            const double x0 = g.barX(b);
            const Rgb colour = colourOf(b, *v1);
            if (auto v0 = t.cellValue(b - 1, col)) fillBox(x0, x0 + w1End, (*v0 + *v1) / 2.0, colour);
            fillBox(x0 + w2Start, x0 + w2End, *v1, colour);
        }
    };
    const int col1 = ctx.lineColumn(slot, 1);
    switch (style.histogram) {
        case Histogram::Line1BySign:
            if (ctx.computed(slot, 1))
                pairedBoxes(col1, g.s / 2, g.s / 2, g.s, [](int, float v) { return v > 0 ? kUp : kPaneRed; });
            break;
        case Histogram::Line1Red:
            if (ctx.computed(slot, 1)) pairedBoxes(col1, g.s / 2, g.s / 2, g.s, [](int, float) { return kPaneRed; });
            break;
        case Histogram::None:
        case Histogram::Line3Bars:
        case Histogram::Line1ByClose: {
            if (style.histogram == Histogram::Line3Bars && ctx.computed(slot, 3)) {
                const int col3 = ctx.lineColumn(slot, 3);
                for (int b = F; b <= g.E; ++b)
                    if (auto v = t.cellValue(b, col3)) fillBox(g.barX(b), g.barX(b) + g.s / 2, *v, colours[2]);
            } else {
                plainLine(3);
            }
            plainLine(2);
            if (style.histogram == Histogram::Line1ByClose) {
                if (ctx.computed(slot, 1)) {
                    const int close = ctx.cols().close;
                    pairedBoxes(col1, g.s / 4, g.s / 2, 3 * g.s / 4, [&](int b, float) {
                        return ctx.at(b, close) > ctx.at(b - 1, close) ? kUp : kPaneRed;
                    });
                }
            } else {
                plainLine(1);
            }
            break;
        }
    }

    // 9. Legend.
    std::string params;
    for (const std::string* p : {&def.param1, &def.param2, &def.param3}) {
        std::string stripped = *p;
        std::erase(stripped, '-');
        if (stripped.empty()) continue;
        if (!params.empty()) params += ",";
        params += *p;
    }
    std::vector<TextPiece> pieces;
    pieces.push_back({" " + indName(catalogueText(def.indicator)) + " (" + params + ") " + whatDesc2(ctx.strategy, slot),
                      kBlack});
    for (int line = 1; line <= 3; ++line)
        if (ctx.computed(slot, line))
            pieces.push_back({fixed2(ctx.at(g.E, ctx.lineColumn(slot, line))) + " ",
                              legendColour(colours[static_cast<std::size_t>(line - 1)])});
    for (const Hosted& h : hosted) {
        const IndicatorSlot& avg = ctx.strategy.indicatorSlots[static_cast<std::size_t>(h.slot)];
        pieces.push_back({ctx.place[static_cast<std::size_t>(h.slot)].code, kBlack});
        std::string joined = " (" + avg.param1 + "," + avg.param2 + "," + avg.param3 + ") ";
        pieces.push_back({std::string(text::trimView(joined)), legendColour(h.colour)});
    }
    drawPieces(c, g.xL, sc.top + 1.75, pieces);
    c.setPen({kBlack, 1});
}

void drawIndicatorPanes(ChartContext& ctx) {
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (p.pane == 0) continue;
        if (p.indicator && p.indicator->plot == Plot::Pane) drawIndicatorPane(ctx, k, p.pane, p.indicator->pane);
    }
}

}  // namespace tavrix::chart
