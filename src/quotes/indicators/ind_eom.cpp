// EOM: ease of movement. The mid-point move of each bar over its "box ratio"
// (volume against the average volume of the first n bars, per one-decimal
// range) in TEMP1, smoothed by EMA(q); from row q + 1. A zero volume or a
// range that rounds to 0 gives the bar no value, and the average carries
// the previous input across it.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indEom(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1, q = c.p2;
    const float average = columnSum(c, col.volume, 1, n) / static_cast<float>(n);
    if (isBar(c, 1)) t.setCell(1, col.temp1, 0.0f);
    float box = 0, range = 0, move = 0;
    for (int i = 2; i <= c.bars; ++i) {
        auto v = at(t, i, col.volume);
        auto h = at(t, i, col.high), l = at(t, i, col.low);
        auto hp = at(t, i - 1, col.high), lp = at(t, i - 1, col.low);
        if (v)
            if (auto b = divide(*v, average * 10.0f)) box = *b;
        if (h && l) range = static_cast<float>(roundHalfEven(*h - *l, 1));
        if (h && l && hp && lp) move = (*h + *l) / 2.0f - (*hp + *lp) / 2.0f;
        std::optional<float> value;
        if (auto ratio = divide(box, range)) value = divide(move, *ratio);
        putRounded(t, i, col.temp1, value);
    }
    ema(t, q, c.line[0], col.temp1);
    blank(t, q, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
