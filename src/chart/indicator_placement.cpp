#include "chart/indicator_placement.h"

#include "chart/chart_layout.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

namespace {

std::string_view param(const IndicatorSlot& slot, int n) {
    switch (n) {
        case 1:
            return slot.param1;
        case 2:
            return slot.param2;
        case 3:
            return slot.param3;
    }
    return {};
}

// The slot whose line a source reads; nullptr for a price source or an empty slot.
const IndicatorSlot* sourceSlot(const Strategy& strategy, SlotSource src) {
    if (!src.isLine()) return nullptr;
    const IndicatorSlot& from = strategy.indicatorSlots[static_cast<std::size_t>(src.slot)];
    return slotCode(from).empty() ? nullptr : &from;
}

}  // namespace

std::string whatDesc2(const Strategy& strategy, int slot) {
    if (slot < 0 || slot >= kSlotCount) return {};
    const SlotSource src = slotSource(strategy, slot);
    switch (src.kind) {
        case SlotSource::Kind::Open:
            return " on OPEN ";
        case SlotSource::Kind::High:
            return " on HIGH ";
        case SlotSource::Kind::Low:
            return " on LOW ";
        case SlotSource::Kind::Default:
        case SlotSource::Kind::Close:
            return {};
        case SlotSource::Kind::Line:
            break;
    }
    const IndicatorSlot* from = sourceSlot(strategy, src);
    if (!from) return {};
    const std::string code = slotCode(*from);
    // An average's line n is the average of period pn: that one period names it.
    const IndicatorDef* def = findIndicator(code);
    if (def && def->plot == Plot::Average)
        return " on " + code + "(" + std::string(text::trimView(param(*from, src.line))) + ") ";
    return " on " + code + "(" + std::string(text::trimView(from->param1)) + "," +
           std::string(text::trimView(from->param2)) + "," + std::string(text::trimView(from->param3)) + ") ";
}

std::array<SlotPlacement, kSlotCount> placeSlots(const Strategy& strategy) {
    std::array<SlotPlacement, kSlotCount> out{};
    int panes = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        SlotPlacement& p = out[static_cast<std::size_t>(k)];
        p.code = slotCode(strategy.indicatorSlots[static_cast<std::size_t>(k)]);
        if (p.code.empty()) continue;
        p.indicator = findIndicator(p.code);
        if (!p.indicator || !p.indicator->overlay()) {
            p.host = k;
            if (panes < kMaxPanes) p.pane = ++panes;
            continue;
        }
        // An overlay on a line of a non-empty earlier slot shares that slot's host;
        // on the prices, or with its own price inputs, it is drawn in the price pane.
        const SlotSource src = slotSource(strategy, k);
        const bool onLine = p.indicator->source != SourceUse::Fixed && sourceSlot(strategy, src);
        p.host = onLine ? out[static_cast<std::size_t>(src.slot)].host : kPricePane;
    }
    return out;
}

}  // namespace tavrix::chart
