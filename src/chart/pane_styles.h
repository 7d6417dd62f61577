#pragma once
// The colours of indicator pane lines (the styles themselves are rows of the
// indicator table), and how grey lines are drawn and written.
#include "platform/canvas.h"
#include "quotes/indicator_table.h"

namespace tavrix::chart {

inline constexpr Rgb kPaneRed{255, 0, 0};
inline constexpr Rgb kPaneBlue{0, 0, 255};
inline constexpr Rgb kPaneBlack{0, 0, 0};
inline constexpr Rgb kPaneGrey{153, 153, 153};
inline constexpr Rgb kPaneGreen{0, 102, 51};

Rgb lineRgb(LineColour colour);

// Grey lines are drawn 2 px wide; in legends they are written in black.
inline bool isPaneGrey(Rgb c) { return c == kPaneGrey; }
inline Rgb legendColour(Rgb c) { return isPaneGrey(c) ? kPaneBlack : c; }

}  // namespace tavrix::chart
