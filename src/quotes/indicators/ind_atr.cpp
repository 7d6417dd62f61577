// ATR: average true range; the plain average of the first n true ranges at
// row n (blank), then Wilder's smoothing; from row n + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indAtr(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1;
    const int n = c.p1, out = c.line[0];
    const float nf = static_cast<float>(n), n1 = static_cast<float>(n - 1);
    trueRange(t, temp1);
    if (isBar(c, n)) {
        // The sum is built in the cell: one missing true range leaves it without a value.
        std::optional<float> sum = 0.0f;
        for (int r = 1; r <= n && sum; ++r) {
            auto v = at(t, r, temp1);
            sum = v ? std::optional<float>(*sum + *v) : std::nullopt;
        }
        putRounded(t, n, out, sum ? std::optional<double>(*sum / nf) : std::nullopt);
    }
    for (int i = n + 1; i <= c.bars; ++i) {
        auto prev = at(t, i - 1, out), tr = at(t, i, temp1);
        putRounded(t, i, out, prev && tr ? std::optional<double>((*prev * n1 + *tr) / nf) : std::nullopt);
    }
    blank(t, n, out);
    mark(t, out);
}

}  // namespace tavrix::ind
