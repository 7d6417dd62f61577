// A/D: accumulation/distribution, the running sum of close-location value x
// volume / 1000 from 0 at bar 1, and its EMA(n).
//
// A bar whose high equals its low has no close location (its range is 0); the
// plain formula would leave that bar and, since each bar adds to its
// predecessor, every later bar without a value. Such a bar adds nothing and
// the line carries its previous value: the same money-flow volume of 0 that
// CMF gives that bar.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indAd(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int ad = c.line[0];
    if (isBar(c, 1)) t.setCell(1, ad, 0.0f);
    for (int i = 2; i <= c.bars; ++i) {
        auto x = at(t, i, c.src), h = at(t, i, col.high), l = at(t, i, col.low);
        auto v = at(t, i, col.volume), before = at(t, i - 1, ad);
        std::optional<float> clv;
        if (x && h && l) clv = *h == *l ? 0.0f : closeLocation(c, i);
        putRounded(t, i, ad, clv && v && before ? std::optional<double>(*clv * *v / 1000.0f + *before) : std::nullopt);
    }
    ema(t, c.p1, c.line[1], ad);
    blank(t, c.p1, c.line[1]);
    mark(t, ad);
    mark(t, c.line[1]);
}

}  // namespace tavrix::ind
