#pragma once
// The four signal marks, each centred on a point: long ("B"), short ("S"),
// close-long ("XB") and cover-short ("XS").
#include <string_view>

#include "platform/canvas.h"

namespace tavrix::chart {

inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};

// What a chart and its report say of prices the server generated.
inline constexpr const char* kSamplePricesMark = "SAMPLE PRICES - generated, not market data";
// ... and of prices scaled to the source's adjusted close.
inline constexpr const char* kAdjustedPricesMark = "adjusted for splits and dividends";
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGrey{200, 200, 200};
inline constexpr Rgb kWhite{255, 255, 255};

// Length of the stems of the long and short marks (1.5 text units).
inline constexpr double kStem = 10.5;

enum class Mark { None, Long, Short, CloseLong, CoverShort };

// The mark of a SIGNAL text ("B", "S", "XB", "XS"); None otherwise.
Mark markOf(std::string_view signal);

// Filled blue circle with a stem up.
void drawLongMark(Canvas& c, double x, double y, double r);
// Filled red circle with a stem down.
void drawShortMark(Canvas& c, double x, double y, double r);
// Blue circle outline.
void drawCloseLongMark(Canvas& c, double x, double y, double r);
// Red circle outline.
void drawCoverShortMark(Canvas& c, double x, double y, double r);
void drawMark(Canvas& c, Mark mark, double x, double y, double r);

}  // namespace tavrix::chart
