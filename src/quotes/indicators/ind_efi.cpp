// EFI: Elder's force index, volume / 1000 x change of the source (TEMP1),
// smoothed by EMA(n); from row n + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indEfi(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    t.clearCell(1, col.temp1);  // bar 1 has no change
    for (int i = 2; i <= c.bars; ++i) {
        auto v = at(t, i, col.volume), now = at(t, i, c.src), before = at(t, i - 1, c.src);
        putRounded(t, i, col.temp1,
                   v && now && before ? std::optional<double>(*v / 1000.0f * (*now - *before)) : std::nullopt);
    }
    ema(t, c.p1, c.line[0], col.temp1);
    blank(t, c.p1, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
