/*
 * Draws the arrow pictures once, at construction, and hands them out by number. For each direction
 * and named colour it asks the given canvas for a new picture. drawArrow paints an up arrow in (u,
 * v) shape coordinates, and Turn maps every point to the wanted direction, so one drawing routine
 * serves all four directions. Each picture goes into the slot that arrowImageNumber gives, minus
 * one, and image() reads that slot back.
 */
#include "analyzer/arrow_images.h"

#include "analyzer/draw_colors.h"

namespace tavrix {

namespace {

constexpr int S = ArrowImages::kSize;

// An up arrow's point (u, v) turned to the direction.
struct Turn {
    ArrowDirection d;
    // Down and Right mirror v through S - 1 - v; Left and Right swap the axes. With S = 21 and mid
    // = 10, the tip (10, 1) turns under Right into x = 21 - 1 - 1 = 19, y = 10, so the tip sits at
    // the right edge.
    void operator()(int u, int v, double& x, double& y) const {
        switch (d) {
            case ArrowDirection::Up:
                x = u, y = v;
                break;
            case ArrowDirection::Down:
                x = u, y = S - 1 - v;
                break;
            case ArrowDirection::Left:
                x = v, y = u;
                break;
            case ArrowDirection::Right:
                x = S - 1 - v, y = u;
                break;
        }
    }
};

// A filled arrow: a triangular head over a shaft, with a dark outline so a white arrow shows.
void drawArrow(Canvas& c, ArrowDirection d, Rgb color) {
    const Turn turn{d};
    const Rgb outline{64, 64, 64};
    const int mid = S / 2;
    // Endpoints are turned first and then offset by half a pixel to aim at pixel centres. The
    // first head row has equal ends (half is 0), so its single pixel is also set directly.
    auto seg = [&](int u1, int v1, int u2, int v2, Rgb col) {
        double x1, y1, x2, y2;
        turn(u1, v1, x1, y1);
        turn(u2, v2, x2, y2);
        c.setPen({col, 1, DashStyle::Solid});
        c.line(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5);
        if (u1 == u2 && v1 == v2) c.setPixel(int(x1), int(y1), col);
    };
    // Head: rows 1..10 widening by one pixel each side per row.
    for (int v = 1; v <= 10; ++v) {
        // At v = 10, half is 9, so the row spans 1..19 (S - 2). That matches the outline's corners
        // at u = 1 and u = S - 2.
        const int half = v - 1;
        seg(mid - half, v, mid + half, v, color);
    }
    // Shaft.
    for (int v = 11; v <= S - 2; ++v) seg(mid - 3, v, mid + 3, v, color);
    // Outline.
    seg(mid, 1, 1, 10, outline);
    seg(mid, 1, S - 2, 10, outline);
    seg(1, 10, mid - 3, 10, outline);
    seg(mid + 3, 10, S - 2, 10, outline);
    seg(mid - 3, 10, mid - 3, S - 2, outline);
    seg(mid + 3, 10, mid + 3, S - 2, outline);
    seg(mid - 3, S - 2, mid + 3, S - 2, outline);
}

}  // namespace

ArrowImages::ArrowImages(const Canvas& like) {
    for (int dir = 0; dir < 4; ++dir)
        for (const NamedColor& color : kNamedColors) {
            std::shared_ptr<Canvas> picture = like.newPicture(S, S);
            // When no picture can be made, its slot stays null, and image() then returns nullptr
            // for that number.
            if (!picture) continue;
            drawArrow(*picture, static_cast<ArrowDirection>(dir), toRgb(color.value));
            // For example, Left (2) with colour number 3 gives image number 3 + 16 = 19, stored in
            // slot 18.
            images_[std::size_t(arrowImageNumber(static_cast<ArrowDirection>(dir), color.number) - 1)] = picture;
        }
}

std::shared_ptr<const Canvas> ArrowImages::image(int number) const {
    // A number inside 1..32 can still yield nullptr if its picture could not be made.
    if (number < 1 || number > 32) return nullptr;
    return images_[std::size_t(number - 1)];
}

}  // namespace tavrix
