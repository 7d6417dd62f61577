// MFI: money flow index. Typical price (TEMP1) and raw money flow (TEMP2);
// the positive and negative flows of the last n bars give 100 - 100 / (1 + P / Q).
// From row n + 2.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indMfi(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1;
    const int out = c.line[0];
    for (int i = 1; i <= c.bars; ++i) {
        auto h = at(t, i, col.high), l = at(t, i, col.low), x = at(t, i, c.src);
        put(t, i, col.temp1, h && l && x ? std::optional<double>((*h + *l + *x) / 3.0f) : std::nullopt);
        auto tp = at(t, i, col.temp1), v = at(t, i, col.volume);
        put(t, i, col.temp2, tp && v ? std::optional<double>(*tp * *v / 1000.0f) : std::nullopt);
    }
    const BarColumn typical(c, col.temp1), money(c, col.temp2);
    float positive = 0, negative = 0, a = 0;
    // Adds (sign +1) or removes (sign -1) bar i's flow by the direction of its typical price.
    auto flow = [&](int i, float sign) {
        auto now = typical.at(i), before = typical.at(i - 1);
        if (now && before) a = *now - *before;
        auto f = money.at(i);
        if (!f) return;
        if (a > 0) positive += sign * *f;
        else if (a < 0) negative += sign * *f;
    };
    float value = 0;  // a failed division stores the previous bar's value again
    auto index = [&]() {
        if (auto ratio = divide(positive, negative))
            if (auto part = divide(100.0f, 1.0f + *ratio)) value = 100.0f - *part;
    };
    for (int i = 2; i <= n + 1 && i <= c.bars; ++i) {
        t.setCell(i, out, 0.0f);
        flow(i, 1.0f);
    }
    if (isBar(c, n + 1)) {
        index();
        t.setCell(n + 1, out, value);
    }
    for (int i = n + 2; i <= c.bars; ++i) {
        flow(i - n, -1.0f);
        flow(i, 1.0f);
        index();
        t.setCell(i, out, round5(value));
    }
    blank(t, n + 1, out);
    mark(t, out);
}

}  // namespace tavrix::ind
