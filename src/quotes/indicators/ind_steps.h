#pragma once
// Small steps shared by the oscillator, trend and volume routines, written
// under the skip rule of indicator_blocks.h: a read of a cell without a value
// or a division by zero makes the step fail, and the caller keeps its variable
// or leaves its cell without a value.
#include <cmath>
#include <limits>
#include <optional>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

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

// One column of the table for routines that read it many times (window
// loops, running steps): reads go straight to the table's numbers, limited to
// the bars 1..barCount as the skip rule wants; writes go to the table with the
// cell rules of put/putRounded, and are seen by later reads at once.
class BarColumn {
public:
    BarColumn(const IndicatorCall& c, int column)
        : table_(c.table), column_(column), bars_(c.bars), values_(c.table.columnValues(column)) {}
    int column() const { return column_; }
    int bars() const { return bars_; }
    std::optional<float> at(int row) const {
        if (row < 1 || row > bars_) return std::nullopt;
        return values_.at(row);
    }
    // For tight loops over rows known to lie in 1..barCount: the value, or NaN
    // for a cell without one (NaN fails every comparison, so `v > best` skips it).
    float valueOrNaN(int row) const {
        return values_.hasValue(row) ? values_.value[row] : std::numeric_limits<float>::quiet_NaN();
    }
    // Stores the single-precision result, or leaves the cell without a value (rows 1..barCount only).
    void put(int row, std::optional<double> result) {
        if (row >= 1 && row <= bars_) ind::put(table_, row, column_, result);
    }
    // The same, rounded to 5 decimals.
    void putRounded(int row, std::optional<double> result) {
        if (row >= 1 && row <= bars_) ind::putRounded(table_, row, column_, result);
    }

private:
    QuoteTable& table_;
    int column_;
    int bars_;
    ColumnValues values_;
};

// Sum of a column over rows from..to (rows without a value add nothing; only
// rows 1..barCount are visited).
inline float columnSum(const IndicatorCall& c, int column, int from, int to) {
    float s = 0;
    for (int r = from < 1 ? 1 : from; r <= to && r <= c.bars; ++r)
        if (auto v = at(c.table, r, column)) s += *v;
    return s;
}
inline float columnSum(const BarColumn& column, int from, int to) {
    float s = 0;
    for (int r = from < 1 ? 1 : from; r <= to && r <= column.bars(); ++r)
        if (auto v = column.at(r)) s += *v;
    return s;
}

// Highest high hh and lowest low ll of the n bars ending at `bar`: both start
// at the bar's own high and low, then a strictly larger high or strictly
// smaller low of an earlier bar replaces them. A missing cell leaves the
// variable as it was (possibly from the previous bar).
inline void windowExtremes(const BarColumn& high, const BarColumn& low, int bar, int n, float& hh, float& ll) {
    if (auto h = high.at(bar)) hh = *h;
    if (auto l = low.at(bar)) ll = *l;
    for (int i = 1; i <= n - 1 && bar - i >= 1; ++i) {
        const float h = high.valueOrNaN(bar - i), l = low.valueOrNaN(bar - i);
        if (h > hh) hh = h;  // a cell without a value (NaN) never replaces
        if (l < ll) ll = l;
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
