// ARO: Aroon oscillator = Aroon up - Aroon down (not rounded); the two Aroon
// lines are kept in lines 2 and 3, hidden. From row n + 2.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indAro(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const int n = c.p1;
    const int osc = c.line[0], up = c.line[1], down = c.line[2];
    aroonLines(c, n, up, down);
    for (int i = n + 1; i <= c.bars; ++i) {
        auto u = at(t, i, up), d = at(t, i, down);
        put(t, i, osc, u && d ? std::optional<double>(*u - *d) : std::nullopt);
    }
    blank(t, n + 1, osc);
    mark(t, osc);
    hide(t, up);
    hide(t, down);
}

}  // namespace tavrix::ind
