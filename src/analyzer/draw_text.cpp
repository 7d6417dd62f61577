/*
 * Draws a text box. First comes a box outlined in the fill colour, and filled with it when
 * FillStyle is 0. The text is then wrapped to the box width and drawn line by line in the
 * foreground colour, or in the selection colour when selected.
 */
#include <cmath>

#include "analyzer/draw_kinds.h"

namespace tavrix {

draw_Text::draw_Text() {
    mObjType = kKindText;
    DrawWidth = 1;
    FillColor = kCyan;
    FillStyle = 0;
    PrintText = "Use Right Mouse Menu to Enter Text";
}

// The box in the fill colour, then the wrapped text line by line in the pen colour.
void draw_Text::Draw() {
    applyDrawingState();
    Canvas& c = *picCanvas;
    const Rgb textColor = toRgb(Selected ? kSelectionColor : ForeColor);
    c.setPen({toRgb(FillColor), double(DrawWidth),
              DrawStyle == 1   ? DashStyle::Dash
              : DrawStyle == 2 ? DashStyle::Dot
                               : DashStyle::Solid});
    c.box(px(m_X1), px(m_Y1), px(m_X2), px(m_Y2), FillStyle == 0, toRgb(FillColor));
    // All measures are turned into twips. The wrap width is the box width minus one blank, and
    // lines start half a blank in, leaving half a blank of margin on each side.
    const float blank = float(c.textWidth(" ")) * kTwipsPerPixel;
    const float lineHeight = float(c.textHeight("Ag")) * kTwipsPerPixel;
    const auto measure = [&c](const std::string& s) { return float(c.textWidth(s)) * kTwipsPerPixel; };
    const std::vector<std::string> lines = wrapText(PrintText, std::fabs(m_X1 - m_X2) - blank, measure);
    // Empty wrapped lines are skipped but still take up a line's height.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty()) c.text(px(m_X1 + blank / 2), px(m_Y1 + float(i) * lineHeight), lines[i], textColor);
}

}  // namespace tavrix
