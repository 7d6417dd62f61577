#pragma once
// The computation of a chart on a loaded table: the eight indicator slots in
// order, firstEvaluatedBar, then the trend and signal evaluation.
#include "platform/event_pump.h"
#include "quotes/indicator_engine.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix {

// The engine's view of slot k (0..7): its code, parameter texts and source.
SlotInput slotInput(const Strategy& strategy, int k);

// firstUsableBar = 10; indicator headers (and stale indicator lines) cleared;
// slots 0..7 computed with events let run before each; firstEvaluatedBar =
// largest parameter + 5; evaluateStrategy.
void computeChartData(QuoteTable& table, const Strategy& strategy, EventPump& events);

}  // namespace tavrix
