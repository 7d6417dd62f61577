// BBAND: Bollinger bands on the close: middle = SMA(n), bands = middle +/- m population
// standard deviations. Values from row n + 1.
#include <algorithm>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

void indBband(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const float m = static_cast<float>(c.p2);
    const int close = t.columns().close, temp2 = t.columns().temp2;
    const int upper = c.line[0], lower = c.line[1], middle = c.line[2];
    sma(t, n, middle, close);
    stdDev(t, n, temp2, middle, close);
    for (int i = std::max(n, 1); i <= c.bars; ++i) {
        auto mid = at(t, i, middle);
        auto sd = at(t, i, temp2);
        if (mid && sd) {
            putRounded(t, i, upper, *mid + m * *sd);
            putRounded(t, i, lower, *mid - m * *sd);
        } else {
            put(t, i, upper, std::nullopt);
            put(t, i, lower, std::nullopt);
        }
    }
    for (int line : c.line) {
        blank(t, n, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
