#pragma once
// Colours of the drawing objects: 32-bit values 0x00BBGGRR, the eight named
// colours of the attribute menu and the arrow images, and the selection colour.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"

namespace tavrix {

using ColorValue = std::int32_t;

struct NamedColor {
    int number;  // 1..8, the order of the arrow images
    std::string_view name;
    ColorValue value;
};

inline constexpr std::array<NamedColor, 8> kNamedColors{{
    {1, "Black", 0},
    {2, "White", 16777215},
    {3, "Red", 255},
    {4, "Green", 65280},
    {5, "Blue", 16711680},
    {6, "Yellow", 65535},
    {7, "Magenta", 16711935},
    {8, "Cyan", 16776960},
}};

inline constexpr ColorValue kBlack = 0;
inline constexpr ColorValue kBlue = 16711680;
inline constexpr ColorValue kCyan = 16776960;
inline constexpr ColorValue kSelectionColor = 255;  // red
inline constexpr int kBlueColorNumber = 5;

// The colour number of a value; 0 when it is none of the eight.
int colorNumber(ColorValue value);

// 0x00BBGGRR as a canvas colour.
constexpr Rgb toRgb(ColorValue v) {
    return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
            static_cast<std::uint8_t>((v >> 16) & 0xFF)};
}

}  // namespace tavrix
