#pragma once
// Small steps shared by the oscillator, trend and volume routines, written
// under the skip rule of indicator_blocks.h: a read of a cell without a value
// or a division by zero makes the step fail, and the caller keeps its variable
// or leaves its cell without a value.
#include <cmath>
#include <optional>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_engine.h"

namespace tavrix::ind {

// A quotient in single precision; no value when the divisor is 0 or the result
// is not finite. Used where a later step could hide a failed division
// (100 / (1 + x / 0) would otherwise come out as a plain 100).
inline std::optional<float> divide(float numerator, float denominator) {
    if (denominator == 0.0f) return std::nullopt;
    float q = numerator / denominator;
    if (!std::isfinite(q)) return std::nullopt;
    return q;
}

// Rows a routine may write: the bars 1..barCount (never row 0, the header).
inline bool isBar(const IndicatorCall& c, int row) { return row >= 1 && row <= c.bars; }

// Sum of a column over rows from..to (rows without a value add nothing; only
// rows 1..barCount are visited).
inline float columnSum(const IndicatorCall& c, int column, int from, int to) {
    float s = 0;
    for (int r = from < 1 ? 1 : from; r <= to && r <= c.bars; ++r)
        if (auto v = at(c.table, r, column)) s += *v;
    return s;
}

// Highest high hh and lowest low ll of the n bars ending at `bar`: both start
// at the bar's own high and low, then a strictly larger high or strictly
// smaller low of an earlier bar replaces them. A missing cell leaves the
// variable as it was (possibly from the previous bar).
inline void windowExtremes(const IndicatorCall& c, int bar, int n, float& hh, float& ll) {
    const QuoteTable& t = c.table;
    const int high = t.columns().high, low = t.columns().low;
    if (auto h = at(t, bar, high)) hh = *h;
    if (auto l = at(t, bar, low)) ll = *l;
    for (int i = 1; i <= n - 1 && bar - i >= 1; ++i) {
        if (auto h = at(t, bar - i, high); h && *h > hh) hh = *h;
        if (auto l = at(t, bar - i, low); l && *l < ll) ll = *l;
    }
}

// Close-location value of bar i: ((x - L) - (H - x)) / (H - L) with x the
// source; no value when a cell has none or the bar's high equals its low.
inline std::optional<float> closeLocation(const IndicatorCall& c, int i) {
    const QuoteTable& t = c.table;
    auto x = at(t, i, c.src), h = at(t, i, t.columns().high), l = at(t, i, t.columns().low);
    if (!x || !h || !l) return std::nullopt;
    return divide((*x - *l) - (*h - *x), *h - *l);
}

// Aroon up and down of the n bars before each bar, into two columns (ARL and ARO).
void aroonLines(const IndicatorCall& c, int n, int up, int down);

// Negative (volume fell) or positive (volume rose) volume index from 100 in
// line 1 and its EMA(p1) in line 2 (NVI and PVI).
void volumeIndex(const IndicatorCall& c, bool onFallingVolume);

}  // namespace tavrix::ind
