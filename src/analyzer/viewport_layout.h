#pragma once
// The analyzer window's geometry in twips: the left panel stacked under the
// toolbar, and the viewport with its scroll bars around the canvas.

namespace tavrix {

struct PanelMetrics {
    int innerWidth = 0, innerHeight = 0;
    int toolbarHeight = 0;
    int hintHeight = 0;
    int driveWidth = 0, driveHeight = 0;
    int patternHeight = 0;
};

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    int bottom() const { return top + height; }
    int right() const { return left + width; }
};

struct PanelLayout {
    Box hint, drive, dir, file, pattern;
    int viewportLeft = 0, viewportTop = 0;
};

// Folder list a third and file list two thirds of the height left by the
// other controls; equal gaps between the five stacked controls.
PanelLayout layoutPanel(const PanelMetrics& m);

struct ScrollInput {
    int innerWidth = 0;
    int viewportLeft = 0, viewportTop = 0;
    int patternBottom = 0;  // the file type list's bottom
    int canvasWidth = 0, canvasHeight = 0;
    int hbarHeight = 0, vbarWidth = 0;
};

struct ScrollBarLayout {
    bool visible = false;
    int min = 0, max = 0;  // max 0; min = viewport size - canvas size
    int smallStep = 0;
    Box box;
};

struct ScrollLayout {
    int viewportWidth = 0, viewportHeight = 0;
    ScrollBarLayout hbar, vbar;
};

// `ArrangeScrollbars`: which bars are needed, the viewport's room and the bars' ranges.
ScrollLayout arrangeScrollbars(const ScrollInput& in);

// The image size dialog's spin steps: 10 twips a step, the opposite way to the
// spin value; a step that would leave the side under 20 twips is not made.
int stepSide(int size, int oldValue, int newValue);

}  // namespace tavrix
