// BBAND: Bollinger bands on the close: middle = SMA(n), bands = middle +/- m population
// standard deviations. Values from row n + 1.
#include <algorithm>
#include <array>
#include <limits>

#include "quotes/chain_plan.h"
#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

namespace {

// The bands from the middle line and the deviation (TEMP2), step by step.
void bands(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const float m = static_cast<float>(c.p2);
    const int temp2 = t.columns().temp2;
    const int upper = c.line[0], lower = c.line[1], middle = c.line[2];
    for (int i = std::max(c.p1, 1); i <= c.bars; ++i) {
        auto mid = at(t, i, middle);
        auto sd = at(t, i, temp2);
        if (mid && sd) {
            putRounded(t, i, upper, *mid + m * *sd);
            putRounded(t, i, lower, *mid - m * *sd);
        } else {
            put(t, i, upper, std::nullopt);
            put(t, i, lower, std::nullopt);
        }
    }
}

// The leading blank rows of the three lines, all drawn.
void bandLines(const IndicatorCall& c) {
    for (int line : c.line) {
        blank(c.table, c.p1, line);
        mark(c.table, line);
    }
}

}  // namespace

// The reference form.
void indBband(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int close = t.columns().close;
    sma(t, c.p1, c.line[2], close);
    stdDev(t, c.p1, t.columns().temp2, c.line[2], close);
    bands(c);
    bandLines(c);
}

#if defined(__x86_64__)
// The fast form: the fast average and deviation; the bands into buffers and rounded
// together when they are no input of either.
void indBbandFast(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const float m = static_cast<float>(c.p2);
    const int close = t.columns().close, temp2 = t.columns().temp2;
    const int upper = c.line[0], lower = c.line[1], middle = c.line[2];
    fast::sma(t, n, middle, close, c.ready ? c.ready->line[0] : nullptr);
    fast::stdDev(t, n, temp2, middle, close);
    const int first = std::max(n, 1);
    if (first <= c.bars && upper >= 0 && lower >= 0 && upper != lower && upper != middle && upper != temp2 &&
        lower != middle && lower != temp2) {
        // A row without its middle or deviation gets a number that is not finite: no value.
        const ColumnValues mids = t.columnValues(middle), deviations = t.columnValues(temp2);
        constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
        std::array<float, kTableRows> up, down;
        for (int i = first; i <= c.bars; ++i) {
            const bool both = mids.hasValue(i) && deviations.hasValue(i);
            const float mid = mids.value[i], sd = deviations.value[i];
            up[static_cast<std::size_t>(i)] = both ? mid + m * sd : kNone;
            down[static_cast<std::size_t>(i)] = both ? mid - m * sd : kNone;
        }
        const auto count = static_cast<std::size_t>(c.bars - first + 1);
        round5All(up.data() + first, count);
        round5All(down.data() + first, count);
        t.setSingles(upper, first, std::span<const float>(up.data() + first, count));
        t.setSingles(lower, first, std::span<const float>(down.data() + first, count));
    } else {
        bands(c);
    }
    bandLines(c);
}

// Ready lines: the running sum of the middle line over the close (rows n..bars).
bool bbandChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready) {
    const int n = c.p1;
    if (n < 1 || n >= c.bars || !lanes.room(ChainStep::RunningSum, 1)) return false;
    const ColumnValues close = c.table.columnValues(c.table.columns().close);
    if (!lanes.withinBound(close, c.bars)) return false;
    const int lane = runningSumLane(c, lanes, close, n);
    if (lane < 0) return false;
    ready.line[0] = lanes.values(lane);
    return true;
}
#endif

}  // namespace tavrix::ind
