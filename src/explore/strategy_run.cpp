#include "explore/strategy_run.h"

#include "platform/event_pump.h"
#include "strategy/chart_data.h"
#include "strategy/evaluation.h"

namespace tavrix::explore {

namespace {

class NoEvents final : public EventPump {
public:
    void processEvents() override {}
};

bool sameInput(const SlotInput& a, const SlotInput& b) {
    return a.code == b.code && a.param1 == b.param1 && a.param2 == b.param2 && a.param3 == b.param3 &&
           a.source == b.source;
}

}  // namespace

void StrategyRun::compute(const Strategy& strategy) {
    std::array<SlotInput, kSlotCount> inputs;
    for (int k = 0; k < kSlotCount; ++k) inputs[static_cast<std::size_t>(k)] = slotInput(strategy, k);
    if (!computed_ || revision_ != table_.revision()) {
        NoEvents events;
        computeChartData(table_, strategy, events);
        computed_ = true;
        revision_ = table_.revision();
        last_ = inputs;
        slotsComputed_ = kSlotCount;
        return;
    }
    // A slot is computed again when its input changed or it reads a line of a
    // slot computed again (sources only name earlier slots).
    std::array<bool, kSlotCount> again{};
    slotsComputed_ = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const SlotSource& source = inputs[i].source;
        const bool onChanged =
            source.isLine() && source.slot >= 0 && source.slot < k && again[static_cast<std::size_t>(source.slot)];
        again[i] = onChanged || !sameInput(inputs[i], last_[i]);
        if (!again[i]) continue;
        // As computeChartData starts: no header mark and no value left from the earlier parameters.
        for (int line = 1; line <= 3; ++line) {
            const int column = table_.slotColumn(k, line);
            table_.clearCell(0, column);
            table_.clearLeadingRows(kMaxBars, column);
        }
        computeSlot(table_, k, inputs[i]);
        ++slotsComputed_;
    }
    last_ = inputs;
    table_.firstEvaluatedBar = firstEvaluatedBar(strategy);
    evaluateStrategy(table_, strategy);
}

}  // namespace tavrix::explore
