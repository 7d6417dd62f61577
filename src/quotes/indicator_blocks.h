#pragma once
// Conventions shared by every indicator routine, and the building blocks.
//
// Skip rule: a routine is a sequence of steps, each assigning one variable or one
// cell. A step that reads a cell without a value (empty text, a column name left
// in a fresh row, a row outside 1..barCount) or divides by zero (any non-finite
// result) is not carried out: a variable keeps its value, and a cell it would
// have written is left without a value. `at` reads under that rule, `assign`
// sets a variable only from a finite result, `put`/`putRounded` write a cell or
// leave it without a value.
#include <cmath>
#include <optional>
#include <span>

#include "quotes/indicator_call.h"
#include "quotes/number_text.h"
#include "quotes/quote_table.h"

namespace tavrix::ind {

// barCount capped to 0..530.
inline int barsOf(const QuoteTable& t) {
    int n = t.barCount;
    return n < 0 ? 0 : (n > kMaxBars ? kMaxBars : n);
}

// Cell value of a bar row; nullopt outside rows 1..barCount.
inline std::optional<float> at(const QuoteTable& t, int row, int column) {
    if (row < 1 || row > barsOf(t)) return std::nullopt;
    return t.cellValue(row, column);
}

// The value of a bar cell, or 0 when it has none (evaluation and reports).
inline float valueOr0(const QuoteTable& t, int row, int column) {
    auto v = at(t, row, column);
    return v ? *v : 0.0f;
}

// Variable step: takes the result only when it is finite (single precision).
inline bool assign(float& variable, double result) {
    float f = static_cast<float>(result);
    if (!std::isfinite(f)) return false;
    variable = f;
    return true;
}
inline bool assign(double& variable, double result) {
    if (!std::isfinite(result)) return false;
    variable = result;
    return true;
}

// Cell step: stores the single-precision result, or leaves the cell without a
// value when the step failed (nullopt or non-finite).
inline void put(QuoteTable& t, int row, int column, std::optional<double> result) {
    if (result) {
        float f = static_cast<float>(*result);
        if (std::isfinite(f)) {
            t.setCell(row, column, f);
            return;
        }
    }
    t.clearCell(row, column);
}
// The same, rounded to 5 decimals (halves to even) on the single-precision value.
inline void putRounded(QuoteTable& t, int row, int column, std::optional<double> result) {
    if (result) {
        float f = static_cast<float>(*result);
        if (std::isfinite(f)) {
            t.setCell(row, column, round5(f));
            return;
        }
    }
    t.clearCell(row, column);
}
// Cell step kept in double precision.
inline void putDouble(QuoteTable& t, int row, int column, std::optional<double> result) {
    if (result && std::isfinite(*result)) t.setCell(row, column, *result);
    else t.clearCell(row, column);
}

// Blank rows 1..count of a column (no value); mark (drawn) / hide a line.
inline void blank(QuoteTable& t, int count, int column) { t.clearLeadingRows(count, column); }
inline void mark(QuoteTable& t, int column) { t.markLine(column); }
inline void hide(QuoteTable& t, int column) { t.hideLine(column); }

}  // namespace tavrix::ind

namespace tavrix {

// Building blocks; each writes one column over rows 1..barCount. These are the plain
// forms, step by step through the table under the skip rule: the reference routines use
// them, and the fast forms below leave the same cells.

// Exponential moving average, k = 2 / (n + 1); row 1 copies src; rows 1..n blanked; marks out.
void ema(QuoteTable& t, int n, int out, int src);
// Simple moving average with a running sum; rows 1..n blanked; marks out.
void sma(QuoteTable& t, int n, int out, int src);
// Population standard deviation around the mean line, in double precision; rows 1..n blanked; not marked.
void stdDev(QuoteTable& t, int n, int out, int mean, int src);
// Running n-bar sum (round5 from row n + 1); rows 1..n blanked; marks out.
void movingSum(QuoteTable& t, int n, int out, int src);
// True range of every bar against the previous close (not rounded).
void trueRange(QuoteTable& t, int out);

#if defined(__x86_64__)
// The fast forms of the blocks, for the fast forms of the routines (kernel_set.h). Each
// runs its plain form where its shortcut does not apply (an output that is an input, a
// cell without a value, a step that overflows).
namespace fast {

// Up to three EMAs of one source in one pass; periods[i] <= 0 skips that line. `ready`
// holds the lines of the positive periods, in order, when they were stepped ahead.
void emas(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src, const ReadyLines* ready);
// Up to three SMAs of one source in one pass; `ready` as for emas, holding the running sums (rows n..bars).
void smas(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src, const ReadyLines* ready);
// One SMA; `ready` holds its running sums (rows n..bars) when they were stepped ahead.
void sma(QuoteTable& t, int n, int out, int src, const float* ready = nullptr);
void stdDev(QuoteTable& t, int n, int out, int mean, int src);
// `ready` holds trueRanges' values when they were worked out ahead.
void trueRange(QuoteTable& t, int out, const float* ready);
// The true ranges into ranges[1..bars] when every bar has its high, low and close; false otherwise.
bool trueRanges(const QuoteTable& t, float* ranges);

// What windowTermSums adds for a row's window: |x - mean|, or (mean - x) rounded to a whole
// number, times 1e-5, squared (x and mean times 100000, whose differences are exact).
enum class WindowTerm { Distance, RoundedSquare };
// out[k] = the terms of x[k + j] and m[k] for j = 0..n-1, added one after another from 0 in
// the window's order, in double precision, for k < count: every row's sum is the one it
// gets alone; several rows side by side.
void windowTermSums(WindowTerm term, const double* x, const double* m, int count, int n, double* out);

}  // namespace fast
#endif

}  // namespace tavrix
