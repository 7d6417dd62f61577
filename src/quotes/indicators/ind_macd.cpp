// MACD: EMA(fast) - EMA(slow), its EMA(signal) and the histogram; all three
// lines start at row max(fast, slow) + signal + 1.
#include <algorithm>
#include <array>
#include <limits>

#include "quotes/chain_plan.h"
#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"
#include "quotes/indicator_steps.h"

namespace tavrix::ind {

namespace {

// The averages, then the MACD line, then its average, then the histogram, step by step
// (m = the larger period).
void macdValues(const IndicatorCall& c, int m) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int macd = c.line[0], signal = c.line[1], histogram = c.line[2];
    ema(t, c.p1, temp1, c.src);
    ema(t, c.p2, temp2, c.src);
    blank(t, m, macd);
    for (int i = std::max(m, 1); i <= c.bars; ++i) {
        auto fast = at(t, i, temp1);
        auto slow = at(t, i, temp2);
        putRounded(t, i, macd, fast && slow ? std::optional<double>(*fast - *slow) : std::nullopt);
    }
    ema(t, c.p3, signal, macd);
    for (int j = std::max(m + c.p3, 1); j <= c.bars; ++j) {
        auto a = at(t, j, macd);
        auto b = at(t, j, signal);
        put(t, j, histogram, a && b ? std::optional<double>(*a - *b) : std::nullopt);
    }
}

// The leading blank rows of the three lines, all drawn.
void macdLines(const IndicatorCall& c, int m) {
    for (int line : c.line) {
        blank(c.table, m + c.p3, line);
        mark(c.table, line);
    }
}

}  // namespace

// The reference form.
void indMacd(const IndicatorCall& c) {
    const int m = std::max(c.p1, c.p2);
    macdValues(c, m);
    macdLines(c, m);
}

#if defined(__x86_64__)
namespace {

// The same values in one pass: row i of every line depends only on row i of the
// averages and row i - 1 of the signal, so the three recursions run side by side.
void macdInOnePass(const IndicatorCall& c, int m) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int macd = c.line[0], signal = c.line[1], histogram = c.line[2];
    const ColumnValues source = t.columnValues(c.src);
    float k1 = 0, k2 = 0, k3 = 0;
    assign(k1, 2.0f / static_cast<float>(c.p1 + 1));
    assign(k2, 2.0f / static_cast<float>(c.p2 + 1));
    assign(k3, 2.0f / static_cast<float>(c.p3 + 1));
    float fast = 0, slow = 0, average = 0, x = 0, line = 0;
    if (c.bars >= 1) {
        t.copyCell(1, c.src, 1, temp1);
        t.copyCell(1, c.src, 1, temp2);
        if (source.hasValue(1)) fast = slow = source.value[1];
        t.clearCell(1, macd);  // row 1 is within the blank rows (m >= 1)
        t.clearCell(1, signal);
    }
    // A step's result goes to its cell and is what the next step reads back; a result that
    // is not finite leaves the cell without a value and the variable as it was.
    auto step = [&t](int row, int column, float result, float& variable) {
        if (!std::isfinite(result)) {
            t.clearCell(row, column);
            return false;
        }
        t.setCell(row, column, result);
        variable = result;
        return true;
    };
    for (int i = 2; i <= c.bars; ++i) {
        if (source.hasValue(i)) x = source.value[i];
        const bool fastOk = step(i, temp1, emaStep(k1, x, fast), fast);
        const bool slowOk = step(i, temp2, emaStep(k2, x, slow), slow);
        // The averages have no value on their own blank rows.
        bool lineOk = false;
        if (i >= m && fastOk && slowOk && i > c.p1 && i > c.p2) lineOk = step(i, macd, round5(fast - slow), line);
        else t.clearCell(i, macd);
        const bool averageOk = step(i, signal, emaStep(k3, line, average), average);
        if (i > m + c.p3)
            put(t, i, histogram, lineOk && averageOk ? std::optional<double>(line - average) : std::nullopt);
    }
    blank(t, c.p1, temp1);
    mark(t, temp1);
    blank(t, c.p2, temp2);
    mark(t, temp2);
}

// The same values from the chains stepped ahead (macdChains): the averages, the
// signal line and the MACD line under it; the histogram is worked out here.
void macdFromReady(const IndicatorCall& c, int m) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int macd = c.line[0], signal = c.line[1], histogram = c.line[2];
    const float *fast = c.ready->line[0], *slow = c.ready->line[1], *average = c.ready->line[2];
    const float* line = c.ready->line[3];
    const int bars = c.bars;
    t.copyCell(1, c.src, 1, temp1);
    t.copyCell(1, c.src, 1, temp2);
    t.clearCell(1, macd);
    t.clearCell(1, signal);
    auto rows = [](const float* values, int from, int to) {
        return std::span<const float>(values + from, static_cast<std::size_t>(to - from + 1));
    };
    t.setSingles(temp1, 2, rows(fast, 2, bars));
    t.setSingles(temp2, 2, rows(slow, 2, bars));
    t.setSingles(signal, 2, rows(average, 2, bars));
    // The MACD line has no value up to row m; the histogram is written after m + p3.
    std::array<float, kTableRows> values, differences;
    for (int i = 2; i <= bars; ++i)
        values[static_cast<std::size_t>(i)] = i > m ? line[i] : std::numeric_limits<float>::quiet_NaN();
    t.setSingles(macd, 2, rows(values.data(), 2, bars));
    const int from = m + c.p3 + 1;
    for (int i = from; i <= bars; ++i) differences[static_cast<std::size_t>(i)] = line[i] - average[i];
    if (from <= bars) t.setSingles(histogram, from, rows(differences.data(), from, bars));
    blank(t, c.p1, temp1);
    mark(t, temp1);
    blank(t, c.p2, temp2);
    mark(t, temp2);
}

}  // namespace

// Ready lines: the fast and slow averages (rows 2..bars), the signal line (rows
// 2..bars) and the MACD line (rows m + 1..bars).
bool macdChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready) {
    if (c.bars < 2 || c.p1 < 1 || c.p2 < 1 || c.p3 < 1 || !lanes.room(ChainStep::Ema, 3, 1)) return false;
    const ColumnValues source = c.table.columnValues(c.src);
    if (!lanes.withinBound(source, c.bars)) return false;
    ChainLane fast, slow, signal;
    fast.k = 2.0f / static_cast<float>(c.p1 + 1);
    slow.k = 2.0f / static_cast<float>(c.p2 + 1);
    fast.seed = slow.seed = source.value[1];
    fast.input = slow.input = source.value;
    const int f = lanes.add(fast), s = lanes.add(slow);
    // The signal line steps from row 2 with 0 for the MACD line before it has a value.
    signal.k = 2.0f / static_cast<float>(c.p3 + 1);
    signal.minuend = f;
    signal.subtrahend = s;
    signal.from = std::max(c.p1, c.p2) + 1;
    const int g = lanes.add(signal);
    ready.line = {lanes.values(f), lanes.values(s), lanes.values(g), lanes.differences(g)};
    return true;
}

// The fast form: from the chains stepped ahead, or in one pass, where the averages and
// lines are columns of their own.
void indMacdFast(const IndicatorCall& c) {
    const int m = std::max(c.p1, c.p2);
    const int columns[] = {c.table.columns().temp1, c.table.columns().temp2, c.line[0], c.line[1], c.line[2]};
    bool onePass = true;
    for (int column : columns) onePass &= column >= 0 && column != c.src;
    if (onePass && c.ready) macdFromReady(c, m);
    else if (onePass) macdInOnePass(c, m);
    else macdValues(c, m);
    macdLines(c, m);
}
#endif

}  // namespace tavrix::ind
