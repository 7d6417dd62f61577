// BBW: Bollinger band width on the close, upper minus lower band of SMA(n)
// +/- m population standard deviations, in price units; from row n + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indBbw(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1, out = c.line[0];
    const float m = static_cast<float>(c.p2);
    sma(t, n, out, col.close);
    stdDev(t, n, col.temp2, out, col.close);
    float up = 0, lo = 0;
    for (int i = n; i <= c.bars; ++i) {
        auto mid = at(t, i, out), sd = at(t, i, col.temp2);
        if (mid && sd) {
            up = round5(*mid + m * *sd);
            lo = round5(*mid - m * *sd);
        }
        t.setCell(i, out, round5(up - lo));
    }
    blank(t, n, out);
    mark(t, out);
}

}  // namespace tavrix::ind
