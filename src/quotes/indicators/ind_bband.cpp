// BBAND: Bollinger bands on the close: middle = SMA(n), bands = middle +/- m population
// standard deviations. Values from row n + 1.
#include <algorithm>
#include <array>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

void indBband(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const float m = static_cast<float>(c.p2);
    const int close = t.columns().close, temp2 = t.columns().temp2;
    const int upper = c.line[0], lower = c.line[1], middle = c.line[2];
    sma(t, n, middle, close);
    stdDev(t, n, temp2, middle, close);
    const int first = std::max(n, 1);
    const ColumnValues mids = t.columnValues(middle), deviations = t.columnValues(temp2);
    if (first <= c.bars && upper >= 0 && lower >= 0 && upper != lower && upper != middle && upper != temp2 &&
        lower != middle && lower != temp2 && mids.allHaveValues(first, c.bars) && deviations.allHaveValues(first, c.bars)) {
        // Every row has its middle and deviation: both bands into buffers, then into the table.
        std::array<float, kTableRows> up, down;
        for (int i = first; i <= c.bars; ++i) {
            const float mid = mids.value[i], sd = deviations.value[i];
            up[static_cast<std::size_t>(i)] = round5(mid + m * sd);
            down[static_cast<std::size_t>(i)] = round5(mid - m * sd);
        }
        const auto count = static_cast<std::size_t>(c.bars - first + 1);
        t.setSingles(upper, first, std::span<const float>(up.data() + first, count));
        t.setSingles(lower, first, std::span<const float>(down.data() + first, count));
    } else {
        for (int i = first; i <= c.bars; ++i) {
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
    for (int line : c.line) {
        blank(t, n, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
