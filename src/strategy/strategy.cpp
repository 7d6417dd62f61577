#include "strategy/strategy.h"

#include <algorithm>

#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

using S = SourceUse;
using R = Required;

constexpr std::array<CatalogueItem, kCatalogueSize> kCatalogue = {{
    {"", "", "", "", S::None, R::None},
    {"==OVERLAY ANALYSIS===================", "", "", "", S::None, R::None},
    {"  EMA (EMA)", "20", "50", "100", S::List, R::AnyOfThree},
    {"  SMA (SMA)", "13", "25", "50", S::List, R::AnyOfThree},
    {"  Bollinger Bands (BBAND)", "20", "2", "---", S::Fixed, R::P1AndP2},
    {"  Price Envelope (PENV)", "25", "10", "---", S::Fixed, R::P1AndP2},
    {"  Price Channel (PCHL)", "20", "---", "---", S::Fixed, R::P1},
    {"", "", "", "", S::None, R::None},
    {"==PRICE ANALYSIS=====================", "", "", "", S::None, R::None},
    {"  Balance of Power (BOP)", "14", "---", "---", S::List, R::P1},
    {"  MACD & Histogram (MACD)", "12", "26", "9", S::List, R::AllThree},
    {"  Rate-of-Change (ROC)", "12", "---", "---", S::List, R::P1},
    {"  Relative Strength Index (RSI)", "14", "---", "---", S::List, R::P1},
    {"  Stochastics (STOC)", "14", "3", "3", S::List, R::AllThree},
    {"  Ultimate Oscillator (ULT)", "7", "14", "28", S::List, R::AllThree},
    {"  Williams' %R (WPR)", "14", "---", "---", S::List, R::P1},
    {"", "", "", "", S::None, R::None},
    {"==VOLUME ANALYSIS====================", "", "", "", S::None, R::None},
    {"  Chaikin Money Flow (CMF)", "21", "---", "---", S::List, R::P1},
    {"  Ease of Movement (EOM)", "20", "9", "---", S::List, R::P1AndP2},
    {"  Elders Force Index (EFI)", "9", "---", "---", S::List, R::P1},
    {"  Money Flow Index (MFI)", "14", "---", "---", S::List, R::P1},
    {"  Positive Volume Index (PVI)", "25", "---", "---", S::List, R::P1},
    {"  Negative Volume Index (NVI)", "25", "---", "---", S::List, R::P1},
    {"  Price Volume Trend (PVT)", "30", "---", "---", S::List, R::P1},
    {"  Volume Accumulation (A/D)", "20", "---", "---", S::List, R::P1},
    {"  On Balance Volume (OBV)", "20", "---", "---", S::List, R::P1},
    {"  Up/Down Volume Ratio (UDVR)", "10", "9", "---", S::List, R::P1},
    {"", "", "", "", S::None, R::None},
    {"==VOLATILITY & TREND ANALYSIS========", "", "", "", S::None, R::None},
    {"  Average True Range (ATR)", "14", "---", "---", S::Fixed, R::P1},
    {"  Bollinger Bands Width (BBW)", "20", "2", "---", S::Fixed, R::P1AndP2},
    {"  Chaikin Volatility Index (CVI)", "10", "10", "---", S::Fixed, R::P1AndP2},
    {"  Avg Directional Move (ADX)", "14", "9", "---", S::Fixed, R::P1AndP2},
    {"  Commodity Channel Idx (CCI)", "20", "---", "---", S::Fixed, R::P1},
    {"  Aroon Indicator (ARL)", "25", "---", "---", S::Fixed, R::P1},
    {"  Aroon Oscillator (ARO)", "25", "---", "---", S::Fixed, R::P1},
    {"  Trend Detection Index (TDI)", "20", "---", "---", S::Fixed, R::P1},
}};

constexpr std::string_view kSlotChoices[] = {"",             "Indicator #1", "Indicator #2",
                                             "Indicator #3", "Indicator #4", "Indicator #5",
                                             "Indicator #6", "Indicator #7", "Indicator #8"};
constexpr std::string_view kTrendLeft[] = {"",           "Ind-Line1",  "Ind-Line2",  "Ind-Line3", "Open",
                                           "High",       "Low",        "Close",      "Prev-Line1", "Prev-Line2",
                                           "Prev-Line3", "Prev-Open",  "Prev-High",  "Prev-Low",  "Prev-Close"};
constexpr std::string_view kComparisons[] = {"", ">", "<", ">=", "<="};
constexpr std::string_view kTrendRight[] = {
    "",    "Ind-Line1", "Ind-Line2", "Ind-Line3", "Open",       "High",       "Low",
    "Close", "0",       "20",        "30",        "50",         "70",         "80",
    "100", "-20",       "-50",       "-80",       "-100",       "Prev-Line1", "Prev-Line2",
    "Prev-Line3", "Prev-Open", "Prev-High", "Prev-Low", "Prev-Close"};
constexpr std::string_view kSignalLine[] = {"", "Ind-Line1", "Ind-Line2", "Ind-Line3", "Open", "High", "Low", "Close"};
constexpr std::string_view kCrosses[] = {"", "CrossUp", "CrossDown"};
constexpr std::string_view kSignalOperand[] = {"",    "Ind-Line1", "Ind-Line2", "Ind-Line3", "Open",
                                               "High", "Low",      "Close",     "0",         "20",
                                               "30",  "50",        "70",        "80",        "100",
                                               "-20", "-50",       "-80",       "-100"};

constexpr std::string_view kFixedInputCodes[] = {"BBAND", "PENV", "PCHL", "ATR", "BBW", "CVI",
                                                 "ADX",   "CCI",  "ARL",  "ARO", "TDI"};

constexpr const char* kWarningTitle = "Signal Chart";

bool requiredHolds(Required rule, int v1, int v2, int v3) {
    switch (rule) {
    case Required::None: return true;
    case Required::AnyOfThree: return v1 > 0 || v2 > 0 || v3 > 0;
    case Required::P1: return v1 > 0;
    case Required::P1AndP2: return v1 > 0 && v2 > 0;
    case Required::AllThree: return v1 > 0 && v2 > 0 && v3 > 0;
    }
    return true;
}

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

std::string_view catalogueText(int position) {
    return position >= 0 && position < kCatalogueSize ? kCatalogue[static_cast<std::size_t>(position)].text
                                                      : std::string_view();
}

int cataloguePosition(std::string_view code) {
    if (code.empty()) return -1;
    for (int i = 0; i < kCatalogueSize; ++i)
        if (indCode(kCatalogue[static_cast<std::size_t>(i)].text) == code) return i;
    return -1;
}

std::span<const std::string_view> slotChoiceList() { return kSlotChoices; }
std::span<const std::string_view> trendLeftList() { return kTrendLeft; }
std::span<const std::string_view> comparisonList() { return kComparisons; }
std::span<const std::string_view> trendRightList() { return kTrendRight; }
std::span<const std::string_view> signalLineList() { return kSignalLine; }
std::span<const std::string_view> crossList() { return kCrosses; }
std::span<const std::string_view> signalOperandList() { return kSignalOperand; }

std::string indCode(std::string_view itemText) {
    std::size_t open = itemText.find('(');
    std::size_t close = itemText.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) return {};
    return std::string(itemText.substr(open + 1, close - open - 1));
}

std::string indName(std::string_view itemText) {
    std::size_t open = itemText.find('(');
    std::size_t close = itemText.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || open > close) return {};
    return text::trim(itemText.substr(0, open), text::kSpaces);
}

std::string slotCode(const IndicatorSlot& slot) { return indCode(catalogueText(slot.indicator)); }

void applyDefaults(IndicatorSlot& slot, std::string_view code) {
    int position = cataloguePosition(code);
    if (position < 0) {
        slot.param1.clear();
        slot.param2.clear();
        slot.param3.clear();
        slot.source = 0;
        return;
    }
    const CatalogueItem& item = kCatalogue[static_cast<std::size_t>(position)];
    slot.param1 = item.p1;
    slot.param2 = item.p2;
    slot.param3 = item.p3;
    slot.source = 4;
}

bool sourceSelectable(std::string_view code) {
    return std::find(std::begin(kFixedInputCodes), std::end(kFixedInputCodes), code) == std::end(kFixedInputCodes);
}

std::vector<std::string> sourceList(int k) {
    k = std::clamp(k, 1, 8);
    std::vector<std::string> list = {"", "Open", "High", "Low", "Close"};
    for (int j = 1; j < k; ++j)
        for (int line = 1; line <= 3; ++line)
            list.push_back("Indicator #" + std::to_string(j) + " - Line " + std::to_string(line));
    return list;
}

std::string slotSourceText(const Strategy& strategy, int slotIndex) {
    if (slotIndex < 0 || slotIndex >= 8) return {};
    int position = strategy.indicatorSlots[static_cast<std::size_t>(slotIndex)].source;
    // Positions 0..4 are the same for every slot; then three per earlier slot.
    static const std::string kPrices[] = {"", "Open", "High", "Low", "Close"};
    if (position >= 0 && position <= 4) return kPrices[position];
    int j = (position - 5) / 3 + 1, line = (position - 5) % 3 + 1;
    if (position < 0 || j > slotIndex) return {};
    return "Indicator #" + std::to_string(j) + " - Line " + std::to_string(line);
}

std::int16_t parameterValue(std::string_view text) { return paramValue(text); }

bool validate(Strategy& strategy, Dialogs& dialogs) {
    for (int n = 1; n <= 8; ++n) {
        IndicatorSlot& slot = strategy.indicatorSlots[static_cast<std::size_t>(n - 1)];
        slot.param1 = text::trim(slot.param1, text::kSpaces);
        slot.param2 = text::trim(slot.param2, text::kSpaces);
        slot.param3 = text::trim(slot.param3, text::kSpaces);
        std::string_view item = catalogueText(slot.indicator);
        std::string code = indCode(item);
        if (code.empty()) continue;
        const CatalogueItem& entry = kCatalogue[static_cast<std::size_t>(slot.indicator)];
        if (requiredHolds(entry.required, parameterValue(slot.param1), parameterValue(slot.param2),
                          parameterValue(slot.param3)))
            continue;
        dialogs.message("Indicator Definition Line # " + std::to_string(n) + " -- " + indName(item) +
                            " -- Required Parameters not supplied\r\rClick OK to use default parameter value",
                        MessageIcon::Warning, kWarningTitle);
        applyDefaults(slot, code);
    }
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

int firstEvaluatedBar(const Strategy& strategy) {
    int largest = 0;
    for (const auto& slot : strategy.indicatorSlots)
        for (const std::string* p : {&slot.param1, &slot.param2, &slot.param3})
            largest = std::max<int>(largest, parameterValue(*p));
    return largest + 5;
}

}  // namespace tavrix
