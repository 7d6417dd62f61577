// RSI: relative strength index with Wilder's smoothed average gain (TEMP1) and
// loss (TEMP2). Line 2 holds their ratio (hidden) unless a smoothing period q
// is given, in which case it becomes the EMA(q) of the RSI and is the one drawn.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indRsi(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, q = c.p2;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int rsi = c.line[0], ratio = c.line[1];
    const float nf = static_cast<float>(n), n1 = static_cast<float>(n - 1);

    BarColumn avgGain(c, temp1), avgLoss(c, temp2), rs(c, ratio);
    // Seed: plain sums of the first n gains and losses.
    float gain = 0, loss = 0, a = 0;
    for (int i = 2; i <= n + 1 && i <= c.bars; ++i) {
        avgGain.put(i, 0.0);
        avgLoss.put(i, 0.0);
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        if (now && before) a = *now - *before;
        if (a > 0) gain += a;
        else loss += std::fabs(a);
    }
    auto ratioAt = [&](int row) {
        auto g = avgGain.at(row), l = avgLoss.at(row);
        rs.put(row, g && l ? divide(*g, *l) : std::nullopt);
    };
    if (isBar(c, n + 1)) {
        avgGain.put(n + 1, gain / nf);
        avgLoss.put(n + 1, loss / nf);
        ratioAt(n + 1);
    }
    // Wilder's smoothing, not rounded; a zero average loss leaves no ratio.
    for (int i = n + 2; i <= c.bars; ++i) {
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        if (now && before) a = *now - *before;
        auto g = avgGain.at(i - 1), l = avgLoss.at(i - 1);
        avgGain.put(i, g ? std::optional<double>((*g * n1 + (a > 0 ? a : 0.0f)) / nf) : std::nullopt);
        avgLoss.put(i, l ? std::optional<double>((*l * n1 + (a <= 0 ? std::fabs(a) : 0.0f)) / nf) : std::nullopt);
        ratioAt(i);
    }
    for (int i = n + 2; i <= c.bars; ++i) {
        auto r = rs.at(i);
        std::optional<float> v;
        if (r)
            if (auto part = divide(100.0f, 1.0f + *r)) v = 100.0f - *part;
        putRounded(t, i, rsi, v);
    }
    blank(t, n + 2, rsi);
    blank(t, n, ratio);  // rows before the first ratio
    mark(t, rsi);
    hide(t, ratio);
    if (q > 0) {
        ema(t, q, ratio, rsi);
        blank(t, n + q, ratio);
        mark(t, ratio);
        hide(t, rsi);
    }
}

}  // namespace tavrix::ind
