// CVI: Chaikin volatility, the percent change of the EMA(n) of the high-low
// range (TEMP2) against its value d bars back; from row n + d + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indCvi(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1, d = c.p2, out = c.line[0];
    for (int i = 1; i <= c.bars; ++i) {
        auto h = at(t, i, col.high), l = at(t, i, col.low);
        put(t, i, col.temp1, h && l ? std::optional<double>(*h - *l) : std::nullopt);
    }
    ema(t, n, col.temp2, col.temp1);
    for (int i = n; i <= c.bars; ++i) {
        auto now = at(t, i, col.temp2), back = at(t, i - d, col.temp2);
        std::optional<float> change;
        if (now && back) change = divide(*now - *back, *back);
        put(t, i, out, change ? std::optional<double>(*change * 100.0f) : std::nullopt);
    }
    blank(t, n, out);
    mark(t, out);
}

}  // namespace tavrix::ind
