/*
 * Defines the fixed tables behind a strategy's settings and the checks on them. A catalogue is
 * built at compile time from the catalogue lines and the indicator table, and the choice lists
 * give the texts whose positions rules store. Item texts of the form "Name (CODE)" are split into
 * code and name, and a slot's source position is turned into a price or a line of an earlier slot.
 * validate trims and checks slot parameters, falling back to defaults after a warning, then
 * rejects partly filled rules; firstEvaluatedBar derives the first evaluated bar from the
 * parameters.
 */
#include "strategy/strategy.h"

#include <algorithm>

#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

// The catalogue: every position filled exactly once, by a line or by an indicator row.
constexpr std::array<CatalogueItem, kCatalogueSize> buildCatalogue() {
    std::array<CatalogueItem, kCatalogueSize> items{};
    std::array<int, kCatalogueSize> filled{};
    auto place = [&](int position, const CatalogueItem& item) {
        // The post-increment both marks the position and tests whether it was taken before.
        // kCatalogue is constexpr, so reaching the throw during its constant evaluation stops the
        // build instead of failing at run time.
        if (position < 0 || position >= kCatalogueSize || filled[static_cast<std::size_t>(position)]++ != 0)
            throw "a catalogue position is used twice or lies outside the catalogue";
        items[static_cast<std::size_t>(position)] = item;
    };
    for (const CatalogueLine& line : kCatalogueLines)
        place(line.position, {line.text, "", "", "", SourceUse::None, Guard::Always});
    for (const IndicatorDef& def : indicatorTable())
        place(def.position, {def.text, def.defaults[0], def.defaults[1], def.defaults[2], def.source, def.required});
    return items;
}

constexpr std::array<CatalogueItem, kCatalogueSize> kCatalogue = buildCatalogue();

constexpr std::string_view kSlotChoices[] = {"",
                                             "Indicator #1",
                                             "Indicator #2",
                                             "Indicator #3",
                                             "Indicator #4",
                                             "Indicator #5",
                                             "Indicator #6",
                                             "Indicator #7",
                                             "Indicator #8"};
// A rule stores the position it picked in each list, and evaluation binds that position in operand
// tables of the same order. These entries must therefore keep their order, and position 0 means
// not set.
constexpr std::string_view kTrendLeft[] = {"",           "Ind-Line1", "Ind-Line2", "Ind-Line3",  "Open",
                                           "High",       "Low",       "Close",     "Prev-Line1", "Prev-Line2",
                                           "Prev-Line3", "Prev-Open", "Prev-High", "Prev-Low",   "Prev-Close"};
// Positions 1..4 are the comparison codes that trend evaluation tests as >, <, >= and <=.
constexpr std::string_view kComparisons[] = {"", ">", "<", ">=", "<="};
constexpr std::string_view kTrendRight[] = {
    "",     "Ind-Line1",  "Ind-Line2",  "Ind-Line3",  "Open",      "High",      "Low",      "Close",     "0",
    "20",   "30",         "50",         "70",         "80",        "100",       "-20",      "-50",       "-80",
    "-100", "Prev-Line1", "Prev-Line2", "Prev-Line3", "Prev-Open", "Prev-High", "Prev-Low", "Prev-Close"};
constexpr std::string_view kSignalLine[] = {"", "Ind-Line1", "Ind-Line2", "Ind-Line3", "Open", "High", "Low", "Close"};
// 1 is tested as the line rising through the operand, 2 as it falling through.
constexpr std::string_view kCrosses[] = {"", "CrossUp", "CrossDown"};
constexpr std::string_view kSignalOperand[] = {"",      "Ind-Line1", "Ind-Line2", "Ind-Line3", "Open", "High", "Low",
                                               "Close", "0",         "20",        "30",        "50",   "70",   "80",
                                               "100",   "-20",       "-50",       "-80",       "-100"};

constexpr const char* kWarningTitle = "Signal Chart";

// Counts the rule's four fields that are above 0, and validate accepts only 0 or 4. For example
// slot 2, left 3, comparison 0, right 8 counts 3 and is reported.
template <typename Rule>
int usedPositions(const Rule& r, std::int16_t Rule::*a, std::int16_t Rule::*b, std::int16_t Rule::*c,
                  std::int16_t Rule::*d) {
    return (r.*a > 0) + (r.*b > 0) + (r.*c > 0) + (r.*d > 0);
}

int used(const TrendRule& r) {
    return usedPositions(r, &TrendRule::slot, &TrendRule::left, &TrendRule::comparison, &TrendRule::right);
}
int used(const SignalRule& r) {
    return usedPositions(r, &SignalRule::slot, &SignalRule::line, &SignalRule::cross, &SignalRule::operand);
}

}  // namespace

const std::array<CatalogueItem, kCatalogueSize>& indicatorCatalogue() { return kCatalogue; }

// An out-of-range position, such as an unset slot, gives an empty text, from which indCode yields
// an empty code.
std::string_view catalogueText(int position) {
    return position >= 0 && position < kCatalogueSize ? kCatalogue[static_cast<std::size_t>(position)].text
                                                      : std::string_view();
}

int cataloguePosition(std::string_view code) {
    const IndicatorDef* def = findIndicator(code);
    return def ? def->position : -1;
}

std::span<const std::string_view> slotChoiceList() { return kSlotChoices; }
std::span<const std::string_view> trendLeftList() { return kTrendLeft; }
std::span<const std::string_view> comparisonList() { return kComparisons; }
std::span<const std::string_view> trendRightList() { return kTrendRight; }
std::span<const std::string_view> signalLineList() { return kSignalLine; }
std::span<const std::string_view> crossList() { return kCrosses; }
std::span<const std::string_view> signalOperandList() { return kSignalOperand; }

// Returns the text between the first "(" and the first ")", so "Name (CODE)" gives "CODE". A
// missing bracket, or a ")" before the "(", gives an empty string.
std::string indCode(std::string_view itemText) {
    std::size_t open = itemText.find('(');
    std::size_t close = itemText.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) return {};
    return std::string(itemText.substr(open + 1, close - open - 1));
}

// Applies the same bracket check as indCode, then returns the trimmed text before "(".
std::string indName(std::string_view itemText) {
    std::size_t open = itemText.find('(');
    std::size_t close = itemText.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) return {};
    return text::trim(itemText.substr(0, open), text::kSpaces);
}

std::string slotCode(const IndicatorSlot& slot) { return indCode(catalogueText(slot.indicator)); }

// A code not found clears the parameters and sets source 0 (Default). A known code takes its three
// defaults and source 4, the Close entry of the source list.
void applyDefaults(IndicatorSlot& slot, std::string_view code) {
    const IndicatorDef* def = findIndicator(code);
    if (!def) {
        slot.param1.clear();
        slot.param2.clear();
        slot.param3.clear();
        slot.source = 0;
        return;
    }
    slot.param1 = def->defaults[0];
    slot.param2 = def->defaults[1];
    slot.param3 = def->defaults[2];
    slot.source = 4;
}

// Codes not in the indicator table count as selectable; only a Fixed source locks the choice.
bool sourceSelectable(std::string_view code) {
    const IndicatorDef* def = findIndicator(code);
    return !def || def->source != SourceUse::Fixed;
}

namespace {

// Source positions 0..4 are the same for every slot; then three per earlier slot.
constexpr SlotSource::Kind kPriceSources[] = {SlotSource::Kind::Default, SlotSource::Kind::Open, SlotSource::Kind::High,
                                              SlotSource::Kind::Low, SlotSource::Kind::Close};
constexpr int kFirstLineSource = 5;

}  // namespace

std::vector<std::string> sourceList(int k) {
    k = std::clamp(k, 1, 8);
    std::vector<std::string> list;
    for (SlotSource::Kind kind : kPriceSources) list.push_back(sourceText({kind}));
    for (int j = 0; j < k - 1; ++j)
        for (int line = 1; line <= 3; ++line) list.push_back(sourceText(SlotSource::lineOf(j, line)));
    return list;
}

SlotSource slotSource(const Strategy& strategy, int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kSlotCount) return {};
    const int position = strategy.indicatorSlots[static_cast<std::size_t>(slotIndex)].source;
    if (position < 0) return {};
    if (position < kFirstLineSource) return {kPriceSources[static_cast<std::size_t>(position)]};
    // Positions from 5 on go three per slot. For example, position 10 gives slot (10 - 5) / 3 = 1
    // and line (10 - 5) % 3 + 1 = 3.
    const int slot = (position - kFirstLineSource) / 3, line = (position - kFirstLineSource) % 3 + 1;
    if (slot >= slotIndex) return {};  // only earlier slots are offered
    return SlotSource::lineOf(slot, line);
}

std::string slotSourceText(const Strategy& strategy, int slotIndex) {
    return sourceText(slotSource(strategy, slotIndex));
}

std::int16_t parameterValue(std::string_view text) { return paramValue(text); }

// Trims and may reset slots in place, so the strategy is changed even when false is returned.
bool validate(Strategy& strategy, Dialogs& dialogs) {
    for (int n = 1; n <= 8; ++n) {
        IndicatorSlot& slot = strategy.indicatorSlots[static_cast<std::size_t>(n - 1)];
        slot.param1 = text::trim(slot.param1, text::kSpaces);
        slot.param2 = text::trim(slot.param2, text::kSpaces);
        slot.param3 = text::trim(slot.param3, text::kSpaces);
        std::string_view item = catalogueText(slot.indicator);
        std::string code = indCode(item);
        // Slots with no indicator are skipped. A non-empty code also means slot.indicator was in
        // range, which keeps the kCatalogue index below valid.
        if (code.empty()) continue;
        const CatalogueItem& entry = kCatalogue[static_cast<std::size_t>(slot.indicator)];
        if (guardHolds(entry.required, parameterValue(slot.param1), parameterValue(slot.param2),
                       parameterValue(slot.param3)))
            continue;
        dialogs.message("Indicator Definition Line # " + std::to_string(n) + " -- " + indName(item) +
                            " -- Required Parameters not supplied\r\rClick OK to use default parameter value",
                        MessageIcon::Warning, kWarningTitle);
        // Resets all three parameters and the source, not only the missing ones.
        applyDefaults(slot, code);
    }
    // Returns false, so each check below stops at the first bad rule. Only one error is shown,
    // checked in the order bull, bear, buy, sell.
    auto report = [&](const std::string& text) {
        dialogs.message(text, MessageIcon::Warning, kWarningTitle);
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        int c = used(strategy.bullRules[static_cast<std::size_t>(i)]);
        if (c != 0 && c != 4) return report("Error in Bull Trend Definition #" + std::to_string(i + 1));
    }
    for (int i = 0; i < 3; ++i) {
        int c = used(strategy.bearRules[static_cast<std::size_t>(i)]);
        if (c != 0 && c != 4) return report("Error in Bear Trend Definition #" + std::to_string(i + 1));
    }
    for (int i = 0; i < 6; ++i) {
        int c = used(strategy.buyRules[static_cast<std::size_t>(i)]);
        if (c != 0 && c != 4) return report("Error in Buy Signal Definition #" + std::to_string(i + 1));
    }
    for (int i = 0; i < 6; ++i) {
        int c = used(strategy.sellRules[static_cast<std::size_t>(i)]);
        if (c != 0 && c != 4) return report("Error in Sell Signal Definition #" + std::to_string(i + 1));
    }
    return true;
}

// Takes the largest value among every slot's three parameter texts, including slots without an
// indicator, plus 5. For example, parameters 14, 3 and 26 give 31. Starting at 0 keeps the result
// at least 5.
int firstEvaluatedBar(const Strategy& strategy) {
    int largest = 0;
    for (const auto& slot : strategy.indicatorSlots)
        for (const std::string* p : {&slot.param1, &slot.param2, &slot.param3})
            largest = std::max<int>(largest, parameterValue(*p));
    return largest + 5;
}

}  // namespace tavrix
