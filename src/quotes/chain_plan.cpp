#include "quotes/chain_plan.h"

#include <string_view>

#include "quotes/indicator_blocks.h"
#include "quotes/kernel_set.h"

namespace tavrix {

#if defined(__x86_64__)
namespace {

struct PlannerRow {
    std::string_view code;
    ChainPlanner plan;
};
// A slot's EMA lines, MACD's averages and signal line, ATR's and RSI's Wilder averages,
// the running sums of the SMA lines and of the Bollinger middle line.
constexpr PlannerRow kPlanners[] = {
    {"EMA", ind::emaChains}, {"MACD", ind::macdChains}, {"ATR", ind::atrChains},
    {"RSI", ind::rsiChains}, {"SMA", ind::smaChains},   {"BBAND", ind::bbandChains},
};

ChainPlanner plannerOf(std::string_view code) {
    for (const PlannerRow& row : kPlanners)
        if (row.code == code) return row.plan;
    return nullptr;
}

// Lanes are large; each thread keeps one set for the next plan.
thread_local std::unique_ptr<ChainLanes> spareLanes;

}  // namespace
#endif

ChainPlan::ChainPlan(QuoteTable& table, std::span<const SlotInput> slots) : table_(table), revision_(table.revision()) {
#if defined(__x86_64__)
    const int bars = ind::barsOf(table);
    if (bars < 2 || !kernels::fast()) return;  // the reference forms step every chain in their routines
    lanes_ = spareLanes ? std::move(spareLanes) : std::make_unique<ChainLanes>();
    lanes_->clear();
    const auto& col = table.columns();
    bool any = false;
    for (int k = 0; k < kSlotCount && k < static_cast<int>(slots.size()); ++k) {
        const auto call = slotCall(table, k, slots[static_cast<std::size_t>(k)]);
        if (!call) continue;
        const ChainPlanner plan = plannerOf(call->def->code);
        // Chains read price columns only: a line of another slot is not computed yet.
        const int src = call->call.src;
        if (!plan || (src != col.open && src != col.high && src != col.low && src != col.close)) continue;
        planned_[static_cast<std::size_t>(k)] = plan(call->call, *lanes_, ready_[static_cast<std::size_t>(k)]);
        any |= planned_[static_cast<std::size_t>(k)];
    }
    if (any) lanes_->run(bars);
#else
    static_cast<void>(slots);  // only the fast forms take chains stepped ahead
#endif
}

ChainPlan::~ChainPlan() {
#if defined(__x86_64__)
    if (lanes_) spareLanes = std::move(lanes_);
#endif
}

const ReadyLines* ChainPlan::ready(int k) const {
    const bool current = table_.revision() == revision_;
    return current && k >= 0 && k < kSlotCount && planned_[static_cast<std::size_t>(k)]
               ? &ready_[static_cast<std::size_t>(k)]
               : nullptr;
}

}  // namespace tavrix
