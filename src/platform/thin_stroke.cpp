#include "platform/thin_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace tavrix::raster {

namespace {

// Coordinates in 1/64 pixel, cut toward zero; steps in 1/65536 pixel.
int to26Dot6(double v) { return static_cast<int>(v * 64.); }
std::int64_t fixedDivide(int x, int y) { return static_cast<std::int64_t>(x) * (1 << 16) / y; }

// The painter's rounding of a point (half away from zero); INT_MIN, which lies off
// every picture, for what no int holds.
int roundHalfAway(double d) {
    const double r = d + std::copysign(0.5, d);
    return r > INT_MIN && r < INT_MAX ? static_cast<int>(r) : INT_MIN;
}

// The painter's test for "the same point": equal to about 12 digits.
bool nearlyEqual(double a, double b) {
    if (a == 0 || b == 0) return std::fabs(a - b) <= 0.000000000001;
    return std::fabs(a - b) * 1000000000000. <= std::min(std::fabs(a), std::fabs(b));
}

constexpr int kCapBegin = 1, kCapEnd = 2;

int swapCaps(int caps) { return ((caps & kCapBegin) << 1) | ((caps & kCapEnd) >> 1); }

}  // namespace

ThinStroke::ThinStroke(PixelRows rows, std::uint32_t colour) : rows_(rows), colour_(colour) {
    // Lines are cut one pixel outside the picture (a pixel more past its right and bottom edges).
    xmin_ = -1;
    xmax_ = (rows.width - 1) + 2;
    ymin_ = -1;
    ymax_ = (rows.height - 1) + 2;
}

bool ThinStroke::clip(double& x1, double& y1, double& x2, double& y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return true;
    // One axis (a) brought within lo..hi, the other (b) moved along the line; x first, then y.
    auto cut = [this](double& a1, double& b1, double& a2, double& b2, double lo, double hi) {
        if (a1 < lo) {
            if (a2 <= lo) return true;
            b1 += (b2 - b1) / (a2 - a1) * (lo - a1);
            a1 = lo;
        } else if (a1 > hi) {
            if (a2 >= hi) return true;
            b1 += (b2 - b1) / (a2 - a1) * (hi - a1);
            a1 = hi;
        }
        if (a2 < lo) {
            lastPixel_.x = INT_MIN;
            b2 += (b2 - b1) / (a2 - a1) * (lo - a2);
            a2 = lo;
        } else if (a2 > hi) {
            lastPixel_.x = INT_MIN;
            b2 += (b2 - b1) / (a2 - a1) * (hi - a2);
            a2 = hi;
        }
        return false;
    };
    if (cut(x1, y1, x2, y2, xmin_, xmax_) || cut(y1, x1, y2, x2, ymin_, ymax_)) {
        lastPixel_.x = INT_MIN;
        return true;
    }
    return false;
}

void ThinStroke::line(double x1, double y1, double x2, double y2) {
    if (nearlyEqual(x1, x2) && nearlyEqual(y1, y2)) {
        plot(roundHalfAway(x1), roundHalfAway(y1));
        return;
    }
    lastPixel_ = Point{};
    segment(x1, y1, x2, y2);
}

void ThinStroke::boxOutline(double x, double y, double w, double h) {
    const double left = x, right = x + w, top = y, bottom = y + h;
    const double corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    lastPixel_ = Point{};
    // The outline is closed: the corner where its last side ends is known before the first is drawn.
    if (!std::isnan(left) && top == bottom) closingSide(right, bottom, left, top);
    else closingSide(left, bottom, left, top);
    double px = left, py = top;
    for (int i = 1; i < 4; ++i) {
        const bool drew = segment(px, py, corners[i][0], corners[i][1]);
        // A side that drew nothing leaves the next one starting where it started,
        // except after the first side and before the last.
        if (drew || i == 1 || i == 3) {
            px = corners[i][0];
            py = corners[i][1];
        }
    }
    segment(px, py, left, top);
}

void ThinStroke::closingSide(double rx1, double ry1, double rx2, double ry2) {
    lastPixel_ = Point{};
    if (clip(rx1, ry1, rx2, ry2)) return;
    const int x1 = to26Dot6(rx1), y1 = to26Dot6(ry1), x2 = to26Dot6(rx2), y2 = to26Dot6(ry2);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool steep = dx < dy;
    if (!steep && !dx) return;
    // The same stepping as a segment's (major axis a, minor b), without drawing.
    int a1 = steep ? y1 : x1, a2 = steep ? y2 : x2;
    int b1 = steep ? x1 : y1, b2 = steep ? x2 : y2;
    const bool swapped = a1 > a2;
    if (swapped) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const std::int64_t inc = fixedDivide(b2 - b1, a2 - a1);
    std::int64_t b = static_cast<std::int64_t>(b1) * (1 << 10);
    const int a = (a1 + 32) >> 6, as = (a2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    if (a == as) return;
    b += ((a * (1 << 6)) + round - a1) * inc >> 6;
    lastPixel_ = swapped ? pointOf(steep, a, static_cast<int>(b >> 16))
                         : pointOf(steep, as - 1, static_cast<int>((b + (as - a - 1) * inc) >> 16));
    lastDir_ = steep ? (swapped ? BottomToTop : TopToBottom) : (swapped ? RightToLeft : LeftToRight);
    lastAxisAligned_ = std::abs(inc) < (1 << 14);
}

bool ThinStroke::segment(double rx1, double ry1, double rx2, double ry2) {
    bool drew = std::fabs(rx2 - rx1) + std::fabs(ry2 - ry1) >= 1.0;
    if (clip(rx1, ry1, rx2, ry2)) return true;
    const int x1 = to26Dot6(rx1), y1 = to26Dot6(ry1), x2 = to26Dot6(rx2), y2 = to26Dot6(ry2);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const bool steep = dx < dy;
    if (!steep && !dx) return true;

    // Stepping along the major axis (y for a steep line, x otherwise), one pixel a step,
    // with the minor coordinate in 1/65536 pixel.
    int a1 = steep ? y1 : x1, a2 = steep ? y2 : x2;
    int b1 = steep ? x1 : y1, b2 = steep ? x2 : y2;
    const int forward = steep ? TopToBottom : LeftToRight, backward = steep ? BottomToTop : RightToLeft;
    const int mask = steep ? kVerticalMask : kHorizontalMask;

    int caps = 0;
    int dir = forward;
    bool swapped = false;
    if (a1 > a2) {
        swapped = true;
        std::swap(a1, a2);
        std::swap(b1, b2);
        caps = swapCaps(caps);
        dir = backward;
    }
    const std::int64_t inc = fixedDivide(b2 - b1, a2 - a1);
    std::int64_t b = static_cast<std::int64_t>(b1) * (1 << 10);
    // A line that turns back against the previous one is lengthened by half a pixel at that end.
    if ((lastDir_ ^ mask) == dir) caps |= swapped ? kCapEnd : kCapBegin;
    if (caps & kCapBegin) {
        a1 -= 32;
        b -= inc >> 1;
    }
    if (caps & kCapEnd) a2 += 32;
    int a = (a1 + 32) >> 6;
    int as = (a2 + 32) >> 6;
    const int round = inc > 0 ? 32 : 0;
    const int lastMajor = steep ? lastPixel_.y : lastPixel_.x;
    if ((caps & kCapBegin) && lastMajor == a + 1) a++;

    Point last = lastPixel_;
    if (a != as) {
        b += ((a * (1 << 6)) + round - a1) * inc >> 6;
        Point first = pointOf(steep, a, static_cast<int>(b >> 16));
        last = pointOf(steep, as - 1, static_cast<int>((b + (as - a - 1) * inc) >> 16));
        if (swapped) std::swap(first, last);

        const bool axisAligned = std::abs(inc) < (1 << 14);
        if (lastPixel_.x > INT_MIN) {
            const int offX = std::abs(lastPixel_.x - first.x), offY = std::abs(lastPixel_.y - first.y);
            if (first.x == lastPixel_.x && first.y == lastPixel_.y) {
                // The previous segment drew this pixel already.
                if (swapped) {
                    --as;
                } else {
                    ++a;
                    b += inc;
                }
            } else if (lastDir_ != dir &&
                       ((axisAligned && lastAxisAligned_ && lastPixel_.x != first.x && lastPixel_.y != first.y) ||
                        offX > 1 || offY > 1)) {
                // A pixel would be missing at the turn: one more.
                if (swapped) {
                    ++as;
                } else {
                    --a;
                    b -= inc;
                }
            } else if (lastDir_ == dir && offX <= 1 && offY > 1) {
                b += inc >> 1;
                const int lastMinor = static_cast<int>((swapped ? b : b + (as - a - 1) * inc) >> 16);
                (steep ? last.x : last.y) = lastMinor;
            }
        }
        lastDir_ = dir;
        lastAxisAligned_ = axisAligned;
        do {
            const int minor = static_cast<int>(b >> 16);
            if (steep) plot(minor, a);
            else plot(a, minor);
            b += inc;
        } while (++a < as);
        drew = true;
    }
    lastPixel_ = last;
    return drew;
}

}  // namespace tavrix::raster
