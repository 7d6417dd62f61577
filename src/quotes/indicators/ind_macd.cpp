// MACD: EMA(fast) - EMA(slow), its EMA(signal) and the histogram; all three
// lines start at row max(fast, slow) + signal + 1.
#include <algorithm>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

namespace {

// Step by step: the averages, then the MACD line, then its average, then the histogram.
void macdInSteps(const IndicatorCall& c, int m) {
    QuoteTable& t = c.table;
    const int temp1 = t.columns().temp1, temp2 = t.columns().temp2;
    const int macd = c.line[0], signal = c.line[1], histogram = c.line[2];
    const int periods[2] = {c.p1, c.p2};
    const int outs[2] = {temp1, temp2};
    emas(t, periods, outs, c.src);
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
    for (int i = 2; i <= c.bars; ++i) {
        if (source.hasValue(i)) x = source.value[i];
        const float f = round5(k1 * (x - fast) + fast);
        const float s = round5(k2 * (x - slow) + slow);
        const bool fastOk = std::isfinite(f), slowOk = std::isfinite(s);
        if (fastOk) {
            t.setCell(i, temp1, f);
            fast = f;
        } else {
            t.clearCell(i, temp1);
        }
        if (slowOk) {
            t.setCell(i, temp2, s);
            slow = s;
        } else {
            t.clearCell(i, temp2);
        }
        // The averages have no value on their own blank rows.
        bool lineOk = false;
        float value = 0;
        if (i >= m && fastOk && slowOk && i > c.p1 && i > c.p2) {
            value = round5(f - s);
            lineOk = std::isfinite(value);
        }
        if (lineOk) {
            t.setCell(i, macd, value);
            line = value;
        } else {
            t.clearCell(i, macd);
        }
        const float a = round5(k3 * (line - average) + average);
        const bool averageOk = std::isfinite(a);
        if (averageOk) {
            t.setCell(i, signal, a);
            average = a;
        } else {
            t.clearCell(i, signal);
        }
        if (i > m + c.p3) put(t, i, histogram, lineOk && averageOk ? std::optional<double>(value - a) : std::nullopt);
    }
    blank(t, c.p1, temp1);
    mark(t, temp1);
    blank(t, c.p2, temp2);
    mark(t, temp2);
}

}  // namespace

void indMacd(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int m = std::max(c.p1, c.p2);
    const int columns[] = {t.columns().temp1, t.columns().temp2, c.line[0], c.line[1], c.line[2]};
    bool onePass = true;
    for (int column : columns) onePass &= column >= 0 && column != c.src;
    if (onePass) macdInOnePass(c, m);
    else macdInSteps(c, m);
    for (int line : c.line) {
        blank(t, m + c.p3, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
