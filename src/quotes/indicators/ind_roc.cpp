// ROC: rate of change in percent against the source n bars back; from row n + 1.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indRoc(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    for (int i = n + 1; i <= c.bars; ++i) {
        auto now = at(t, i, c.src), back = at(t, i - n, c.src);
        std::optional<float> v;
        if (now && back) v = divide(100.0f * (*now - *back), *back);
        putRounded(t, i, c.line[0], v);
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
