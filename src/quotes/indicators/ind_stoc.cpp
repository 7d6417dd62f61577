// STOC: stochastic oscillator. Line 3 holds the raw %K of the n bars ending at
// each bar (hidden), line 1 its s-bar average (%K), line 2 the d-bar average
// of %K (%D); both drawn lines start at row n + s + d + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indStoc(const IndicatorCall& c) {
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
    blank(t, n + s + d, k);
    blank(t, n + s + d, dLine);
    blank(t, n - 1, raw);  // rows before the first full window
    mark(t, k);
    mark(t, dLine);
    hide(t, raw);
}

}  // namespace tavrix::ind
