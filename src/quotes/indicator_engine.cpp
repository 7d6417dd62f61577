/*
 * Turns a slot's input into one call of its indicator's routine. slotCall finds the row by code,
 * reads the three parameter texts into numbers, checks the row's guard, and fills an IndicatorCall
 * with the bar count, the source column and slot k's three line columns. computeSlot then attaches
 * any ready lines and runs the form that routineOf picks.
 */
#include "quotes/indicator_engine.h"

#include "platform/text_util.h"
#include "quotes/indicator_blocks.h"
#include "quotes/kernel_set.h"
#include "quotes/number_text.h"

namespace tavrix {

int sourceColumn(const QuoteTable& table, SlotSource source) {
    const auto& col = table.columns();
    switch (source.kind) {
        case SlotSource::Kind::Open:
            return col.open;
        case SlotSource::Kind::High:
            return col.high;
        case SlotSource::Kind::Low:
            return col.low;
        case SlotSource::Kind::Line:
            if (source.slot >= 0 && source.slot < kSlotCount && source.line >= 1 && source.line <= 3)
                return table.slotColumn(source.slot, source.line);
            // A Line source with an invalid slot or line falls through to the close column
            // returned below.
            break;
        case SlotSource::Kind::Default:
        case SlotSource::Kind::Close:
            break;
    }
    return col.close;
}

std::optional<SlotCall> slotCall(QuoteTable& table, int k, const SlotInput& slot) {
    // k is checked here because slotColumn(k, ...) below is called with it.
    if (k < 0 || k >= kSlotCount || slot.code.empty()) return std::nullopt;
    const IndicatorDef* def = findIndicator(slot.code);
    if (!def) return std::nullopt;
    int p1 = paramValue(slot.param1), p2 = paramValue(slot.param2), p3 = paramValue(slot.param3);
    // When the guard fails nothing runs, so computeSlot leaves slot k's line columns as they were.
    if (!guardHolds(def->guard, p1, p2, p3)) return std::nullopt;
    return SlotCall{def, IndicatorCall{table,
                                       ind::barsOf(table),
                                       p1,
                                       p2,
                                       p3,
                                       sourceColumn(table, slot.source),
                                       {table.slotColumn(k, 1), table.slotColumn(k, 2), table.slotColumn(k, 3)},
                                       nullptr}};
}

// Both conditions are needed: the kernel choice must allow fast forms, and the row must have one;
// a row whose fast is nullptr always runs its reference form.
IndicatorRoutine routineOf(const IndicatorDef& def) { return kernels::fast() && def.fast ? def.fast : def.reference; }

void computeSlot(QuoteTable& table, int k, const SlotInput& slot, const ReadyLines* ready) {
    auto call = slotCall(table, k, slot);
    if (!call) return;
    call->call.ready = ready;  // read by fast forms only: the chains are planned only when they run
    routineOf (*call->def)(call->call);
}

}  // namespace tavrix
