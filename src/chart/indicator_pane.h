#pragma once
// One indicator in a pane of its own: scale, reference levels, middle line,
// averages computed on its lines, its own lines or histogram, and its legend.
#include <string_view>

#include "chart/chart_layout.h"
#include "chart/pane_styles.h"
#include "quotes/indicator_table.h"

namespace tavrix::chart {

struct ChartContext;

// The scale range of a pane from the largest and smallest value of its lines
// (for "Max": largest = the largest absolute value, smallest ignored). Fixed
// modes give their fixed range; the "Max" modes turn 0 ends into 1 / -1 and round
// outwards, then widen to the style's span (a CMF pane spans at least -0.3..0.3).
Range paneRange(const PaneStyle& style, double largest, double smallest);

// Draws the slot's pane n (between paneBottom[n] and paneBottom[n + 1]).
void drawIndicatorPane(ChartContext& ctx, int slot, int pane, const PaneStyle& style);

}  // namespace tavrix::chart
