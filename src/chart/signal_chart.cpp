/*
 * Draws the whole chart if the table holds at least kMinimumBars bars; otherwise it returns drawn
 * = false and leaves the canvas untouched. One ChartContext carries the layout and the slot
 * placement through the draw steps, which run in a fixed order.
 */
#include "chart/signal_chart.h"

#include "chart/chart_context.h"

namespace tavrix {

SignalChartResult drawSignalChart(Canvas& canvas, QuoteTable& table, const Strategy& strategy,
                                  const chart::ChartRequest& request) {
    using namespace chart;
    SignalChartResult result;
    if (table.barCount < kMinimumBars) return result;

    ChartContext ctx{canvas, table, strategy, request, computeLayout(table, strategy, request), placeSlots(strategy)};
    canvas.reset(ctx.g.imageWidth(), ctx.g.imageHeight(), kWhiteBackground);
    canvas.setFont(8);
    drawFrame(ctx);
    drawLegendRow(ctx);
    drawPriceGrid(ctx);
    drawDateAxis(ctx);
    drawTitle(ctx);
    // Must come before drawTimeStamp, which reads the headerRight this sets.
    drawQuoteHeader(ctx);
    drawTimeStamp(ctx);
    drawSideBorders(ctx);
    drawPriceBars(ctx);
    drawPriceOverlays(ctx);
    drawOverlayLegends(ctx);
    drawVolumePane(ctx);
    drawTrendStrip(ctx);
    drawIndicatorPanes(ctx);

    result.drawn = true;
    result.bars = ctx.g.bars;
    result.layout = ctx.g;
    return result;
}

}  // namespace tavrix
