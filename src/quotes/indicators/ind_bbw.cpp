// BBW: Bollinger band width on the close, upper minus lower band of SMA(n)
// +/- m population standard deviations, in price units; from row n + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

namespace {

// The width from the middle line (line 1) and the deviation (TEMP2), into line 1.
void width(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, out = c.line[0], temp2 = t.columns().temp2;
    const float m = static_cast<float>(c.p2);
    float up = 0, lo = 0;
    for (int i = n; i <= c.bars; ++i) {
        auto mid = at(t, i, out), sd = at(t, i, temp2);
        if (mid && sd) {
            up = round5(*mid + m * *sd);
            lo = round5(*mid - m * *sd);
        }
        t.setCell(i, out, round5(up - lo));
    }
    blank(t, n, out);
    mark(t, out);
}

}  // namespace

// The reference form.
void indBbw(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int close = t.columns().close;
    sma(t, c.p1, c.line[0], close);
    stdDev(t, c.p1, t.columns().temp2, c.line[0], close);
    width(c);
}

#if defined(__x86_64__)
// The fast form: the fast average and deviation.
void indBbwFast(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int close = t.columns().close;
    fast::sma(t, c.p1, c.line[0], close);
    fast::stdDev(t, c.p1, t.columns().temp2, c.line[0], close);
    width(c);
}
#endif

}  // namespace tavrix::ind
