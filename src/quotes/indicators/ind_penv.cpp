// PENV: price envelope: EMA(n) of the close and lines w percent above and below it.
#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

void indPenv(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const float up = 1.0f + static_cast<float>(c.p2) / 100.0f;
    const float down = 1.0f - static_cast<float>(c.p2) / 100.0f;
    const int upper = c.line[0], lower = c.line[1], middle = c.line[2];
    ema(t, n, middle, t.columns().close);
    for (int i = 1; i <= c.bars; ++i) {
        auto mid = at(t, i, middle);
        putRounded(t, i, upper, mid ? std::optional<double>(*mid * up) : std::nullopt);
        putRounded(t, i, lower, mid ? std::optional<double>(*mid * down) : std::nullopt);
    }
    for (int line : c.line) {
        blank(t, n, line);
        mark(t, line);
    }
}

}  // namespace tavrix::ind
