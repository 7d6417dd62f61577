#pragma once
// The signal chart image: frame, price pane with bars and signal marks, overlay
// indicators, volume pane, trend strip and the indicator panes.
#include "chart/chart_layout.h"
#include "platform/canvas.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix {

struct SignalChartResult {
    bool drawn = false;
    int bars = 0;  // the bars shown; becomes the program's current bars value
    chart::ChartLayout layout;
};

// Draws the whole chart onto the canvas (reset to the chart's size, white). Runs
// after computeChartData. Nothing is drawn when the table holds fewer than 30 bars.
// Writes the volume average into TEMP1 and may raise lastShownBar to the bars shown.
SignalChartResult drawSignalChart(Canvas& canvas, QuoteTable& table, const Strategy& strategy,
                                  const chart::ChartRequest& request);

}  // namespace tavrix
