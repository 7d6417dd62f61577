/*
 * Computes the geometry of one signal chart drawing. computeLayout chooses the bars shown and
 * fixes the display window S..E inside the table. It then rounds the price range outward, collects
 * the volume range and stacks pane heights to get the image height and bar spacing. The smaller
 * helpers serve it and other drawing steps.
 */
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

#include "quotes/indicator_table.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

int plotWidth(int chartSize) {
    static constexpr int kWidths[] = {520, 620, 720, 820};
    // Sizes 0..3 map to 520..820; any other value gives 620.
    return chartSize >= 0 && chartSize <= 3 ? kWidths[chartSize] : 620;
}

int barsShown(int barsValue, int barCount) {
    // Example: 90 bars with 75 rows gives 60, with 200 rows gives 90, and 250 bars with 200 rows
    // gives 180; tables under 60 rows still get 60.
    if (barCount >= barsValue) return barsValue;
    static constexpr int kChoices[] = {380, 240, 180, 120, 90, 60};
    for (int c : kChoices)
        if (c <= barCount) return c;
    return 60;
}

namespace {

// The integer part, for the size test of a range (a range of 3.2 is "below 5").
bool atLeastOne(double x) { return std::trunc(x) >= 1; }

Range roundOut(double highest, double lowest, double half, int decimals) {
    // The max is highest plus half, rounded; the min is the negated rounding of half minus lowest,
    // so both ends move away from the data.
    return {roundHalfEven(highest + half, decimals), -roundHalfEven(half - lowest, decimals)};
}

}  // namespace

Range roundPriceRange(double highest, double lowest) {
    double r = highest - lowest;
    // Example: highest 102.3 and lowest 95.6 give r 6.7, and 6.7 / 5 truncates to 1, so the range
    // is 95 to 103.
    if (atLeastOne(r / 5)) return roundOut(highest, lowest, 0.5, 0);
    // The test passes when r is at least 0.5. Example: r 3.2 fails the first test (0.64) and
    // passes here (6.4), so it rounds to one decimal.
    if (atLeastOne(r * 10 / 5)) return roundOut(highest, lowest, 0.05, 1);
    return roundOut(highest, lowest, 0.005, 2);
}

int indicatorPaneCount(const Strategy& strategy) {
    int n = 0;
    for (const auto& slot : strategy.indicatorSlots) {
        std::string code = slotCode(slot);
        // Empty codes and overlay codes take no pane, and the count is capped at kMaxPanes.
        if (!code.empty() && !isOverlayCode(code)) ++n;
    }
    return std::min(n, kMaxPanes);
}

float cellOr0(const QuoteTable& table, int row, int column) {
    auto v = table.cellValue(row, column);
    return v ? *v : 0.0f;
}

ChartLayout computeLayout(QuoteTable& table, const Strategy& strategy, const ChartRequest& request) {
    ChartLayout g;
    const int n = table.barCount;
    int barsValue = static_cast<int>(paramValue(request.barsText));
    // Unreadable or non-positive bars text falls back to 90.
    if (barsValue <= 0) barsValue = 90;
    g.bars = barsShown(barsValue, n);

    int e = table.lastShownBar;
    // The raise is stored in the table itself, so later drawings start from the raised last bar.
    if (e < g.bars) {
        e = g.bars;
        table.lastShownBar = static_cast<std::int16_t>(e);
    }
    int s = e - g.bars;
    // Row 0 and rows before firstUsableBar are never shown; both ends are clamped into first..n.
    const int first = std::max<int>(table.firstUsableBar, 1);
    e = std::max(std::min(e, n), first);
    s = std::max(std::min(s, n), first);
    g.S = s;
    g.E = e;

    const ColumnMap& c = table.columns();
    // Empty cells count as 0 here, so a missing low pulls the price minimum down to 0.
    double hi = cellOr0(table, e, c.high), lo = cellOr0(table, e, c.low);
    double vMax = cellOr0(table, e, c.volume), vMin = vMax;
    for (int b = s; b <= e; ++b) {
        hi = std::max<double>(hi, cellOr0(table, b, c.high));
        lo = std::min<double>(lo, cellOr0(table, b, c.low));
        double v = cellOr0(table, b, c.volume);
        vMax = std::max(vMax, v);
        vMin = std::min(vMin, v);
    }
    Range price = roundPriceRange(hi, lo);
    g.priceMax = price.max;
    g.priceMin = price.min;
    g.volMax = vMax;
    g.volMin = vMin;

    g.W = plotWidth(request.chartSize);
    g.paneCount = indicatorPaneCount(strategy);
    g.paneHeights.fill(0);
    // Index 0 is the price pane with height 0, so its bottom is T+P; index 1 is volume, and from 2
    // on there is one pane per indicator.
    g.paneHeights[1] = 70;
    for (int p = 0; p < g.paneCount; ++p) g.paneHeights[static_cast<std::size_t>(p) + 2] = 70;
    double sum = 0;
    for (std::size_t k = 0; k < g.paneHeights.size(); ++k) {
        sum += g.paneHeights[k];
        // Example: two indicator panes give bottoms 300, 370, 440 and 510, and H is 560.
        g.paneBottom[k] = g.T + g.P + sum;
    }
    g.H = g.T + g.P + sum + g.B;
    g.xL = g.L;
    g.xR = g.L + g.W;
    // Example: W 620 and 90 bars give 617 / 92, about 6.7 px. The two extra places leave a gap at
    // each end, since barX puts bar S one spacing in.
    g.s = (g.W - 3) / (g.bars + 2);
    return g;
}

}  // namespace tavrix::chart
