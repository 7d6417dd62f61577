#include "analyzer/draw_colors.h"

namespace tavrix {

// First match among the eight wins; unnamed values give 0.
int colorNumber(ColorValue value) {
    for (const NamedColor& c : kNamedColors)
        if (c.value == value) return c.number;
    return 0;
}

}  // namespace tavrix
