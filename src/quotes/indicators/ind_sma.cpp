// SMA: up to three simple moving averages of the source, one per positive period.
#include "quotes/chain_plan.h"
#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

// The reference form: sma (indicator_blocks.h) into line 1, 2 or 3 for each positive period;
// the lines of the other periods are not touched.
void indSma(const IndicatorCall& c) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    for (int l = 0; l < 3; ++l)
        if (periods[l] > 0) sma(c.table, periods[l], c.line[static_cast<std::size_t>(l)], c.src);
}

#if defined(__x86_64__)
// The fast form: the running sums of all lines in one pass, or from the chains stepped ahead.
void indSmaFast(const IndicatorCall& c) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    fast::smas(c.table, periods, c.line, c.src, c.ready);
}

// Adds the running sum of an n-bar window of a column (every bar with a value within the
// lanes' bound, 1 <= n < bars) and gives its lane: rows n (the sum of the first n) to bars.
int runningSumLane(const IndicatorCall& c, ChainLanes& lanes, const ColumnValues& source, int n) {
    float* leaving = lanes.buffer();
    if (!leaving) return -1;
    for (int i = n + 1; i <= c.bars; ++i) leaving[i] = source.value[i - n];
    ChainLane lane;
    lane.step = ChainStep::RunningSum;
    for (int r = 1; r <= n; ++r) lane.seed += source.value[r];  // finite within the bound
    lane.first = n + 1;
    lane.input = source.value;
    lane.leaving = leaving;
    return lanes.add(lane);
}

// Ready lines: the running sum of each positive period, in order (rows n..bars).
bool smaChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    int count = 0;
    for (int p : periods) {
        if (p >= c.bars) return false;  // a window as long as the table has no running step
        count += p > 0 ? 1 : 0;
    }
    if (count == 0 || !lanes.room(ChainStep::RunningSum, count)) return false;
    const ColumnValues source = c.table.columnValues(c.src);
    if (!lanes.withinBound(source, c.bars)) return false;
    int l = 0;
    for (int p : periods) {
        if (p <= 0) continue;
        const int lane = runningSumLane(c, lanes, source, p);
        if (lane < 0) return false;
        ready.line[static_cast<std::size_t>(l++)] = lanes.values(lane);
    }
    return true;
}
#endif

}  // namespace tavrix::ind
