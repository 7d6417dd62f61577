#pragma once
// A strategy, server tips and a price table made from one fuzz input, for the
// targets that evaluate and draw charts:
//   line 1   control bytes: for each slot its catalogue position and source,
//            then every rule field and flag (positions within their lists)
//   lines 2-25  the 24 parameter texts, slot by slot (any text at all)
//   line 26  server tips separated by "|"
//   the rest a price file (loadPriceCsv), the table everything runs over
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "quotes/quote_csv.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::fuzz {

// Reads the control bytes in turn; 0 past their end.
class ControlBytes {
public:
    explicit ControlBytes(std::string_view bytes) : bytes_(bytes) {}
    unsigned next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u; }
    std::int16_t pick(std::size_t listSize) { return static_cast<std::int16_t>(next() % listSize); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

struct ChartInput {
    Strategy strategy;
    std::vector<std::string> tips;
    QuoteTable table;
    bool tableLoaded = false;
    ControlBytes control{std::string_view()};  // the rest of the control bytes, for further choices
};

inline void readChartInput(std::string_view input, ChartInput& out) {
    out.control = ControlBytes(takeLine(input));
    ControlBytes& control = out.control;
    Strategy& s = out.strategy;
    for (int k = 0; k < 8; ++k) {
        IndicatorSlot& slot = s.indicatorSlots[static_cast<std::size_t>(k)];
        slot.indicator = control.pick(kCatalogueSize);
        slot.source = control.pick(sourceList(k + 1).size());
        slot.param1 = std::string(takeLine(input));
        slot.param2 = std::string(takeLine(input));
        slot.param3 = std::string(takeLine(input));
    }
    for (auto* rules : {&s.bullRules, &s.bearRules}) {
        for (TrendRule& rule : *rules) {
            rule.slot = control.pick(slotChoiceList().size());
            rule.left = control.pick(trendLeftList().size());
            rule.comparison = control.pick(comparisonList().size());
            rule.right = control.pick(trendRightList().size());
        }
    }
    for (auto* rules : {&s.buyRules, &s.sellRules}) {
        for (SignalRule& rule : *rules) {
            rule.slot = control.pick(slotChoiceList().size());
            rule.line = control.pick(signalLineList().size());
            rule.cross = control.pick(crossList().size());
            rule.operand = control.pick(signalOperandList().size());
        }
    }
    const unsigned flags = control.next();
    for (int i = 0; i < 3; ++i) {
        s.buyOnlyInBullTrend[static_cast<std::size_t>(i)] = (flags >> i) & 1u;
        s.sellOnlyInBearTrend[static_cast<std::size_t>(i)] = (flags >> (3 + i)) & 1u;
    }
    s.buyOnTrendChange = (flags >> 6) & 1u;
    s.sellOnTrendChange = (flags >> 7) & 1u;

    std::string_view tips = takeLine(input);
    while (!tips.empty()) {
        const std::size_t bar = tips.find('|');
        out.tips.emplace_back(tips.substr(0, bar));
        tips.remove_prefix(bar == std::string_view::npos ? tips.size() : bar + 1);
    }
    std::string error;
    out.tableLoaded = loadPriceCsv(out.table, input, error);
}

}  // namespace tavrix::fuzz
