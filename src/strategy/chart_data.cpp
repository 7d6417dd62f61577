#include "strategy/chart_data.h"

#include <array>

#include "quotes/chain_plan.h"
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
    std::array<SlotInput, kSlotCount> slots;
    for (int k = 0; k < kSlotCount; ++k) slots[static_cast<std::size_t>(k)] = slotInput(strategy, k);
    // The slots' running averages first, side by side; each slot then writes its own.
    const ChainPlan chains(table, slots);
    for (int k = 0; k < kSlotCount; ++k) {
        events.processEvents();
        computeSlot(table, k, slots[static_cast<std::size_t>(k)], chains.ready(k));
    }
    table.firstEvaluatedBar = firstEvaluatedBar(strategy);
    evaluateStrategy(table, strategy);
}

}  // namespace tavrix
