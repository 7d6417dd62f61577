// STOC: stochastic oscillator. Line 3 holds the raw %K of the n bars ending at
// each bar (hidden), line 1 its s-bar average (%K), line 2 the d-bar average
// of %K (%D); both drawn lines start at row n + s + d + 1.
#include <algorithm>
#include <array>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

namespace {

// The raw values, %K and %D, step by step through the table.
void stocValues(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, s = c.p2, d = c.p3;
    const int k = c.line[0], dLine = c.line[1], raw = c.line[2];
    const BarColumn high(c, t.columns().high), low(c, t.columns().low);
    BarColumn rawK(c, raw), smoothK(c, k);
    float hh = 0, ll = 0, x = 0, r = 0;
    for (int i = n; i <= c.bars; ++i) {
        windowExtremes(high, low, i, n, hh, ll);
        if (auto v = at(t, i, c.src)) x = *v;
        // A flat window (hh = ll) keeps the previous bar's raw value.
        if (auto q = divide(100.0f * (x - ll), hh - ll)) r = *q;
        rawK.putRounded(i, r);
    }
    const float sf = static_cast<float>(s), df = static_cast<float>(d);
    for (int j = n + s - 1; j <= c.bars; ++j) smoothK.putRounded(j, columnSum(rawK, j - s + 1, j) / sf);
    for (int j = n + s + d - 1; j <= c.bars; ++j) putRounded(t, j, dLine, columnSum(smoothK, j - d + 1, j) / df);
}

// The leading blank rows and which lines are drawn.
void stocLines(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, s = c.p2, d = c.p3;
    const int k = c.line[0], dLine = c.line[1], raw = c.line[2];
    blank(t, n + s + d, k);
    blank(t, n + s + d, dLine);
    blank(t, n - 1, raw);  // rows before the first full window
    mark(t, k);
    mark(t, dLine);
    hide(t, raw);
}

}  // namespace

// The reference form.
void indStoc(const IndicatorCall& c) {
    stocValues(c);
    stocLines(c);
}

#if defined(__x86_64__)
namespace {

// No value of the column in rows 1..bars is -0, so the highest and lowest of a
// window do not depend on the order the window is read in.
bool noNegativeZero(const float* v, int bars) {
    unsigned found = 0;
    for (int r = 1; r <= bars; ++r) found |= v[r] == 0.0f && std::signbit(v[r]);
    return found == 0;
}

// Highest high and lowest low of the n rows ending at each row i >= n, every row with
// a value: blocks of n rows, a running extreme forward and backward within each block,
// and the window's extreme from the two block parts it spans. Highs and lows run side
// by side (each running extreme is a chain of dependent steps).
void windowExtremesOfAll(const float* high, const float* low, int bars, int n, float* hh, float* ll) {
    auto larger = [](float a, float b) { return a > b ? a : b; };
    auto smaller = [](float a, float b) { return a < b ? a : b; };
    std::array<float, kTableRows> upHigh, upLow, downHigh, downLow;
    for (int start = 1; start <= bars; start += n) {
        const int end = std::min(start + n - 1, bars);
        upHigh[static_cast<std::size_t>(start)] = high[start];
        upLow[static_cast<std::size_t>(start)] = low[start];
        for (int r = start + 1; r <= end; ++r) {
            const auto k = static_cast<std::size_t>(r);
            upHigh[k] = larger(high[r], upHigh[k - 1]);
            upLow[k] = smaller(low[r], upLow[k - 1]);
        }
        downHigh[static_cast<std::size_t>(end)] = high[end];
        downLow[static_cast<std::size_t>(end)] = low[end];
        for (int r = end - 1; r >= start; --r) {
            const auto k = static_cast<std::size_t>(r);
            downHigh[k] = larger(high[r], downHigh[k + 1]);
            downLow[k] = smaller(low[r], downLow[k + 1]);
        }
    }
    for (int i = n, phase = 0; i <= bars; ++i, phase = phase + 1 == n ? 0 : phase + 1) {  // phase: (i - n) mod n
        const auto last = static_cast<std::size_t>(i), first = static_cast<std::size_t>(i - n + 1);
        const bool wholeBlock = phase == 0;
        hh[i] = wholeBlock ? upHigh[last] : larger(downHigh[first], upHigh[last]);
        ll[i] = wholeBlock ? upLow[last] : smaller(downLow[first], upLow[last]);
    }
}

// sums[j] = the values of rows j - w + 1..j added one after another from 0, those that are
// not finite left out, for rows first..last.
void windowSums(const float* values, int first, int last, int w, float* sums) {
    for (int j = first; j <= last; ++j) {
        float sum = 0;
        for (int q = j - w + 1; q <= j; ++q)
            if (std::isfinite(values[q])) sum += values[q];
        sums[j] = sum;
    }
}

// The same values when high, low and source have a value on every bar, no
// high or low is -0 and the lines are columns of their own: the window
// extremes in linear time and the averages from the values just computed.
bool stocInOnePass(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, s = c.p2, d = c.p3, bars = c.bars;
    const int k = c.line[0], dLine = c.line[1], raw = c.line[2];
    const int hi = t.columns().high, lo = t.columns().low;
    if (n < 1 || s < 1 || d < 1 || n > bars || hi < 0 || lo < 0 || c.src < 0) return false;
    for (int a : {k, dLine, raw})
        if (a < 0 || a == hi || a == lo || a == c.src) return false;
    if (k == dLine || k == raw || dLine == raw) return false;
    const ColumnValues high = t.columnValues(hi), low = t.columnValues(lo), source = t.columnValues(c.src);
    if (!high.allHaveValues(1, bars) || !low.allHaveValues(1, bars) || !source.allHaveValues(1, bars) ||
        !noNegativeZero(high.value, bars) || !noNegativeZero(low.value, bars))
        return false;
    std::array<float, kTableRows> hh, ll, rawK, smoothK, dValues;
    windowExtremesOfAll(high.value, low.value, bars, n, hh.data(), ll.data());
    // Where no window is flat and no quotient overflows, each raw value is its own quotient:
    // worked out several bars at a time. Otherwise step by step, keeping the last one.
    unsigned allQuotients = 1;
    for (int i = n; i <= bars; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float range = hh[k] - ll[k];
        const float q = 100.0f * (source.value[i] - ll[k]) / range;
        allQuotients &= static_cast<unsigned>(range != 0.0f) & static_cast<unsigned>(std::isfinite(q));
        rawK[k] = q;
    }
    float r = 0;
    for (int i = allQuotients ? bars + 1 : n; i <= bars; ++i) {
        const float x = source.value[i];
        const float range = hh[static_cast<std::size_t>(i)] - ll[static_cast<std::size_t>(i)];
        // A flat window (hh = ll) keeps the previous bar's raw value.
        if (range != 0.0f) {
            const float q = 100.0f * (x - ll[static_cast<std::size_t>(i)]) / range;
            if (std::isfinite(q)) r = q;
        }
        rawK[static_cast<std::size_t>(i)] = r;
    }
    round5All(rawK.data() + n, static_cast<std::size_t>(bars - n + 1));
    t.setSingles(raw, n, std::span<const float>(rawK.data() + n, static_cast<std::size_t>(bars - n + 1)));
    // Each average reads only rows its own loop above has written (all with a value).
    const float sf = static_cast<float>(s), df = static_cast<float>(d);
    const int firstK = n + s - 1, firstD = n + s + d - 1;
    // The window sums first (the raw values are all finite), then their averages rounded
    // four at a time. An average that overflowed was left without a value, and the D sums skip it.
    windowSums(rawK.data(), firstK, bars, s, smoothK.data());
    if (firstK <= bars)
        divideRound5(smoothK.data() + firstK, sf, smoothK.data() + firstK, static_cast<std::size_t>(bars - firstK + 1));
    windowSums(smoothK.data(), firstD, bars, d, dValues.data());
    if (firstD <= bars)
        divideRound5(dValues.data() + firstD, df, dValues.data() + firstD, static_cast<std::size_t>(bars - firstD + 1));
    if (firstK <= bars)
        t.setSingles(k, firstK,
                     std::span<const float>(smoothK.data() + firstK, static_cast<std::size_t>(bars - firstK + 1)));
    if (firstD <= bars)
        t.setSingles(dLine, firstD,
                     std::span<const float>(dValues.data() + firstD, static_cast<std::size_t>(bars - firstD + 1)));
    return true;
}

}  // namespace

// The fast form: the values in one pass where it applies.
void indStocFast(const IndicatorCall& c) {
    if (!stocInOnePass(c)) stocValues(c);
    stocLines(c);
}
#endif

}  // namespace tavrix::ind
