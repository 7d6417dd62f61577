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

#include "quotes/indicators/ind_steps.h"
#include "quotes/indicators/indicators.h"

namespace tavrix::ind {

void indAdx(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1 > 0 ? c.p1 : 1;
    const int m = c.p2;
    const int adx = c.line[0], plus = c.line[1], minus = c.line[2];
    const float nf = static_cast<float>(n), n1 = static_cast<float>(n - 1);

    trueRange(t, adx);
    t.clearCell(1, col.temp1);
    t.clearCell(1, col.temp2);
    float up = 0, down = 0;
    for (int i = 2; i <= c.bars; ++i) {
        auto h = at(t, i, col.high), hp = at(t, i - 1, col.high);
        auto l = at(t, i, col.low), lp = at(t, i - 1, col.low);
        if (h && hp) up = *h - *hp;
        if (l && lp) down = *lp - *l;
        float plusDm = 0, minusDm = 0;
        if ((up < 0 && down < 0) || up == down) {
        } else if (up > down) {
            plusDm = up;
        } else {
            minusDm = down;
        }
        t.setCell(i, col.temp1, plusDm);
        t.setCell(i, col.temp2, minusDm);
    }
    if (isBar(c, 2)) t.setCell(2, adx, 0.0f);
    for (int j = 3; j <= c.bars; ++j) {
        for (int column : {static_cast<int>(col.temp1), static_cast<int>(col.temp2), adx}) {
            auto now = at(t, j, column), before = at(t, j - 1, column);
            put(t, j, column, now && before ? std::optional<double>(*now + *before * n1 / nf) : std::nullopt);
        }
    }
    float plusDi = 0, minusDi = 0;  // a failed division stores the previous bar's value again
    for (int j = 3; j <= c.bars; ++j) {
        auto tr = at(t, j, adx), p = at(t, j, col.temp1), q = at(t, j, col.temp2);
        if (tr && p)
            if (auto v = divide(100.0f * *p, *tr)) plusDi = *v;
        if (tr && q)
            if (auto v = divide(100.0f * *q, *tr)) minusDi = *v;
        t.setCell(j, plus, round5(plusDi));
        t.setCell(j, minus, round5(minusDi));
    }
    auto dxAt = [&](int row) -> std::optional<float> {
        auto p = at(t, row, plus), q = at(t, row, minus);
        if (!p || !q) return std::nullopt;
        return divide(100.0f * std::fabs(*p - *q), *p + *q);
    };
    const int seed = n + m;
    if (isBar(c, seed)) putRounded(t, seed, adx, dxAt(seed));
    float dx = 0;
    for (int j = seed + 1 < 1 ? 1 : seed + 1; j <= c.bars; ++j) {
        if (auto v = dxAt(j)) dx = *v;
        auto before = at(t, j - 1, adx);
        putRounded(t, j, adx, before ? std::optional<double>((*before * n1 + dx) / nf) : std::nullopt);
    }
    for (int line : c.line) {
        blank(t, seed + 1, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
