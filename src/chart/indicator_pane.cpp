#include "chart/indicator_pane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

// Two bars after the last of the slot's lines starts; bars before it are neither scaled nor drawn.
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

using LineColours = std::array<Rgb, 3>;

// The largest and smallest value the slot's lines reach from the first drawn bar on,
// starting from the newest bar's value ("Max" takes absolute values for the largest).
// Only the "Max" modes look at the values; the fixed ones leave both 0.
struct Reach {
    double largest = 0, smallest = 0;
};
Reach valuesReached(const ChartContext& ctx, int slot, const PaneStyle& style, int first) {
    if (!startsWithMax(style.mode)) return {};
    const ChartLayout& g = ctx.g;
    std::optional<double> largest, smallest;
    const bool absolute = style.mode == ScaleMode::Max;
    for (int line = 1; line <= 3; ++line) {
        if (!ctx.computed(slot, line)) continue;
        const int col = ctx.lineColumn(slot, line);
        if (!largest) {
            double v = ctx.at(g.E, col);
            largest = absolute ? std::fabs(v) : v;
            smallest = v;
        }
        for (int b = first; b <= g.E; ++b) {
            auto v = ctx.table.cellValue(b, col);
            if (!v) continue;
            double x = absolute ? std::fabs(*v) : *v;
            largest = std::max(*largest, x);
            smallest = std::min(*smallest, static_cast<double>(*v));
        }
    }
    return {largest.value_or(0), smallest.value_or(0)};
}

// Pane n's place (between paneBottom[n] and paneBottom[n + 1]) and its scale over the lines.
PaneScale scaleToLines(const ChartContext& ctx, int slot, int pane, const PaneStyle& style, int first) {
    const ChartLayout& g = ctx.g;
    PaneScale sc;
    sc.top = g.paneBottom[static_cast<std::size_t>(pane)];
    sc.bottom = g.paneBottom[static_cast<std::size_t>(pane) + 1];
    sc.middle = (sc.top + sc.bottom) / 2;
    sc.u = g.u;
    const Reach reach = valuesReached(ctx, slot, style, first);
    const Range range = paneRange(style, reach.largest, reach.smallest);
    sc.max = range.max;
    sc.min = range.min;
    sc.ppu = (kPaneHeight - g.u) / (sc.max - sc.min + 0.001);
    return sc;
}

// The top and bottom of the scale, when the pane has fewer than two reference levels.
void drawScaleLabels(ChartContext& ctx, const PaneScale& sc, const PaneStyle& style) {
    if (style.lower && style.upper) return;
    const bool straddles = sc.min < 0 && 0 < sc.max;
    ctx.canvas.text(ctx.g.xR, sc.top, (straddles ? "+" : " ") + generalText(sc.max), kBlack);
    ctx.canvas.text(ctx.g.xR, sc.bottom - 14, " " + generalText(sc.min), kBlack);
}

// The dotted middle line, with its label where the style has one; the spread scales
// ("Max-Min", "Max-0") draw it only with a label.
void drawMiddleLine(ChartContext& ctx, const PaneScale& sc, const PaneStyle& style) {
    const bool spread = style.mode == ScaleMode::MaxMin || style.mode == ScaleMode::Max0;
    if (spread && style.middleLabel.empty()) return;
    Canvas& c = ctx.canvas;
    c.setPen({kMiddleLine, 1, DashStyle::DashDotDot});
    c.line(ctx.g.xL, sc.middle, ctx.g.xR, sc.middle);
    if (!style.middleLabel.empty()) c.text(ctx.g.xR, sc.middle - 7, " " + std::string(style.middleLabel), kBlack);
}

// The lower and upper reference levels, each a line with its value at the right.
void drawReferenceLevels(ChartContext& ctx, const PaneScale& sc, const PaneStyle& style) {
    Canvas& c = ctx.canvas;
    c.setPen({kLevelLine, 1});
    for (const auto& level : {style.lower, style.upper}) {
        if (!level) continue;
        const double y = sc.y(*level);
        c.line(ctx.g.xL, y, ctx.g.xR, y);
        c.text(ctx.g.xR, y - 7, " " + generalText(*level), kBlack);
    }
}

// An average computed on one of the pane's lines, drawn in that line's colour.
struct Hosted {
    int slot = 0;
    Rgb colour{};
};

// The averages computed on this slot's lines, in the host line's colour; returns them for the legend.
std::vector<Hosted> drawHostedAverages(ChartContext& ctx, int slot, int first, const PaneScale& sc,
                                       const LineColours& colours) {
    Canvas& c = ctx.canvas;
    const ChartLayout& g = ctx.g;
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
            for (int b = first; b <= g.E; ++b) {
                auto v0 = ctx.table.cellValue(b - 1, col), v1 = ctx.table.cellValue(b, col);
                if (!v0 || !v1) continue;
                const double x0 = g.barX(b);
                c.line(x0, sc.y(*v0), x0 + 3 * g.s / 4, sc.y(*v1));
            }
        }
    }
    return hosted;
}

// Draws the slot's own lines and histogram boxes from the first drawn bar on.
struct LinePainter {
    ChartContext& ctx;
    const PaneScale& sc;
    const LineColours& colours;
    int slot = 0;
    int first = 0;

    bool computed(int line) const { return ctx.computed(slot, line); }

    // Line 1..3 from bar to bar, in its colour.
    void plainLine(int line) const {
        if (!computed(line)) return;
        Canvas& c = ctx.canvas;
        const ChartLayout& g = ctx.g;
        const int col = ctx.lineColumn(slot, line);
        const Rgb colour = colours[static_cast<std::size_t>(line - 1)];
        c.setPen({colour, isPaneGrey(colour) ? 2.0 : 1.0});
        for (int b = first; b <= g.E; ++b) {
            auto v0 = ctx.table.cellValue(b - 1, col), v1 = ctx.table.cellValue(b, col);
            if (!v0 || !v1) continue;
            const double x0 = g.barX(b);
            c.line(x0, sc.y(*v0), x0 + g.s, sc.y(*v1));
        }
    }

    // A box from the middle line to value v.
    void fillBox(double x1, double x2, double v, Rgb colour) const {
        ctx.canvas.setPen({colour, 1});
        ctx.canvas.box(x1, sc.middle, x2, sc.bar(v), true, colour);
    }

    // Two boxes per bar of a line: the first reaching the mean of the bar and the one before.
    template <typename ColourOf>
    void pairedBoxes(int line, double w1End, double w2Start, double w2End, ColourOf colourOf) const {
        if (!computed(line)) return;
        const int col = ctx.lineColumn(slot, line);
        for (int b = first; b <= ctx.g.E; ++b) {
            auto v1 = ctx.table.cellValue(b, col);
            if (!v1) continue;
            const double x0 = ctx.g.barX(b);
            const Rgb colour = colourOf(b, *v1);
            if (auto v0 = ctx.table.cellValue(b - 1, col)) fillBox(x0, x0 + w1End, (*v0 + *v1) / 2.0, colour);
            fillBox(x0 + w2Start, x0 + w2End, *v1, colour);
        }
    }

    // Line 3 as one half-bar box per bar, in its colour.
    void line3Boxes() const {
        const ChartLayout& g = ctx.g;
        const int col3 = ctx.lineColumn(slot, 3);
        for (int b = first; b <= g.E; ++b)
            if (auto v = ctx.table.cellValue(b, col3)) fillBox(g.barX(b), g.barX(b) + g.s / 2, *v, colours[2]);
    }
};

// The slot's lines as the style's histogram asks: line 1 as paired boxes (by its sign, red,
// or by the close's rise), line 3 as boxes, the others as lines.
void drawOwnLines(const LinePainter& paint, Histogram histogram) {
    const ChartContext& ctx = paint.ctx;
    const double s = ctx.g.s;
    switch (histogram) {
        case Histogram::Line1BySign:
            paint.pairedBoxes(1, s / 2, s / 2, s, [](int, float v) { return v > 0 ? kUp : kPaneRed; });
            break;
        case Histogram::Line1Red:
            paint.pairedBoxes(1, s / 2, s / 2, s, [](int, float) { return kPaneRed; });
            break;
        case Histogram::None:
        case Histogram::Line3Bars:
        case Histogram::Line1ByClose:
            if (histogram == Histogram::Line3Bars && paint.computed(3)) paint.line3Boxes();
            else paint.plainLine(3);
            paint.plainLine(2);
            if (histogram == Histogram::Line1ByClose) {
                const int close = ctx.cols().close;
                paint.pairedBoxes(1, s / 4, s / 2, 3 * s / 4, [&](int b, float) {
                    return ctx.at(b, close) > ctx.at(b - 1, close) ? kUp : kPaneRed;
                });
            } else {
                paint.plainLine(1);
            }
            break;
    }
}

// The indicator's parameters as written, joined by commas; blank and "---" ones left out.
std::string shownParams(const IndicatorSlot& def) {
    std::string params;
    for (const std::string* p : {&def.param1, &def.param2, &def.param3}) {
        std::string stripped = *p;
        std::erase(stripped, '-');
        if (stripped.empty()) continue;
        if (!params.empty()) params += ",";
        params += *p;
    }
    return params;
}

// "NAME (params)" and what it is computed on, each computed line's newest value in its colour, then each hosted
// average's code and parameters in its host line's colour.
void drawPaneLegend(ChartContext& ctx, int slot, const PaneScale& sc, const LineColours& colours,
                    const std::vector<Hosted>& hosted) {
    const IndicatorSlot& def = ctx.strategy.indicatorSlots[static_cast<std::size_t>(slot)];
    std::vector<TextPiece> pieces;
    pieces.push_back(
        {" " + indName(catalogueText(def.indicator)) + " (" + shownParams(def) + ") " + whatDesc2(ctx.strategy, slot),
         kBlack});
    for (int line = 1; line <= 3; ++line)
        if (ctx.computed(slot, line))
            pieces.push_back({fixed2(ctx.at(ctx.g.E, ctx.lineColumn(slot, line))) + " ",
                              legendColour(colours[static_cast<std::size_t>(line - 1)])});
    for (const Hosted& h : hosted) {
        const IndicatorSlot& avg = ctx.strategy.indicatorSlots[static_cast<std::size_t>(h.slot)];
        pieces.push_back({ctx.place[static_cast<std::size_t>(h.slot)].code, kBlack});
        std::string joined = " (" + avg.param1 + "," + avg.param2 + "," + avg.param3 + ") ";
        pieces.push_back({std::string(text::trimView(joined)), legendColour(h.colour)});
    }
    drawPieces(ctx.canvas, ctx.g.xL, sc.top + 1.75, pieces);
}

}  // namespace

Range paneRange(const PaneStyle& style, double largest, double smallest) {
    switch (style.mode) {
        case ScaleMode::Fixed100To0:
            return {100, 0};
        case ScaleMode::Fixed100To100:
            return {100, -100};
        case ScaleMode::Fixed0To100:
            return {0, -100};
        case ScaleMode::Max:
        case ScaleMode::MaxMin:
        case ScaleMode::Max0:
            break;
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
    if (pane < 1 || pane + 1 >= static_cast<int>(ctx.g.paneBottom.size())) return;
    const LineColours colours = {lineRgb(style.lines[0]), lineRgb(style.lines[1]), lineRgb(style.lines[2])};
    const int first = firstDrawnBar(ctx, slot);
    const PaneScale sc = scaleToLines(ctx, slot, pane, style, first);

    ctx.canvas.setFont(8);
    drawScaleLabels(ctx, sc, style);
    drawMiddleLine(ctx, sc, style);
    drawReferenceLevels(ctx, sc, style);
    const std::vector<Hosted> hosted = drawHostedAverages(ctx, slot, first, sc, colours);
    drawOwnLines(LinePainter{ctx, sc, colours, slot, first}, style.histogram);
    drawPaneLegend(ctx, slot, sc, colours, hosted);
    ctx.canvas.setPen({kBlack, 1});
}

void drawIndicatorPanes(ChartContext& ctx) {
    for (int k = 0; k < kSlotCount; ++k) {
        const SlotPlacement& p = ctx.place[static_cast<std::size_t>(k)];
        if (p.pane == 0) continue;
        if (p.indicator && p.indicator->plot == Plot::Pane) drawIndicatorPane(ctx, k, p.pane, p.indicator->pane);
    }
}

}  // namespace tavrix::chart
