#pragma once
// The user's strategy: eight indicator slots, trend-bar rules and signal rules.
// Every field but the parameter texts is a position in one of the fixed lists
// below; those positions are the stored form, so the lists must keep their order.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"
#include "quotes/indicator_table.h"
#include "quotes/slot_source.h"

namespace tavrix {

struct IndicatorSlot {
    std::int16_t indicator = 0;  // catalogue position; 0 = none
    std::string param1, param2, param3;
    std::int16_t source = 0;  // position in the slot's source list
    friend bool operator==(const IndicatorSlot&, const IndicatorSlot&) = default;
};

struct TrendRule {
    std::int16_t slot = 0;        // 0 "", 1..8 "Indicator #1".."Indicator #8"
    std::int16_t left = 0;        // trend left-operand list 0..14
    std::int16_t comparison = 0;  // 0 "", 1 ">", 2 "<", 3 ">=", 4 "<="
    std::int16_t right = 0;       // trend right-operand list 0..25
    friend bool operator==(const TrendRule&, const TrendRule&) = default;
};

struct SignalRule {
    std::int16_t slot = 0;     // 0 "", 1..8
    std::int16_t line = 0;     // signal line-operand list 0..7
    std::int16_t cross = 0;    // 0 "", 1 "CrossUp", 2 "CrossDown"
    std::int16_t operand = 0;  // signal operand list 0..18
    friend bool operator==(const SignalRule&, const SignalRule&) = default;
};

struct Strategy {
    std::array<IndicatorSlot, 8> indicatorSlots{};  // ("slots" is a Qt keyword)
    std::array<TrendRule, 3> bullRules{};
    std::array<TrendRule, 3> bearRules{};
    std::array<SignalRule, 6> buyRules{};   // 1..3 open long, 4..6 close long
    std::array<SignalRule, 6> sellRules{};  // 1..3 open short, 4..6 cover short
    std::array<bool, 3> buyOnlyInBullTrend{};
    std::array<bool, 3> sellOnlyInBearTrend{};
    bool buyOnTrendChange = true;
    bool sellOnTrendChange = true;
    friend bool operator==(const Strategy&, const Strategy&) = default;
};

// ---- the indicator catalogue ----
// The dialog's indicator list: the rows of the indicator table at their
// positions, between blank lines and group headers. The positions are the stored form.

struct CatalogueItem {
    std::string_view text;  // exactly as listed, with its two leading blanks
    std::string_view p1, p2, p3;
    SourceUse source;
    Guard required;
};

// The catalogue lines that are not indicators, at their positions.
struct CatalogueLine {
    int position;
    std::string_view text;
};
// clang-format off
inline constexpr CatalogueLine kCatalogueLines[] = {
    {0, ""},  {1, "==OVERLAY ANALYSIS==================="},
    {7, ""},  {8, "==PRICE ANALYSIS====================="},
    {16, ""}, {17, "==VOLUME ANALYSIS===================="},
    {28, ""}, {29, "==VOLATILITY & TREND ANALYSIS========"},
};
// clang-format on

inline constexpr int kCatalogueSize = static_cast<int>(std::size(kCatalogueLines) + indicatorTable().size());
// Positions 0..kCatalogueSize - 1 in their stored order.
const std::array<CatalogueItem, kCatalogueSize>& indicatorCatalogue();
// The item text of a position; "" outside the catalogue.
std::string_view catalogueText(int position);
// Position of the catalogue item whose code is `code`; -1 when none.
int cataloguePosition(std::string_view code);

// ---- the operand lists (positions are the stored form) ----

std::span<const std::string_view> slotChoiceList();     // "", "Indicator #1".."Indicator #8"
std::span<const std::string_view> trendLeftList();      // 0..14
std::span<const std::string_view> comparisonList();     // "", ">", "<", ">=", "<="
std::span<const std::string_view> trendRightList();     // 0..25
std::span<const std::string_view> signalLineList();     // 0..7
std::span<const std::string_view> crossList();          // "", "CrossUp", "CrossDown"
std::span<const std::string_view> signalOperandList();  // 0..18

// ---- derived values ----

// Text strictly between the first "(" and the first ")" when "(" comes first; else "".
std::string indCode(std::string_view itemText);
// Text before the first "(", trimmed, under the same condition; else "".
std::string indName(std::string_view itemText);
// The code of a slot's catalogue item ("" for an empty slot).
std::string slotCode(const IndicatorSlot& slot);

// Parameters to the catalogue defaults of `code`; source "Close" (4), or 0 for "".
void applyDefaults(IndicatorSlot& slot, std::string_view code);
// False for the codes whose indicator row takes its own price inputs (SourceUse::Fixed).
bool sourceSelectable(std::string_view code);
// Source list of slot number k (1..8): "", "Open", "High", "Low", "Close", then
// "Indicator #j - Line m" for every earlier slot j.
std::vector<std::string> sourceList(int k);
// What a slot (slot index 0..7) is computed on, from its source position: the
// default when the position is not in its source list.
SlotSource slotSource(const Strategy& strategy, int slotIndex);
// The source text of a slot: its entry in sourceList, "" when out of range.
std::string slotSourceText(const Strategy& strategy, int slotIndex);

// Numeric value of a parameter text: 16-bit, halves to even; 0 when not numeric or out of range.
std::int16_t parameterValue(std::string_view text);

// Checks the strategy before a chart: missing required parameters are warned
// about and replaced by defaults; the first incomplete rule is reported and fails.
bool validate(Strategy& strategy, Dialogs& dialogs);

// Largest of 0 and all numeric parameters of all eight slots, plus 5.
int firstEvaluatedBar(const Strategy& strategy);

}  // namespace tavrix
