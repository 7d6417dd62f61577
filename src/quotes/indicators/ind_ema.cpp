// EMA: up to three exponential moving averages of the source, one per positive period.
// For period n, with k = 2 / (n + 1) and x the source:
//   EMA(1) = x(1);  EMA(i) = emaStep(k, x(i), EMA(i - 1)) = round5(k * (x(i) - EMA(i - 1)) + EMA(i - 1));
//   rows 1..n are then left without a value.
#include "quotes/chain_plan.h"
#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

// The reference form: ema (indicator_blocks.h) into line 1, 2 or 3 for each positive period;
// the lines of the other periods are not touched.
void indEma(const IndicatorCall& c) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    for (int l = 0; l < 3; ++l)
        if (periods[l] > 0) ema(c.table, periods[l], c.line[static_cast<std::size_t>(l)], c.src);
}

#if defined(__x86_64__)
// The fast form: the lines side by side in one pass, or written from the chains stepped ahead.
void indEmaFast(const IndicatorCall& c) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    fast::emas(c.table, periods, c.line, c.src, c.ready);
}

// Ready lines: one per positive period, in order (rows 2..bars).
bool emaChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    int count = 0;
    for (int p : periods) count += p > 0 ? 1 : 0;
    if (count == 0 || c.bars < 2 || !lanes.room(ChainStep::Ema, count)) return false;
    const ColumnValues source = c.table.columnValues(c.src);
    if (!lanes.withinBound(source, c.bars)) return false;
    int l = 0;
    for (int p : periods) {
        if (p <= 0) continue;
        ChainLane lane;
        lane.k = 2.0f / static_cast<float>(p + 1);
        lane.seed = source.value[1];
        lane.input = source.value;
        ready.line[static_cast<std::size_t>(l++)] = lanes.values(lanes.add(lane));
    }
    return true;
}
#endif

}  // namespace tavrix::ind
