// PVT: price-volume trend from 100 at bar 1 (volume / 1000 x relative change
// of the source), and its EMA(n).
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indPvt(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int pvt = c.line[0];
    if (isBar(c, 1)) t.setCell(1, pvt, 100.0f);
    for (int i = 2; i <= c.bars; ++i) {
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        auto prev = at(t, i - 1, pvt), v = at(t, i, t.columns().volume);
        std::optional<double> next;
        if (now && before && prev && v)
            if (auto change = divide(*now - *before, *before)) next = *prev + *v / 1000.0f * *change;
        putRounded(t, i, pvt, next);
    }
    ema(t, c.p1, c.line[1], pvt);
    blank(t, c.p1, c.line[1]);
    mark(t, pvt);
    mark(t, c.line[1]);
}

}  // namespace tavrix::ind
