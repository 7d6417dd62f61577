#include <algorithm>

#include "analyzer/draw_kinds.h"

namespace tavrix {

draw_Line::draw_Line() { mObjType = kKindLine; }

void draw_Line::Draw() {
    applyDrawingState();
    picCanvas->line(px(m_X1), px(m_Y1), px(m_X2), px(m_Y2));
}

bool draw_Line::IsAt(float x, float y) const { return segmentDistance(x, y, m_X1, m_Y1, m_X2, m_Y2) < 30; }

// Only the corners of the box the end points span: near the start "LU", near the end "RD".
std::string draw_Line::GetDragMode(float x, float y) const {
    if (!IsAt(x, y)) return "";
    constexpr float reach = 60;
    const bool left = segmentDistance(x, y, m_X1, m_Y1, m_X1, m_Y2) < reach;
    const bool right = segmentDistance(x, y, m_X2, m_Y1, m_X2, m_Y2) < reach;
    const bool bottom = segmentDistance(x, y, m_X1, m_Y2, m_X2, m_Y2) < reach;
    const bool top = segmentDistance(x, y, m_X1, m_Y1, m_X2, m_Y1) < reach;
    std::string mode = "OBJ";
    if (left && bottom) mode = "LD";
    if (left && top) mode = "LU";
    if (right && bottom) mode = "RD";
    if (right && top) mode = "RU";
    return mode;
}

}  // namespace tavrix
