// ULT: ultimate oscillator. Buying pressure (TEMP1) and true range against the
// source (TEMP2) summed over three windows a, b, c, weighted 4, 2 and 1.
#include <algorithm>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

namespace {

// One running window sum: drop the row leaving the window, then add the new row.
struct WindowSum {
    int length;
    const BarColumn& column;
    float sum = 0;
    void start(int bar) { sum = columnSum(column, bar - length + 1, bar); }
    void advance(int bar) {
        if (auto v = column.at(bar - length)) sum -= *v;
        if (auto v = column.at(bar)) sum += *v;
    }
};

}  // namespace

void indUlt(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int a = c.p1, b = c.p2, w = c.p3;
    const int out = c.line[0];

    t.clearCell(1, col.temp1);  // bar 1 has neither value
    t.clearCell(1, col.temp2);
    float prev = 0, trueLow = 0;
    for (int i = 2; i <= c.bars; ++i) {
        if (auto p = at(t, i - 1, c.src)) prev = *p;
        auto x = at(t, i, c.src), h = at(t, i, col.high), l = at(t, i, col.low);
        if (l) trueLow = *l < prev ? *l : prev;
        put(t, i, col.temp1, x ? std::optional<double>(*x - trueLow) : std::nullopt);
        std::optional<double> trueRangeOfSource;
        if (h && l) {
            float r = *h - *l;
            if (*h - prev > r) r = *h - prev;
            if (prev - *l > r) r = prev - *l;
            trueRangeOfSource = r;
        }
        put(t, i, col.temp2, trueRangeOfSource);
    }

    const BarColumn pressure(c, col.temp1), ranges(c, col.temp2);
    WindowSum sums[6] = {{a, pressure}, {a, ranges}, {b, pressure}, {b, ranges}, {w, pressure}, {w, ranges}};
    float value = 0;  // a failed division stores the previous bar's value again
    auto store = [&](int bar) {
        const float bpa = sums[0].sum, tra = sums[1].sum, bpb = sums[2].sum, trb = sums[3].sum;
        const float bpc = sums[4].sum, trc = sums[5].sum;
        if (tra != 0.0f && trb != 0.0f && trc != 0.0f) {
            float v = 100.0f * (4.0f * bpa / tra + 2.0f * bpb / trb + bpc / trc) / 7.0f;
            if (std::isfinite(v)) value = v;
        }
        t.setCell(bar, out, round5(value));
    };
    if (isBar(c, w)) {
        for (auto& s : sums) s.start(w);
        store(w);
        for (int i = w + 1; i <= c.bars; ++i) {
            for (auto& s : sums) s.advance(i);
            store(i);
        }
    }
    blank(t, std::max({a, b, w}), out);
    mark(t, out);
}

}  // namespace tavrix::ind
