// ARL: Aroon up and down over the n bars before each bar (the bar itself is
// not looked at; ties keep the more recent bar). From row n + 2.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void aroonLines(const IndicatorCall& c, int n, int up, int down) {
    QuoteTable& t = c.table;
    const BarColumn high(c, t.columns().high), low(c, t.columns().low);
    float hh = 0, ll = 0;
    for (int bar = n + 1; bar <= c.bars; ++bar) {
        int highAge = 0, lowAge = 0;
        if (auto h = high.at(bar - 1)) hh = *h;
        if (auto l = low.at(bar - 1)) ll = *l;
        for (int i = 1; i <= n; ++i) {  // rows bar - 1 .. bar - n, all >= 1
            const float h = high.valueOrNaN(bar - i), l = low.valueOrNaN(bar - i);
            if (h > hh) {  // a cell without a value (NaN) never replaces
                hh = h;
                highAge = i;
            }
            if (l < ll) {
                ll = l;
                lowAge = i;
            }
        }
        putDouble(t, bar, up, round5(100.0 * (n - highAge) / n));
        putDouble(t, bar, down, round5(100.0 * (n - lowAge) / n));
    }
    blank(t, n + 1, up);
    blank(t, n + 1, down);
    mark(t, up);
    mark(t, down);
}

void indArl(const IndicatorCall& c) { aroonLines(c, c.p1, c.line[0], c.line[1]); }

}  // namespace tavrix::ind
