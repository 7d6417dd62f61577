// ATR: average true range; the plain average of the first n true ranges at
// row n (blank), then Wilder's smoothing; from row n + 1.
#include <array>
#include <limits>

#include "quotes/chain_plan.h"
#include "quotes/indicator_call.h"
#include "quotes/indicator_steps.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

namespace {

// The plain average of the first n true ranges (TEMP1) at row n: the sum is built in the
// cell, so one missing true range leaves it without a value.
void atrSeed(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1;
    const int n = c.p1;
    if (!isBar(c, n)) return;
    std::optional<float> sum = 0.0f;
    for (int r = 1; r <= n && sum; ++r) {
        auto v = at(t, r, temp1);
        sum = v ? std::optional<float>(*sum + *v) : std::nullopt;
    }
    putRounded(t, n, c.line[0], sum ? std::optional<double>(*sum / static_cast<float>(n)) : std::nullopt);
}

// Wilder's smoothing of the true ranges from row n + 1 on, rounded, step by step.
void atrSmoothing(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1;
    const int n = c.p1, out = c.line[0];
    for (int i = n + 1; i <= c.bars; ++i) {
        auto prev = at(t, i - 1, out), tr = at(t, i, temp1);
        putRounded(t, i, out, prev && tr ? std::optional<double>(wilderStep(*prev, *tr, n)) : std::nullopt);
    }
}

}  // namespace

// The reference form.
void indAtr(const IndicatorCall& c) {
    trueRange(c.table, c.table.columns().temp1);
    atrSeed(c);
    atrSmoothing(c);
    blank(c.table, c.p1, c.line[0]);
    mark(c.table, c.line[0]);
}

#if defined(__x86_64__)
// The fast form: the true ranges at once, and the smoothing in a register (or from the
// chain stepped ahead) when every later bar has its true range.
void indAtrFast(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1;
    const int n = c.p1, out = c.line[0];
    fast::trueRange(t, temp1, c.ready ? c.ready->line[1] : nullptr);
    atrSeed(c);
    const ColumnValues ranges = t.columnValues(temp1);
    if (n >= 1 && n < c.bars && out >= 0 && temp1 >= 0 && out != temp1 && ranges.allHaveValues(n + 1, c.bars)) {
        std::array<float, kTableRows> values;
        const auto first = t.cellValue(n, out);
        float y = first ? *first : std::numeric_limits<float>::quiet_NaN();  // not finite: no value
        for (int i = n + 1; !c.ready && i <= c.bars; ++i) {
            if (std::isfinite(y)) y = round5(wilderStep(y, ranges.value[i], n));
            values[static_cast<std::size_t>(i)] = y;
        }
        const float* smoothed = c.ready ? c.ready->line[0] : values.data();
        t.setSingles(out, n + 1, std::span<const float>(smoothed + n + 1, static_cast<std::size_t>(c.bars - n)));
    } else {
        atrSmoothing(c);
    }
    blank(t, n, out);
    mark(t, out);
}

// Ready lines: Wilder's smoothing (rows n..bars, the plain average at n) and the
// true ranges (rows 1..bars).
bool atrChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready) {
    const int n = c.p1;
    if (n < 1 || n >= c.bars || !lanes.room(ChainStep::WilderRounded, 1)) return false;
    const QuoteTable& t = c.table;
    const auto& col = t.columns();
    for (int column : {col.high, col.low, col.close})
        if (!lanes.withinBound(t.columnValues(column), c.bars)) return false;
    float* ranges = lanes.buffer();
    if (!ranges || !fast::trueRanges(t, ranges)) return false;
    // The plain average of the first n, as atrSeed builds it in its cell.
    float sum = 0;
    for (int r = 1; r <= n; ++r) sum += ranges[r];
    ChainLane lane;
    lane.step = ChainStep::WilderRounded;
    lane.a = static_cast<float>(n - 1);
    lane.b = static_cast<float>(n);
    lane.first = n + 1;
    lane.seed = round5(sum / lane.b);
    lane.input = ranges;
    ready.line[0] = lanes.values(lanes.add(lane));
    ready.line[1] = ranges;
    return true;
}
#endif

}  // namespace tavrix::ind
