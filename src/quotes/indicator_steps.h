#pragma once
// The steps of the running averages, each written once in scalar form. The reference
// forms and the fast forms of the routines both take them from here; the vector forms
// (chain_steps.inc, and the 5-decimal rounding of number_text.cpp) do the same
// operations in the same order, lane by lane, and the forms test holds them equal.
//
// The third step, the 5-decimal rounding of stored values, is round5 (number_text.h).
#include "quotes/number_text.h"

namespace tavrix::ind {

// One step of an exponential moving average with factor k: from the last average y
// towards the new value x, rounded to 5 decimals.
inline float emaStep(float k, float x, float y) { return round5(k * (x - y) + y); }

// One step of Wilder's smoothing over n bars: the last average y weighted n - 1 against
// the new value x, not rounded.
inline float wilderStep(float y, float x, int n) { return (y * static_cast<float>(n - 1) + x) / static_cast<float>(n); }

}  // namespace tavrix::ind
