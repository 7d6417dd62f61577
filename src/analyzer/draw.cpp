/*
 * Implements the behaviour the drawing objects share: inclusive hit testing of a stored box,
 * corner normalising, setting pen and font on the object's canvas, finding which edge or corner a
 * point grabs, copying attributes, and building an object from its kind code.
 */
#include "analyzer/draw.h"

#include <algorithm>
#include <cmath>

#include "analyzer/draw_kinds.h"

namespace tavrix {

namespace {

// At 15 twips to a pixel this is 4 pixels.
constexpr float kEdgeReach = 60;  // twips from an edge that grab it

// Style 1 is dash and 2 is dot; 0 and any other value paint solid.
DashStyle dashOf(std::int32_t drawStyle) {
    switch (drawStyle) {
        case 1:
            return DashStyle::Dash;
        case 2:
            return DashStyle::Dot;
        default:
            return DashStyle::Solid;
    }
}

}  // namespace

float segmentDistance(float px, float py, float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    auto dist = [&](float ax, float ay) { return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay)); };
    // A zero-length segment would divide by zero below, so it is measured as a point.
    if (dx == 0 && dy == 0) return dist(x1, y1);
    // t is the projection of the point onto the segment, clamped to its ends; for point (5,5) and
    // segment (0,0)-(10,0), t is 0.5 and the distance is 5.
    const float t = ((px - x1) * dx + (py - y1) * dy) / (dx * dx + dy * dy);
    if (t < 0) return dist(x1, y1);
    if (t > 1) return dist(x2, y2);
    return dist(x1 + t * dx, y1 + t * dy);
}

// Edges count as inside; this needs m_X1 <= m_X2 and m_Y1 <= m_Y2, which SetCoordinates keeps.
bool DrawObject::IsAt(float x, float y) const { return m_X1 <= x && x <= m_X2 && m_Y1 <= y && y <= m_Y2; }

// Corners may come in any order: (100,50,20,80) stores x 20..100 and y 50..80.
void DrawObject::SetCoordinates(float a, float b, float c, float d) {
    m_X1 = std::min(a, c);
    m_X2 = std::max(a, c);
    m_Y1 = std::min(b, d);
    m_Y2 = std::max(b, d);
}

void DrawObject::applyDrawingState() const {
    Canvas& c = *picCanvas;
    // A selected object paints in the selection colour instead of its own.
    c.setPen({toRgb(Selected ? kSelectionColor : ForeColor), double(DrawWidth), dashOf(DrawStyle)});
    c.setFont(FontSize, Fontbold != 0);
    c.setItalic(FontItalic != 0);
}

std::string DrawObject::boxDragMode(float x, float y, bool edges) const {
    // Only points inside the box grab anything, so edge reach counts inward only.
    if (!IsAt(x, y)) return "";
    std::string mode = "OBJ";
    const bool left = segmentDistance(x, y, m_X1, m_Y1, m_X1, m_Y2) < kEdgeReach;
    const bool right = segmentDistance(x, y, m_X2, m_Y1, m_X2, m_Y2) < kEdgeReach;
    const bool bottom = segmentDistance(x, y, m_X1, m_Y2, m_X2, m_Y2) < kEdgeReach;
    const bool top = segmentDistance(x, y, m_X1, m_Y1, m_X2, m_Y1) < kEdgeReach;
    if (edges) {
        if (left) mode = "L";
        if (right) mode = "R";
        if (bottom) mode = "D";
        if (top) mode = "U";
    }
    // Corners are tested last so they win over single edges, and they apply even when edges is
    // false.
    if (left && bottom) mode = "LD";
    if (left && top) mode = "LU";
    if (right && bottom) mode = "RD";
    if (right && top) mode = "RU";
    return mode;
}

void copyAttributes(const DrawObject& from, DrawObject& to) {
    to.DrawWidth = from.DrawWidth;
    to.ForeColor = from.ForeColor;
    to.FillColor = from.FillColor;
    to.FillStyle = from.FillStyle;
    to.DrawStyle = from.DrawStyle;
    to.PrintText = from.PrintText;
    to.Fontbold = from.Fontbold;
    to.FontItalic = from.FontItalic;
    to.FontSize = from.FontSize;
}

std::unique_ptr<DrawObject> makeDrawObject(int kind, std::shared_ptr<const Canvas> picture) {
    switch (kind) {
        case kKindText:
            return std::make_unique<draw_Text>();
        case kKindLine:
            return std::make_unique<draw_Line>();
        case kKindRectangle:
            return std::make_unique<draw_Rectangle>();
        case kKindEllipse:
            return std::make_unique<draw_Ellipse>();
        case kKindFibo:
            return std::make_unique<draw_Fibo>();
        // Any kind not listed, the copy-region tool included, yields a picture; only arrow kinds
        // store their code here.
        default: {
            auto p = std::make_unique<Draw_Picture>(std::move(picture));
            if (isArrowKind(kind)) p->mObjType = kind;
            return p;
        }
    }
}

}  // namespace tavrix
