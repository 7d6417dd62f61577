// TDI: trend detection index on the close: |sum of the n-bar momenta of the
// last n bars| minus the sum of the absolute momenta of the n bars before them.
// Lines 2 and 3 keep the n- and 2n-bar sums of absolute momenta (hidden).
#include <cmath>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indTdi(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1;
    const int tdi = c.line[0], recent = c.line[1], both = c.line[2];
    blank(t, n + 1, col.temp1);
    blank(t, n + 1, col.temp2);
    for (int i = n + 1; i <= c.bars; ++i) {
        auto now = at(t, i, col.close), back = at(t, i - n, col.close);
        put(t, i, col.temp1, now && back ? std::optional<double>(*now - *back) : std::nullopt);
        auto m = at(t, i, col.temp1);
        put(t, i, col.temp2, m ? std::optional<double>(std::fabs(*m)) : std::nullopt);
    }
    movingSum(t, n, tdi, col.temp1);
    for (int i = 1; i <= c.bars; ++i) {
        auto v = at(t, i, tdi);
        put(t, i, tdi, v ? std::optional<double>(std::fabs(*v)) : std::nullopt);
    }
    movingSum(t, n, recent, col.temp2);
    movingSum(t, 2 * n, both, col.temp2);
    for (int i = 1; i <= c.bars; ++i) {
        auto s = at(t, i, tdi), r = at(t, i, recent), b = at(t, i, both);
        putRounded(t, i, tdi, s && r && b ? std::optional<double>(*s - (*b - *r)) : std::nullopt);
    }
    blank(t, 2 * n, tdi);
    mark(t, tdi);
    hide(t, recent);
    hide(t, both);
}

}  // namespace tavrix::ind
