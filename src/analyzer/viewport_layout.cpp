/*
 * Geometry for the analyzer window in twips. layoutPanel stacks the hint, drive list, folder list,
 * file list and pattern list under the toolbar and places the viewport to their right.
 * arrangeScrollbars decides which scroll bars the canvas needs in the room from there down to the
 * pattern list's bottom, and stepSide sizes the image dialog's steps.
 */
#include "analyzer/viewport_layout.h"

#include <cmath>

namespace tavrix {

PanelLayout layoutPanel(const PanelMetrics& m) {
    PanelLayout p;
    // The room left for the two lists: with h = 3001 the folder list gets 1000 and the file list
    // 2000, because integer division can drop a twip.
    const int h = m.innerHeight - m.toolbarHeight - m.hintHeight - m.driveHeight - m.patternHeight;
    const int dirHeight = h / 3;
    const int fileHeight = 2 * h / 3;
    const int used = m.hintHeight + m.driveHeight + dirHeight + fileHeight + m.patternHeight;
    // The height left over, less 20, is split among the five gaps and rounded to the nearest twip;
    // in a short window it comes out negative.
    const int gap = int(std::nearbyint(double(m.innerHeight - m.toolbarHeight - used - 20) / 5.0));
    p.hint = {10, m.toolbarHeight, m.innerWidth - 20, m.hintHeight};
    p.drive = {0, p.hint.bottom() + gap, m.driveWidth, m.driveHeight};
    p.dir = {0, p.drive.bottom() + gap, m.driveWidth, dirHeight};
    p.file = {0, p.dir.bottom() + gap, m.driveWidth, fileHeight};
    p.pattern = {0, p.file.bottom() + gap, m.driveWidth, m.patternHeight};
    p.viewportLeft = m.driveWidth + 20;
    // The viewport starts level with the drive list, below the hint.
    p.viewportTop = p.drive.top;
    return p;
}

ScrollLayout arrangeScrollbars(const ScrollInput& in) {
    ScrollLayout out;
    int width = in.innerWidth - in.viewportLeft;
    int height = in.patternBottom - in.viewportTop;
    // A horizontal bar costs height, which may call for a vertical bar, and that bar's width can
    // make the canvas too wide after all. So the horizontal check is made once more: with room
    // 1000x800, a canvas of 950x850 and bars of 200, the vertical bar is needed, the width drops
    // to 800, and then the horizontal bar is needed too, leaving a height of 600.
    bool needH = in.canvasWidth > width;
    if (needH) height -= in.hbarHeight;
    const bool needV = in.canvasHeight > height;
    if (needV) {
        width -= in.vbarWidth;
        if (!needH && in.canvasWidth > width) {
            needH = true;
            height -= in.hbarHeight;
        }
    }
    out.viewportWidth = width;
    out.viewportHeight = height;
    // Bar values run from room minus canvas up to 0, the canvas offset: a width of 800 and a
    // canvas of 950 give a range of -150 to 0, with a small step of 266.
    if (needH) {
        out.hbar = {true,
                    width - in.canvasWidth,
                    0,
                    width / 3,
                    {in.viewportLeft, in.viewportTop + height, width, in.hbarHeight}};
    }
    if (needV) {
        out.vbar = {true,
                    height - in.canvasHeight,
                    0,
                    height / 3,
                    {in.viewportLeft + width, in.viewportTop, in.vbarWidth, height}};
    }
    return out;
}

int stepSide(int size, int oldValue, int newValue) {
    const int next = size - 10 * (newValue - oldValue);
    return next < 20 ? size : next;
}

}  // namespace tavrix
