// NVI: negative volume index from 100 at bar 1; it moves by the source's
// relative change only on bars whose volume fell, and its EMA(n).
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void volumeIndex(const IndicatorCall& c, bool onFallingVolume) {
    QuoteTable& t = c.table;
    const int index = c.line[0];
    if (isBar(c, 1)) t.setCell(1, index, 100.0f);
    for (int i = 2; i <= c.bars; ++i) {
        auto v = at(t, i, t.columns().volume), vp = at(t, i - 1, t.columns().volume);
        auto prev = at(t, i - 1, index);
        // A volume that cannot be read counts as no move.
        bool moves = v && vp && (onFallingVolume ? *v < *vp : *v > *vp);
        std::optional<double> next;
        if (moves) {
            auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
            if (now && before && prev) {
                if (auto change = divide(*now - *before, *before)) next = round5(*prev + *change * *prev);
            }
        } else if (prev) {
            next = *prev;
        }
        put(t, i, index, next);
    }
    ema(t, c.p1, c.line[1], index);
    blank(t, c.p1, c.line[1]);
    mark(t, index);
    mark(t, c.line[1]);
}

void indNvi(const IndicatorCall& c) { volumeIndex(c, true); }

}  // namespace tavrix::ind
