// PCHL: price channel of the closes of the n bars ending at each bar: highest,
// lowest and their mid-point (not rounded).
#include <algorithm>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

void indPchl(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const int close = t.columns().close;
    float hi = 0, lo = 0;
    for (int i = std::max(n, 1); i <= c.bars; ++i) {
        if (auto v = at(t, i, close)) hi = lo = *v;
        for (int k = 1; k <= n - 1; ++k) {
            auto v = at(t, i - k, close);
            if (!v) continue;
            if (*v > hi) hi = *v;
            if (*v < lo) lo = *v;
        }
        put(t, i, c.line[0], hi);
        put(t, i, c.line[1], lo);
        put(t, i, c.line[2], (hi + lo) / 2.0f);
    }
    for (int line : c.line) {
        blank(t, n, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
