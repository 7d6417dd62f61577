#pragma once
// How each pane code is drawn: scale mode, reference levels, middle-line label
// and the colours of its three lines.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "platform/canvas.h"

namespace tavrix::chart {

enum class ScaleMode {
    Fixed100To0,    // "100-0": 0..100
    Fixed100To100,  // "100-100": -100..100
    Fixed0To100,    // "0-100": -100..0
    Max,            // "Max": symmetric around 0
    MaxMin,         // "MaxMin": highest and lowest value
    Max0,           // "Max-0": highest value down to 0 at least
};

inline constexpr Rgb kPaneRed{255, 0, 0};
inline constexpr Rgb kPaneBlue{0, 0, 255};
inline constexpr Rgb kPaneBlack{0, 0, 0};
inline constexpr Rgb kPaneGrey{153, 153, 153};
inline constexpr Rgb kPaneGreen{0, 102, 51};

// How line 1 (or line 3 of MACD) is drawn when it is not a plain line.
enum class Histogram {
    None,
    MacdLine3,     // line 3 as boxes from the middle, in line 3's colour
    RocLine1,      // line 1 as two red boxes per bar
    CmfLine1,      // line 1 as two boxes per bar, green above 0, else red
    BopLine1,      // line 1 as two narrow boxes, green when the close rose, else red
};

struct PaneStyle {
    std::string_view code;
    ScaleMode mode;
    std::optional<double> lower, upper;
    std::string_view middleLabel;
    // Line colours; for a histogram line the colour its legend value is written in.
    std::array<Rgb, 3> lines;
    Histogram histogram = Histogram::None;
};

std::span<const PaneStyle> paneStyles();
// The style of a pane code; nullptr for overlay and unknown codes.
const PaneStyle* findPaneStyle(std::string_view code);
std::string_view scaleModeName(ScaleMode mode);

// Grey lines are drawn 2 px wide; in legends they are written in black.
inline bool isPaneGrey(Rgb c) { return c == kPaneGrey; }
inline Rgb legendColour(Rgb c) { return isPaneGrey(c) ? kPaneBlack : c; }

}  // namespace tavrix::chart
