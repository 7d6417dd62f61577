#include "quotes/indicator_engine.h"

#include "platform/text_util.h"
#include "quotes/indicator_blocks.h"
#include "quotes/number_text.h"

namespace tavrix {

bool guardHolds(Guard guard, int p1, int p2, int p3) {
    switch (guard) {
    case Guard::Always: return true;
    case Guard::P1: return p1 > 0;
    case Guard::P1AndP2: return p1 > 0 && p2 > 0;
    case Guard::P1OrP2: return p1 > 0 || p2 > 0;
    case Guard::All: return p1 > 0 && p2 > 0 && p3 > 0;
    }
    return false;
}

const IndicatorDef* findIndicator(std::string_view code) {
    if (code.empty()) return nullptr;
    for (const auto& def : indicatorTable())
        if (def.code == code) return &def;
    return nullptr;
}

int slotSourceColumn(const QuoteTable& table, std::string_view sourceText) {
    const auto& col = table.columns();
    std::string upper = text::upper(sourceText);
    if (upper == "OPEN") return col.open;
    if (upper == "HIGH") return col.high;
    if (upper == "LOW") return col.low;
    if (upper == "CLOSE") return col.close;
    // "Indicator #j - Line m": slot digit at character 12, line digit at character 21.
    constexpr std::string_view kPrefix = "Indicator #";
    if (sourceText.size() >= 21 && sourceText.substr(0, kPrefix.size()) == kPrefix) {
        char slot = sourceText[11];
        char line = sourceText[20];
        if (slot >= '1' && slot <= '8' && line >= '1' && line <= '3') return table.slotColumn(slot - '1', line - '0');
    }
    return col.close;
}

void computeSlot(QuoteTable& table, int k, const SlotInput& slot) {
    if (k < 0 || k >= kSlotCount || slot.code.empty()) return;
    const IndicatorDef* def = findIndicator(slot.code);
    if (!def || !def->routine) return;
    int p1 = paramValue(slot.param1), p2 = paramValue(slot.param2), p3 = paramValue(slot.param3);
    if (!guardHolds(def->guard, p1, p2, p3)) return;
    IndicatorCall call{table, ind::barsOf(table), p1, p2, p3, slotSourceColumn(table, slot.sourceText),
                       {table.slotColumn(k, 1), table.slotColumn(k, 2), table.slotColumn(k, 3)}};
    def->routine(call);
}

}  // namespace tavrix
