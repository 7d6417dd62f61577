// WPR: Williams %R of the n bars ending at each bar, -100..0; a flat window
// stores the previous bar's value again.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indWpr(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const BarColumn high(c, t.columns().high), low(c, t.columns().low);
    float hh = 0, ll = 0, x = 0, value = 0;
    for (int i = n; i <= c.bars; ++i) {
        windowExtremes(high, low, i, n, hh, ll);
        if (auto v = at(t, i, c.src)) x = *v;
        if (auto q = divide(-100.0f * (hh - x), hh - ll)) value = *q;
        t.setCell(i, c.line[0], round5(value));
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
