// CCI: commodity channel index of the typical price (TEMP1) against its
// SMA(n) (TEMP2) and mean deviation, in double precision; from row n + 1.
#include <cmath>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indCci(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1;
    for (int i = 1; i <= c.bars; ++i) {
        auto h = at(t, i, col.high), l = at(t, i, col.low), x = at(t, i, col.close);
        put(t, i, col.temp1, h && l && x ? std::optional<double>((*h + *l + *x) / 3.0f) : std::nullopt);
    }
    sma(t, n, col.temp2, col.temp1);
    const BarColumn typicalPrice(c, col.temp1);
    for (int i = n + 1; i <= c.bars; ++i) {
        auto mean = at(t, i, col.temp2), typical = typicalPrice.at(i);
        double sum = 0;
        if (mean) {
            const double m = *mean;
            for (int j = i - n + 1; j <= i; ++j) {  // rows 1..i
                const float v = typicalPrice.valueOrNaN(j);
                if (!std::isnan(v)) sum += std::fabs(static_cast<double>(v) - m);
            }
        }
        const double md = sum / n;
        std::optional<double> cci;
        if (mean && typical && md != 0.0)
            cci = round5((static_cast<double>(*typical) - static_cast<double>(*mean)) / (md * 0.015));
        putDouble(t, i, c.line[0], cci);
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
