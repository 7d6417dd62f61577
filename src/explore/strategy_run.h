#pragma once
// A strategy computed on one loaded table again and again with other
// parameters: the first run computes every slot as a chart does; each later run
// computes again only the slots whose input changed and the slots computed on
// their lines, then the trend and signal marks. Indicator columns a changed
// parameter does not touch are kept.
#include <array>
#include <cstdint>

#include "quotes/indicator_engine.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::explore {

class StrategyRun {
public:
    explicit StrategyRun(QuoteTable& table) : table_(table) {}

    // The table's indicator, TREND and SIGNAL columns as computeChartData leaves them.
    void compute(const Strategy& strategy);
    // Slots computed by the last compute (8 for a first run).
    int slotsComputed() const { return slotsComputed_; }

private:
    QuoteTable& table_;
    bool computed_ = false;
    std::uint64_t revision_ = 0;  // the table's revision when computed
    std::array<SlotInput, kSlotCount> last_{};
    int slotsComputed_ = 0;
};

}  // namespace tavrix::explore
