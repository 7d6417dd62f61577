#pragma once
// Small steps shared by the oscillator, trend and volume routines, written
// under the skip rule of indicator_blocks.h: a read of a cell without a value
// or a division by zero makes the step fail, and the caller keeps its variable
// or leaves its cell without a value.
#include <array>
#include <cmath>
#include <limits>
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

// A column's bar cells copied into local memory, so that a routine reading
// them many times (window loops) does not go back to the table each time.
// Writes go through to the table and the copy alike, with the cell rules of
// put/putRounded; only rows 1..barCount are read or written.
class ColumnCache {
public:
    ColumnCache(const IndicatorCall& c, int column) : table_(c.table), column_(column), bars_(c.bars) {
        value_.fill(kNone);
        for (int r = 1; r <= bars_; ++r) value_[static_cast<std::size_t>(r)] = ind::at(table_, r, column_).value_or(kNone);
    }
    int column() const { return column_; }
    int bars() const { return bars_; }
    std::optional<float> at(int row) const {
        if (row < 1 || row > bars_) return std::nullopt;
        float v = value_[static_cast<std::size_t>(row)];
        if (std::isnan(v)) return std::nullopt;
        return v;
    }
    // For tight loops over rows known to lie in 0..530: the value, or NaN for a
    // cell without one (NaN fails every comparison, so `v > best` skips it).
    float valueOrNaN(int row) const { return value_[static_cast<std::size_t>(row)]; }
    // Stores the single-precision result, or leaves the cell without a value.
    void put(int row, std::optional<double> result) { store(row, result, false); }
    // The same, rounded to 5 decimals.
    void putRounded(int row, std::optional<double> result) { store(row, result, true); }

private:
    static constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

    void store(int row, std::optional<double> result, bool rounded) {
        if (row < 1 || row > bars_) return;
        float v = kNone;
        if (result) {
            v = static_cast<float>(*result);
            if (rounded) v = round5(v);
            if (!std::isfinite(v)) v = kNone;
        }
        value_[static_cast<std::size_t>(row)] = v;
        if (std::isnan(v)) table_.clearCell(row, column_);
        else table_.setCell(row, column_, v);
    }

    QuoteTable& table_;
    int column_;
    int bars_;
    std::array<float, kTableRows> value_;  // NaN = no value; rows outside 1..bars have none
};

// Sum of a column over rows from..to (rows without a value add nothing; only
// rows 1..barCount are visited).
inline float columnSum(const IndicatorCall& c, int column, int from, int to) {
    float s = 0;
    for (int r = from < 1 ? 1 : from; r <= to && r <= c.bars; ++r)
        if (auto v = at(c.table, r, column)) s += *v;
    return s;
}
inline float columnSum(const ColumnCache& column, int from, int to) {
    float s = 0;
    for (int r = from < 1 ? 1 : from; r <= to && r <= column.bars(); ++r)
        if (auto v = column.at(r)) s += *v;
    return s;
}

// Highest high hh and lowest low ll of the n bars ending at `bar`: both start
// at the bar's own high and low, then a strictly larger high or strictly
// smaller low of an earlier bar replaces them. A missing cell leaves the
// variable as it was (possibly from the previous bar).
inline void windowExtremes(const ColumnCache& high, const ColumnCache& low, int bar, int n, float& hh, float& ll) {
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
