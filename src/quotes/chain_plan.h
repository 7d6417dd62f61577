#pragma once
// The running averages of the eight slots, stepped side by side before the slots are
// computed (chain_lanes.h). A slot whose indicator has a planner, and whose inputs
// are price columns within the lanes' bound, gets its chains ready; its routine then
// writes them instead of stepping them itself. The values are the same bit for bit.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "quotes/chain_lanes.h"
#include "quotes/indicator_call.h"
#include "quotes/indicator_engine.h"

namespace tavrix {

// Adds a slot's chains to the lanes and points `ready` at their values; false when
// they do not apply (the routine then computes everything itself).
using ChainPlanner = bool (*)(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);

class ChainPlan {
public:
    // Plans and steps the chains of slots 0..7 over the table as it is now. No routine
    // writes the price columns the chains read; should the table be loaded again before
    // a slot's turn (events run between the slots), no slot gets ready lines any more.
    ChainPlan(QuoteTable& table, std::span<const SlotInput> slots);
    ~ChainPlan();
    ChainPlan(const ChainPlan&) = delete;
    ChainPlan& operator=(const ChainPlan&) = delete;

    // Slot k's ready lines, or nullptr.
    const ReadyLines* ready(int k) const;

private:
    const QuoteTable& table_;
    std::uint64_t revision_;
    std::unique_ptr<ChainLanes> lanes_;
    std::array<ReadyLines, kSlotCount> ready_{};
    std::array<bool, kSlotCount> planned_{};
};

namespace ind {
// The planners, each beside its routine.
bool emaChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);
bool macdChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);
bool atrChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);
bool rsiChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);
bool smaChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);
bool bbandChains(const IndicatorCall& c, ChainLanes& lanes, ReadyLines& ready);
// The running sum of an n-bar window of a column, for the SMA and Bollinger planners; -1
// when no lane or buffer is left.
int runningSumLane(const IndicatorCall& c, ChainLanes& lanes, const ColumnValues& source, int n);
}  // namespace ind

}  // namespace tavrix
