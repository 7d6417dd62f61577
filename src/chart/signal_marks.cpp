/*
 * Maps a signal text to one of four marks and draws that mark as a circle of radius r centred on
 * (x, y). drawMark picks the drawing for the mark and draws nothing for None. Long and short marks
 * are filled circles with a stem of length kStem. Close-long and cover-short marks are outlines
 * with no stem.
 */
#include "chart/signal_marks.h"

namespace tavrix::chart {

Mark markOf(std::string_view signal) {
    // Matching is exact and case-sensitive, so "b", " B" or "" give None.
    if (signal == "B") return Mark::Long;
    if (signal == "S") return Mark::Short;
    if (signal == "XB") return Mark::CloseLong;
    if (signal == "XS") return Mark::CoverShort;
    return Mark::None;
}

void drawLongMark(Canvas& c, double x, double y, double r) {
    c.setPen({kBlue, 1});
    // The stem runs from the centre toward smaller y and is drawn before the filled circle.
    c.line(x, y, x, y - kStem);
    c.ellipse(x - r, y - r, x + r, y + r, true, kBlue);
}

void drawShortMark(Canvas& c, double x, double y, double r) {
    c.setPen({kRed, 1});
    // This is the mirror of the long stem: it runs toward larger y.
    c.line(x, y, x, y + kStem);
    c.ellipse(x - r, y - r, x + r, y + r, true, kRed);
}

void drawCloseLongMark(Canvas& c, double x, double y, double r) {
    c.setPen({kBlue, 1});
    // The fill argument is false, so only the outline is drawn.
    c.ellipse(x - r, y - r, x + r, y + r, false, kBlue);
}

void drawCoverShortMark(Canvas& c, double x, double y, double r) {
    c.setPen({kRed, 1});
    c.ellipse(x - r, y - r, x + r, y + r, false, kRed);
}

void drawMark(Canvas& c, Mark mark, double x, double y, double r) {
    switch (mark) {
        case Mark::Long:
            drawLongMark(c, x, y, r);
            break;
        case Mark::Short:
            drawShortMark(c, x, y, r);
            break;
        case Mark::CloseLong:
            drawCloseLongMark(c, x, y, r);
            break;
        case Mark::CoverShort:
            drawCoverShortMark(c, x, y, r);
            break;
        case Mark::None:
            break;
    }
}

}  // namespace tavrix::chart
