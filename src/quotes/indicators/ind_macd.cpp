// MACD: EMA(fast) - EMA(slow), its EMA(signal) and the histogram; all three
// lines start at row max(fast, slow) + signal + 1.
#include <algorithm>

#include "quotes/indicator_blocks.h"
#include "quotes/indicators/indicators.h"

namespace tavrix::ind {

void indMacd(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int macd = c.line[0], signal = c.line[1], histogram = c.line[2];
    const int periods[2] = {c.p1, c.p2};
    const int outs[2] = {temp1, temp2};
    emas(t, periods, outs, c.src);
    const int m = std::max(c.p1, c.p2);
    blank(t, m, macd);
    for (int i = std::max(m, 1); i <= c.bars; ++i) {
        auto fast = at(t, i, temp1);
        auto slow = at(t, i, temp2);
        putRounded(t, i, macd, fast && slow ? std::optional<double>(*fast - *slow) : std::nullopt);
    }
    ema(t, c.p3, signal, macd);
    for (int j = std::max(m + c.p3, 1); j <= c.bars; ++j) {
        auto a = at(t, j, macd);
        auto b = at(t, j, signal);
        put(t, j, histogram, a && b ? std::optional<double>(*a - *b) : std::nullopt);
    }
    for (int line : c.line) {
        blank(t, m + c.p3, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
