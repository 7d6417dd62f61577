#include "strategy/chart_data.h"

#include "strategy/evaluation.h"

namespace tavrix {

SlotInput slotInput(const Strategy& strategy, int k) {
    SlotInput in;
    if (k < 0 || k >= kSlotCount) return in;
    const IndicatorSlot& slot = strategy.indicatorSlots[static_cast<std::size_t>(k)];
    in.code = slotCode(slot);
    in.param1 = slot.param1;
    in.param2 = slot.param2;
    in.param3 = slot.param3;
    in.source = slotSource(strategy, k);
    return in;
}

void computeChartData(QuoteTable& table, const Strategy& strategy, EventPump& events) {
    table.firstUsableBar = 10;
    table.firstEvaluatedBar = 0;
    table.clearIndicatorHeaders();
    // Lines a slot does not produce now must not keep an earlier chart's values.
    table.clearIndicatorColumns();
    for (int k = 0; k < kSlotCount; ++k) {
        events.processEvents();
        computeSlot(table, k, slotInput(strategy, k));
    }
    table.firstEvaluatedBar = firstEvaluatedBar(strategy);
    evaluateStrategy(table, strategy);
}

}  // namespace tavrix
