// EMA: up to three exponential moving averages of the source, one per positive period.
#include "quotes/indicator_blocks.h"
#include "quotes/indicator_call.h"

namespace tavrix::ind {

void indEma(const IndicatorCall& c) {
    const int periods[3] = {c.p1, c.p2, c.p3};
    emas(c.table, periods, c.line, c.src);
}

}  // namespace tavrix::ind
