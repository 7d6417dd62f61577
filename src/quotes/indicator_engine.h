#pragma once
// The indicator engine: computes one slot by the row of its code in the
// indicator table (routines, guard) into the slot's three line columns.
#include <optional>
#include <string>

#include "quotes/indicator_table.h"
#include "quotes/quote_table.h"
#include "quotes/slot_source.h"

namespace tavrix {

// A slot as the engine sees it: the code of its indicator, its three parameter
// texts and what it is computed on.
struct SlotInput {
    std::string code;
    std::string param1, param2, param3;
    SlotSource source;
};

// The column a source reads: OPEN, HIGH, LOW or CLOSE, or line m of slot j;
// CLOSE for the default and for a line outside slots 0..7 and lines 1..3.
int sourceColumn(const QuoteTable& table, SlotSource source);

// Slot k's routine and what it receives, or nullopt when the slot computes nothing
// (no code, an unknown code, its guard fails).
struct SlotCall {
    const IndicatorDef* def;
    IndicatorCall call;
};
std::optional<SlotCall> slotCall(QuoteTable& table, int k, const SlotInput& slot);

// The form of a row's routine that runs: the fast form when the kernel choice allows fast
// forms and the row has one, else the reference form (kernel_set.h).
IndicatorRoutine routineOf(const IndicatorDef& def);

// Computes slot k (0..7) into its line columns by routineOf; `ready` holds its chains when they
// were stepped ahead (chain_plan.h).
void computeSlot(QuoteTable& table, int k, const SlotInput& slot, const ReadyLines* ready = nullptr);

}  // namespace tavrix
