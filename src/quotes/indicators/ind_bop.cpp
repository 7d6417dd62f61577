// BOP: balance of power (source - open) / (high - low), smoothed by EMA(n).
// A bar whose high equals its low has no ratio; the average carries across it.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indBop(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    for (int i = 1; i <= c.bars; ++i) {
        auto x = at(t, i, c.src), o = at(t, i, col.open), h = at(t, i, col.high), l = at(t, i, col.low);
        putRounded(t, i, col.temp1, x && o && h && l ? divide(*x - *o, *h - *l) : std::nullopt);
    }
    ema(t, c.p1, c.line[0], col.temp1);
    blank(t, c.p1, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
