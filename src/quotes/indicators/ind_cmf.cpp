// CMF: Chaikin money flow, the n-bar sum of money-flow volume (TEMP1 =
// close-location value x volume) over the n-bar sum of volume; from row n + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indCmf(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1;
    t.clearCell(1, col.temp1);  // bar 1 adds nothing
    for (int i = 2; i <= c.bars; ++i) {
        auto clv = closeLocation(c, i);
        auto v = at(t, i, col.volume);
        put(t, i, col.temp1, clv && v ? std::optional<double>(*clv * *v) : std::nullopt);
    }
    float flow = columnSum(c, col.temp1, 1, n);
    float volume = columnSum(c, col.volume, 1, n);
    float value = 0;  // a zero volume sum stores the previous bar's value again
    if (auto r = divide(flow, volume)) value = *r;
    if (isBar(c, n)) t.setCell(n, c.line[0], round5(value));
    for (int i = n + 1; i <= c.bars; ++i) {
        if (auto v = at(t, i - n, col.temp1)) flow -= *v;
        if (auto v = at(t, i, col.temp1)) flow += *v;
        if (auto v = at(t, i - n, col.volume)) volume -= *v;
        if (auto v = at(t, i, col.volume)) volume += *v;
        if (auto r = divide(flow, volume)) value = *r;
        t.setCell(i, c.line[0], round5(value));
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
