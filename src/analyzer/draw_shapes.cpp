// Rectangle, ellipse and Fibonacci grid.
#include <algorithm>
#include <cmath>

#include "analyzer/draw_kinds.h"

namespace tavrix {

draw_Rectangle::draw_Rectangle() { mObjType = kKindRectangle; }
draw_Ellipse::draw_Ellipse() { mObjType = kKindEllipse; }
draw_Fibo::draw_Fibo() { mObjType = kKindFibo; }

// A fill style of 0 means filled with the fill colour; any other style leaves only the outline.
void draw_Rectangle::Draw() {
    applyDrawingState();
    picCanvas->box(px(m_X1), px(m_Y1), px(m_X2), px(m_Y2), FillStyle == 0, toRgb(FillColor));
}

// The two corners may come in any order: min and max give the ellipse its top-left and
// bottom-right.
void drawEllipseInBox(Canvas& canvas, float x1, float y1, float x2, float y2, bool filled, Rgb fill) {
    const float w = std::fabs(x1 - x2);
    const float h = std::fabs(y1 - y2);
    // A box narrower or shorter than one pixel draws nothing.
    if (w < kTwipsPerPixel || h < kTwipsPerPixel) return;
    canvas.ellipse(px(std::min(x1, x2)), px(std::min(y1, y2)), px(std::max(x1, x2)), px(std::max(y1, y2)), filled,
                   fill);
}

void draw_Ellipse::Draw() {
    applyDrawingState();
    drawEllipseInBox(*picCanvas, m_X1, m_Y1, m_X2, m_Y2, FillStyle == 0, toRgb(FillColor));
}

// Each level lies its fraction of the way from the bottom edge toward the top edge. For example,
// with y1 = 1000, y2 = 3000 and a fraction of 0.5, the level is at 3000 + 0.5 × (1000 − 3000) =
// 2000 twips. Levels follow the order of kFiboLevels, which the labels below rely on.
std::vector<float> fiboLevelYs(float y1, float y2) {
    const float top = std::min(y1, y2);
    const float bottom = std::max(y1, y2);
    std::vector<float> ys;
    for (const FiboLevel& level : kFiboLevels) ys.push_back(bottom + level.fraction * (top - bottom));
    return ys;
}

void drawFibonacci(Canvas& canvas, float x1, float y1, float x2, float y2, bool labels, Rgb color) {
    const std::vector<float> ys = fiboLevelYs(y1, y2);
    for (const float y : ys) canvas.line(px(x1), px(y), px(x2), px(y));
    if (!labels) return;
    // Each label on a white ground at the grid's right end, so candles or
    // bars under it do not make it unreadable.
    const Rgb ground{255, 255, 255};
    // The pen takes the white ground colour, so the label box has no visible border.
    canvas.setPen({ground, 1, DashStyle::Solid});
    const double right = px(std::max(x1, x2));
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const std::string label = kFiboLevels[i].label;
        const double w = canvas.textWidth(label);
        const double h = canvas.textHeight(label);
        const double top = px(ys[i]) - h;
        // The box reaches two pixels left of the text and stops one pixel above the level line, so
        // the line itself stays visible.
        canvas.box(right - w - 2, top, right, px(ys[i]) - 1, true, ground);
        canvas.text(right - w, top, label, color);
    }
}

void draw_Fibo::Draw() {
    applyDrawingState();
    // A selected grid is drawn in the selection colour, otherwise in the foreground colour.
    drawFibonacci(*picCanvas, m_X1, m_Y1, m_X2, m_Y2, true, toRgb(Selected ? kSelectionColor : ForeColor));
}

}  // namespace tavrix
