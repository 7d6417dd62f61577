// PVI: positive volume index, as NVI but moving on bars whose volume rose.
// A period not smaller than the number of bars computes nothing at all.
#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

void indPvi(const IndicatorCall& c) {
    if (c.p1 >= c.bars) return;
    volumeIndex(c, false);
}

}  // namespace tavrix::ind
