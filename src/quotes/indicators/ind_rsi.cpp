// RSI: relative strength index with Wilder's smoothed average gain (TEMP1) and
// loss (TEMP2). Line 2 holds their ratio (hidden) unless a smoothing period q
// is given, in which case it becomes the EMA(q) of the RSI and is the one drawn.
#include <algorithm>
#include <array>

#include "quotes/chain_plan.h"
#include "quotes/indicator_call.h"
#include "quotes/indicator_steps.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

namespace {

// The average gain and loss, their ratio and the index, step by step through the table.
void rsiValues(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int rsi = c.line[0], ratio = c.line[1];
    const float nf = static_cast<float>(n);

    BarColumn avgGain(c, temp1), avgLoss(c, temp2), rs(c, ratio);
    // Seed: plain sums of the first n gains and losses.
    float gain = 0, loss = 0, a = 0;
    for (int i = 2; i <= n + 1 && i <= c.bars; ++i) {
        avgGain.put(i, 0.0);
        avgLoss.put(i, 0.0);
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        if (now && before) a = *now - *before;
        if (a > 0) gain += a;
        else loss += std::fabs(a);
    }
    auto ratioAt = [&](int row) {
        auto g = avgGain.at(row), l = avgLoss.at(row);
        rs.put(row, g && l ? divide(*g, *l) : std::nullopt);
    };
    if (isBar(c, n + 1)) {
        avgGain.put(n + 1, gain / nf);
        avgLoss.put(n + 1, loss / nf);
        ratioAt(n + 1);
    }
    // Wilder's smoothing, not rounded; a zero average loss leaves no ratio.
    for (int i = n + 2; i <= c.bars; ++i) {
        auto now = at(t, i, c.src), before = at(t, i - 1, c.src);
        if (now && before) a = *now - *before;
        auto g = avgGain.at(i - 1), l = avgLoss.at(i - 1);
        avgGain.put(i, g ? std::optional<double>(wilderStep(*g, a > 0 ? a : 0.0f, n)) : std::nullopt);
        avgLoss.put(i, l ? std::optional<double>(wilderStep(*l, a <= 0 ? std::fabs(a) : 0.0f, n)) : std::nullopt);
        ratioAt(i);
    }
    for (int i = n + 2; i <= c.bars; ++i) {
        auto r = rs.at(i);
        std::optional<float> v;
        if (r)
            if (auto part = divide(100.0f, 1.0f + *r)) v = 100.0f - *part;
        putRounded(t, i, rsi, v);
    }
}

// The leading blank rows, which line is drawn, and line 2 as the smoothed RSI when q > 0.
void rsiLines(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, q = c.p2;
    const int rsi = c.line[0], ratio = c.line[1];
    blank(t, n + 2, rsi);
    blank(t, n, ratio);  // rows before the first ratio
    mark(t, rsi);
    hide(t, ratio);
    if (q > 0) {
        ema(t, q, ratio, rsi);
        blank(t, n + q, ratio);
        mark(t, ratio);
        hide(t, rsi);
    }
}

}  // namespace

// The reference form.
void indRsi(const IndicatorCall& c) {
    rsiValues(c);
    rsiLines(c);
}

#if defined(__x86_64__)
namespace {

// Plain sums of the gains and losses of rows 2..n + 1 (within bars), every row with a value.
void seedSums(const float* x, int n, int bars, float& gain, float& loss) {
    for (int i = 2; i <= n + 1 && i <= bars; ++i) {
        const float a = x[i] - x[i - 1];
        if (a > 0) gain += a;
        else loss += std::fabs(a);
    }
}

// ratios[r] = g / l and values[r] = 100 - 100 / (1 + ratio) (not yet rounded) for rows
// from..bars; NaN (no value) where a division fails or a term is not finite, as divide()
// leaves it.
void ratiosAndIndex(const float* gains, const float* losses, int from, int bars, float* ratios, float* values) {
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    for (int r = from; r <= bars; ++r) {
        const float g = gains[r], l = losses[r];
        float q = kNone;
        if (std::isfinite(g) && std::isfinite(l))
            if (auto d = divide(g, l)) q = *d;
        ratios[r] = q;
        float v = kNone;
        if (std::isfinite(q))
            if (auto part = divide(100.0f, 1.0f + q)) v = 100.0f - *part;
        values[r] = v;
    }
}

// The same values when every bar of the source has a value and the averages,
// the ratio and the RSI are columns of their own: the running averages stay in
// registers and every line goes to the table once. A cell has a value exactly
// when its number is finite, so "no value" is kept as a non-finite number.
bool rsiInOnePass(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1, bars = c.bars;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int rsi = c.line[0], ratio = c.line[1];
    const int outs[] = {temp1, temp2, rsi, ratio};
    for (std::size_t i = 0; i < std::size(outs); ++i) {
        if (outs[i] < 0 || outs[i] == c.src) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (outs[j] == outs[i]) return false;
    }
    const ColumnValues source = t.columnValues(c.src);
    if (n < 1 || bars < 2 || !source.allHaveValues(1, bars)) return false;
    const float* x = source.value;
    const float nf = static_cast<float>(n);
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    std::array<float, kTableRows> gains, losses, ratios, values;
    for (int i = 2; i <= n + 1 && i <= bars; ++i) {
        gains[static_cast<std::size_t>(i)] = 0.0f;
        losses[static_cast<std::size_t>(i)] = 0.0f;
    }
    if (c.ready) {
        // Stepped ahead (rsiChains): the seed at n + 1 and the averages after it.
        for (int i = n + 1; i <= bars; ++i) {
            gains[static_cast<std::size_t>(i)] = c.ready->line[0][i];
            losses[static_cast<std::size_t>(i)] = c.ready->line[1][i];
        }
    } else {
        // Seed: plain sums of the first n gains and losses.
        float gain = 0, loss = 0;
        seedSums(x, n, bars, gain, loss);
        if (n + 1 <= bars) {
            gains[static_cast<std::size_t>(n + 1)] = gain / nf;
            losses[static_cast<std::size_t>(n + 1)] = loss / nf;
        }
        // Wilder's smoothing, not rounded.
        float g = n + 1 <= bars ? gains[static_cast<std::size_t>(n + 1)] : kNone;
        float l = n + 1 <= bars ? losses[static_cast<std::size_t>(n + 1)] : kNone;
        for (int i = n + 2; i <= bars; ++i) {
            const float a = x[i] - x[i - 1];
            g = std::isfinite(g) ? wilderStep(g, a > 0 ? a : 0.0f, n) : kNone;
            l = std::isfinite(l) ? wilderStep(l, a <= 0 ? std::fabs(a) : 0.0f, n) : kNone;
            gains[static_cast<std::size_t>(i)] = g;
            losses[static_cast<std::size_t>(i)] = l;
        }
    }
    // A zero average loss leaves no ratio: g / l is then not finite, as it is when g or l is not.
    ratiosAndIndex(gains.data(), losses.data(), n + 1, bars, ratios.data(), values.data());
    if (n + 2 <= bars) round5All(values.data() + n + 2, static_cast<std::size_t>(bars - n - 1));
    auto rows = [&](const std::array<float, kTableRows>& line, int from, int to) {
        return std::span<const float>(line.data() + from, static_cast<std::size_t>(to - from + 1));
    };
    t.setSingles(temp1, 2, rows(gains, 2, bars));
    t.setSingles(temp2, 2, rows(losses, 2, bars));
    if (n + 1 <= bars) t.setSingles(ratio, n + 1, rows(ratios, n + 1, bars));
    if (n + 2 <= bars) t.setSingles(rsi, n + 2, rows(values, n + 2, bars));
    return true;
}

}  // namespace

// Ready lines: the average gain and loss, rows n + 1 (the seed) to bars.
bool rsiChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready) {
    const int n = c.p1, bars = c.bars;
    if (n < 1 || n + 2 > bars || !lanes.room(ChainStep::Wilder, 2)) return false;
    const ColumnValues source = c.table.columnValues(c.src);
    if (!lanes.withinBound(source, bars)) return false;
    float* gainsIn = lanes.buffer();
    float* lossesIn = lanes.buffer();
    if (!gainsIn || !lossesIn) return false;
    const float* x = source.value;
    float gain = 0, loss = 0;
    seedSums(x, n, bars, gain, loss);
    for (int i = n + 2; i <= bars; ++i) {
        const float a = x[i] - x[i - 1];
        gainsIn[i] = a > 0 ? a : 0.0f;
        lossesIn[i] = a <= 0 ? std::fabs(a) : 0.0f;
    }
    ChainLane lane;
    lane.step = ChainStep::Wilder;
    lane.a = static_cast<float>(n - 1);
    lane.b = static_cast<float>(n);
    lane.first = n + 2;
    lane.seed = gain / lane.b;
    lane.input = gainsIn;
    ready.line[0] = lanes.values(lanes.add(lane));
    lane.seed = loss / lane.b;
    lane.input = lossesIn;
    ready.line[1] = lanes.values(lanes.add(lane));
    return true;
}

// The fast form: the values in one pass where it applies.
void indRsiFast(const IndicatorCall& c) {
    if (!rsiInOnePass(c)) rsiValues(c);
    rsiLines(c);
}
#endif

}  // namespace tavrix::ind
