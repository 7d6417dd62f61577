// UDVR: up/down volume ratio of the last n bars (line 2, hidden) and its
// EMA(q), the drawn line 1, from row n + q + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indUdvr(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, q = c.p2;
    const int smooth = c.line[0], ratio = c.line[1];
    blank(t, n, ratio);
    float up = 0, down = 0, a = 0;
    // Adds (sign +1) or removes (sign -1) bar i's volume by the direction of the source.
    auto volume = [&](int i, float sign) {
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        if (now && before) a = *now - *before;
        auto v = at(t, i, t.columns().volume);
        if (!v) return;
        if (a > 0) up += sign * *v;
        else if (a < 0) down += sign * *v;
    };
    float value = 0;  // a failed division stores the previous bar's value again
    for (int i = 2; i <= n + 1 && i <= c.bars; ++i) volume(i, 1.0f);
    if (isBar(c, n + 1)) {
        if (auto r = divide(up, down)) value = *r;
        t.setCell(n + 1, ratio, value);
    }
    for (int i = n + 2; i <= c.bars; ++i) {
        volume(i - n, -1.0f);
        volume(i, 1.0f);
        if (auto r = divide(up, down)) value = *r;
        t.setCell(i, ratio, round5(value));
    }
    ema(t, q, smooth, ratio);
    blank(t, n + q, smooth);
    mark(t, smooth);
    hide(t, ratio);
}

}  // namespace tavrix::ind
