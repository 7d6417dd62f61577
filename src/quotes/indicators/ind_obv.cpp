// OBV: on-balance volume (volume / 1000 added on an up bar, taken away on a
// down bar) from 0 at bar 1, and its EMA(n).
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indObv(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int obv = c.line[0];
    if (isBar(c, 1)) t.setCell(1, obv, 0.0f);
    float a = 0;
    for (int i = 2; i <= c.bars; ++i) {
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        if (now && before) a = *now - *before;
        auto prev = at(t, i - 1, obv), v = at(t, i, t.columns().volume);
        std::optional<double> next;
        if (a > 0) {
            if (prev && v) next = *prev + *v / 1000.0f;
        } else if (a < 0) {
            if (prev && v) next = *prev - *v / 1000.0f;
        } else if (prev) {
            next = *prev;
        }
        putRounded(t, i, obv, next);
    }
    ema(t, c.p1, c.line[1], obv);
    blank(t, c.p1, c.line[1]);
    mark(t, obv);
    mark(t, c.line[1]);
}

}  // namespace tavrix::ind
