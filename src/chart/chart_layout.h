#pragma once
// The working values of one signal chart drawing: bars shown, display window,
// margins, pane heights and bottoms, bar spacing and the price and volume ranges.
#include <array>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "quotes/chart_choices.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::chart {

inline constexpr int kMinimumBars = 30;
inline constexpr int kMaxPanes = 7;
inline constexpr Rgb kWhiteBackground{255, 255, 255};

enum class ChartType { Ohlc = 0, Candle = 1, Line = 2 };

// What a drawing is asked for (the strategy dialog's choices).
struct ChartRequest {
    std::string symbol;
    int frequency = kDailyFrequency;  // 0..4 intraday, 5 daily
    std::string frequencyText = "Daily";
    int barsChoice = 1;  // position in kBarsTexts
    std::string barsText = "90";
    int chartSize = 1;  // 0..3: plot width 520, 620, 720, 820
    ChartType chartType = ChartType::Candle;
};

// Plot width of a chart size choice (520 .. 820; out of range counts as 620).
int plotWidth(int chartSize);

// Bars shown for a bars value and N bars in the table: the value itself, or when
// N is smaller the largest list value that fits (60 at least).
int barsShown(int barsValue, int barCount);

// A price range rounded outwards: whole units for a range of 5 or more, one
// decimal for 0.5 or more, else two decimals (halves to even).
struct Range {
    double max = 0, min = 0;
};
Range roundPriceRange(double highest, double lowest);

// Number of slots with a pane code (not an overlay of the indicator table), at most seven.
int indicatorPaneCount(const Strategy& strategy);

struct ChartLayout {
    int bars = 0;      // bars shown
    int S = 0, E = 0;  // first and last displayed bar
    double L = 15, W = 620, R = 50;
    double T = 60, P = 240, B = 50;
    std::array<double, 9> paneHeights{};
    std::array<double, 9> paneBottom{};
    double H = 420;  // image height
    double xL = 15, xR = 635;
    double s = 0;  // bar spacing
    double u = 7;  // text unit
    double priceMax = 0, priceMin = 0;
    double volMax = 0, volMin = 0;
    int paneCount = 0;  // indicator panes

    int imageWidth() const { return static_cast<int>(L + W + R); }
    int imageHeight() const { return static_cast<int>(H); }
    // Price scale in px per price unit.
    double k() const { return (P - 10) / (priceMax - priceMin + 0.1); }
    double priceY(double v) const { return paneBottom[0] - (v - priceMin) * k(); }
    // Left edge of bar b's place.
    double barX(int b) const { return xL + (b - S + 1) * s; }
    // Radius of the signal marks: half the text unit on the horizontal scale.
    double markRadius() const { return 3.5 * (T + P + B) / H; }
};

// The cell as a number; empty or unreadable cells count as 0.
float cellOr0(const QuoteTable& table, int row, int column);

// Steps 1 to 4 of a drawing: bars shown (lastShownBar raised to it when smaller),
// display window, price and volume range, sizes.
ChartLayout computeLayout(QuoteTable& table, const Strategy& strategy, const ChartRequest& request);

}  // namespace tavrix::chart
