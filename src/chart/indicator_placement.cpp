#include "chart/indicator_placement.h"

#include "chart/chart_layout.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix::chart {

namespace {

std::string_view param(const IndicatorSlot& slot, int n) {
    switch (n) {
        case 1: return slot.param1;
        case 2: return slot.param2;
        case 3: return slot.param3;
    }
    return {};
}

bool fixedInputs(std::string_view code) { return code == "BBAND" || code == "PENV" || code == "PCHL"; }

}  // namespace

SourceLine sourceLine(const Strategy& strategy, int slot) {
    std::string text = slotSourceText(strategy, slot);
    // "Indicator #j - Line n": j is the 12th character, n the 21st.
    if (text.size() < 21 || text.rfind("Indicator #", 0) != 0) return {};
    int j = text[11] - '0', n = text[20] - '0';
    if (j < 1 || j > kSlotCount || n < 1 || n > 3) return {};
    return {j - 1, n};
}

std::string whatDesc2(const Strategy& strategy, int slot) {
    if (slot < 0 || slot >= kSlotCount) return {};
    std::string text = slotSourceText(strategy, slot);
    if (text == "Open") return " on OPEN ";
    if (text == "High") return " on HIGH ";
    if (text == "Low") return " on LOW ";
    SourceLine src = sourceLine(strategy, slot);
    if (src.slot < 0) return {};
    const IndicatorSlot& from = strategy.indicatorSlots[static_cast<std::size_t>(src.slot)];
    std::string code = slotCode(from);
    if (code.empty()) return {};
    if (code == "EMA" || code == "SMA")
        return " on " + code + "(" + std::string(text::trimView(param(from, src.line))) + ") ";
    return " on " + code + "(" + std::string(text::trimView(from.param1)) + "," + std::string(text::trimView(from.param2)) +
           "," + std::string(text::trimView(from.param3)) + ") ";
}

std::array<SlotPlacement, kSlotCount> placeSlots(const Strategy& strategy) {
    std::array<SlotPlacement, kSlotCount> out{};
    int panes = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        SlotPlacement& p = out[static_cast<std::size_t>(k)];
        p.code = slotCode(strategy.indicatorSlots[static_cast<std::size_t>(k)]);
        if (p.code.empty()) continue;
        if (!isOverlayCode(p.code)) {
            p.host = k;
            if (panes < kMaxPanes) p.pane = ++panes;
            continue;
        }
        // Price-band overlays take their own price inputs.
        std::string desc = fixedInputs(p.code) ? std::string() : whatDesc2(strategy, k);
        SourceLine src = sourceLine(strategy, k);
        bool onPrices = desc.empty() || desc == " on OPEN " || desc == " on HIGH " || desc == " on LOW ";
        p.host = onPrices || src.slot < 0 ? kPricePane : out[static_cast<std::size_t>(src.slot)].host;
    }
    return out;
}

}  // namespace tavrix::chart
