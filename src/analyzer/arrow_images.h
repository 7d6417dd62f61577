#pragma once
// The 32 arrow images, drawn at start-up: 1-8 point up, 9-16 down, 17-24 left,
// 25-32 right; within each group the colour order of the named colours.
#include <array>
#include <memory>

#include "platform/canvas.h"

namespace tavrix {

enum class ArrowDirection { Up = 0, Down = 1, Left = 2, Right = 3 };

class ArrowImages {
public:
    static constexpr int kSize = 21;  // pixels, square

    // Draws the images on new pictures made by `like`.
    explicit ArrowImages(const Canvas& like);
    // Image number 1..32; nullptr outside.
    std::shared_ptr<const Canvas> image(int number) const;

private:
    std::array<std::shared_ptr<const Canvas>, 32> images_{};
};

// The image number of a direction and a colour number (1..8).
inline int arrowImageNumber(ArrowDirection d, int colorNumber) { return colorNumber + 8 * static_cast<int>(d); }

}  // namespace tavrix
