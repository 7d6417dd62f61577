#pragma once
// Everything one drawing of the signal chart works with, shared by its steps.
#include <array>

#include "chart/chart_layout.h"
#include "chart/indicator_placement.h"
#include "platform/canvas.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::chart {

struct ChartContext {
    Canvas& canvas;
    QuoteTable& table;
    const Strategy& strategy;
    const ChartRequest& request;
    ChartLayout g;
    std::array<SlotPlacement, kSlotCount> place;
    double headerRight = 0;  // right end of the quote header text

    bool intraday() const { return request.frequency >= 0 && request.frequency < kDailyFrequency; }
    float at(int row, int column) const { return cellOr0(table, row, column); }
    const ColumnMap& cols() const { return table.columns(); }
    // Output column of slot k (0..7), line 1..3.
    int lineColumn(int slot, int line) const { return table.slotColumn(slot, line); }
    // A line is drawn when the indicator engine marked it.
    bool computed(int slot, int line) const { return table.isMarked(lineColumn(slot, line)); }
};

// Steps of drawSignalChart, in drawing order.
void drawFrame(ChartContext& ctx);
void drawLegendRow(ChartContext& ctx);
void drawPriceGrid(ChartContext& ctx);
void drawDateAxis(ChartContext& ctx);
void drawTitle(ChartContext& ctx);
void drawQuoteHeader(ChartContext& ctx);
void drawTimeStamp(ChartContext& ctx);
void drawSideBorders(ChartContext& ctx);
void drawPriceBars(ChartContext& ctx);
void drawPriceOverlays(ChartContext& ctx);
void drawOverlayLegends(ChartContext& ctx);
void drawVolumePane(ChartContext& ctx);
void drawTrendStrip(ChartContext& ctx);
void drawIndicatorPanes(ChartContext& ctx);

// Draws pieces of text one after another from x; returns the x after the last one.
struct TextPiece {
    std::string text;
    Rgb colour;
};
double drawPieces(Canvas& c, double x, double y, const std::vector<TextPiece>& pieces);

}  // namespace tavrix::chart
