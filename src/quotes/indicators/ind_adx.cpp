// ADX: Wilder's directional movement. +DM in TEMP1, -DM in TEMP2 and the true
// range in line 1 are smoothed over n bars; line 2 = +DI, line 3 = -DI, and
// line 1 becomes the ADX, seeded at row n + m (m = extra delay). All three
// lines start at row n + m + 2.
//
// A smoothing period of 0 or less (the routine also runs when only the delay
// is positive) would divide every smoothing step by zero and leave nothing but
// raw true ranges in line 1. Such a period is taken as 1, i.e. no smoothing:
// the lines then show the raw +DI, -DI and DX, starting after the delay.
#include <cmath>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indAdx(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1 > 0 ? c.p1 : 1;
    const int m = c.p2;
    const float nf = static_cast<float>(n), n1 = static_cast<float>(n - 1);

    trueRange(t, c.line[0]);
    const BarColumn high(c, col.high), low(c, col.low);
    BarColumn plusDm(c, col.temp1), minusDm(c, col.temp2);
    BarColumn adx(c, c.line[0]), plus(c, c.line[1]), minus(c, c.line[2]);

    plusDm.put(1, std::nullopt);
    minusDm.put(1, std::nullopt);
    float up = 0, down = 0;
    for (int i = 2; i <= c.bars; ++i) {
        auto h = high.at(i), hp = high.at(i - 1), l = low.at(i), lp = low.at(i - 1);
        if (h && hp) up = *h - *hp;
        if (l && lp) down = *lp - *l;
        float p = 0, q = 0;
        if ((up < 0 && down < 0) || up == down) {
        } else if (up > down) {
            p = up;
        } else {
            q = down;
        }
        plusDm.put(i, p);
        minusDm.put(i, q);
    }
    adx.put(2, 0.0);
    // Wilder's running smoothing of +DM, -DM and the true range, not rounded.
    for (int j = 3; j <= c.bars; ++j) {
        for (BarColumn* column : {&plusDm, &minusDm, &adx}) {
            auto now = column->at(j), before = column->at(j - 1);
            column->put(j, now && before ? std::optional<double>(*now + *before * n1 / nf) : std::nullopt);
        }
    }
    float plusDi = 0, minusDi = 0;  // a failed division stores the previous bar's value again
    for (int j = 3; j <= c.bars; ++j) {
        auto tr = adx.at(j), p = plusDm.at(j), q = minusDm.at(j);
        if (tr && p)
            if (auto v = divide(100.0f * *p, *tr)) plusDi = *v;
        if (tr && q)
            if (auto v = divide(100.0f * *q, *tr)) minusDi = *v;
        plus.putRounded(j, plusDi);
        minus.putRounded(j, minusDi);
    }
    auto dxAt = [&](int row) -> std::optional<float> {
        auto p = plus.at(row), q = minus.at(row);
        if (!p || !q) return std::nullopt;
        return divide(100.0f * std::fabs(*p - *q), *p + *q);
    };
    const int seed = n + m;
    adx.putRounded(seed, dxAt(seed));
    float dx = 0;
    for (int j = seed + 1 < 1 ? 1 : seed + 1; j <= c.bars; ++j) {
        if (auto v = dxAt(j)) dx = *v;
        auto before = adx.at(j - 1);
        adx.putRounded(j, before ? std::optional<double>((*before * n1 + dx) / nf) : std::nullopt);
    }
    for (int line : c.line) {
        blank(t, seed + 1, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
