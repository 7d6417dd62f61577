#pragma once
// One-pixel lines and box outlines without antialiasing, written straight into
// 32-bit pixel rows. The pixels are those of the Qt raster engine's thin-pen
// stroker for a solid opaque pen (the chart's lines and candle outlines): its
// 26.6 fixed-point coordinates, its stepping along the longer axis, its cut at
// a pixel outside the picture, and its rules against missing or doubled pixels
// where the sides of a box meet. Going through the painter costs more per line
// than the few pixels of a chart line.
#include <climits>
#include <cstddef>
#include <cstdint>

namespace tavrix::raster {

struct PixelRows {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // pixels from one row to the next
};

// The state of one drawing call: a line, or a box outline. A new one for every
// call, as the painter makes one for every call.
class ThinStroke {
public:
    ThinStroke(PixelRows rows, std::uint32_t colour);

    // A line from (x1, y1) to (x2, y2); a point when both ends are (nearly) the same.
    void line(double x1, double y1, double x2, double y2);
    // The outline of the box with corner (x, y), width w and height h.
    void boxOutline(double x, double y, double w, double h);

private:
    enum Direction { NoDirection = 0, TopToBottom = 1, BottomToTop = 2, LeftToRight = 4, RightToLeft = 8 };
    static constexpr int kVerticalMask = 3, kHorizontalMask = 12;
    struct Point {
        int x = INT_MIN;
        int y = INT_MIN;
    };
    // A pixel given along a line's major axis (y for a steep line) and its minor one.
    static Point pointOf(bool steep, int major, int minor) { return steep ? Point{minor, major} : Point{major, minor}; }

    void plot(int x, int y) {
        if (x >= 0 && x < rows_.width && y >= 0 && y < rows_.height) rows_.pixels[y * rows_.stride + x] = colour_;
    }
    // Cuts a line to one pixel around the picture; true when nothing of it is left.
    bool clip(double& x1, double& y1, double& x2, double& y2);
    // One segment; true when it drew or was cut away (a box's next side then starts at its end).
    bool segment(double rx1, double ry1, double rx2, double ry2);
    // The last pixel and direction of a closed outline's last side, so that its first side
    // neither doubles nor drops the corner pixel.
    void closingSide(double rx1, double ry1, double rx2, double ry2);

    PixelRows rows_;
    std::uint32_t colour_;
    double xmin_, xmax_, ymin_, ymax_;
    int lastDir_ = NoDirection;
    Point lastPixel_;
    bool lastAxisAligned_ = false;
};

}  // namespace tavrix::raster
