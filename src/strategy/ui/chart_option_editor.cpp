/*
 * Applies each edit of the Signal Chart dialog to the shared Strategy and display choices and,
 * unless the loading flag is set, writes the changed part to the settings store at once. Index
 * arguments come straight from list positions, so each entry point range-checks them and ignores
 * bad ones. Rule fields are reached by list number through small field tables, and display choices
 * go to the signal section of the store. Choices that need other bars zero the quote table's bar
 * count. The dialog sets the loading flag, calls loadDisplay and loadStrategyFromStore, then
 * clears the flag.
 */
#include "strategy/ui/chart_option_editor.h"

#include "quotes/number_text.h"

namespace tavrix {

namespace {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Maps a list number to the rule field it edits: 0 slot, 1 left, 2 comparison, 3 right. Callers
// must pass 0..3.
std::int16_t& trendField(TrendRule& r, int list) {
    std::int16_t* fields[] = {&r.slot, &r.left, &r.comparison, &r.right};
    return *fields[list];
}

// Same mapping for signal rules: 0 slot, 1 line, 2 cross, 3 operand.
std::int16_t& signalField(SignalRule& r, int list) {
    std::int16_t* fields[] = {&r.slot, &r.line, &r.cross, &r.operand};
    return *fields[list];
}

bool validRule(RuleGroup group, int rule) {
    // Trend groups hold three rules and signal groups six, so Buy rule 5 is valid but Bull rule 3
    // is not.
    const int count = group == RuleGroup::Bull || group == RuleGroup::Bear ? 3 : 6;
    return rule >= 0 && rule < count;
}

}  // namespace

int periodBars(int position) {
    // Positions outside the bars list give 90; inside it, the list's text is parsed as the count.
    if (position < 0 || position >= static_cast<int>(kBarsTexts.size())) return 90;
    return std::stoi(std::string(kBarsTexts[static_cast<std::size_t>(position)]));
}

std::array<int, 4> rulePositions(const Strategy& s, RuleGroup group, int rule) {
    // An invalid group/rule pair yields zeros, which the dialog would show as the first entry of
    // each list.
    if (!validRule(group, rule)) return {0, 0, 0, 0};
    switch (group) {
        case RuleGroup::Bull: {
            const TrendRule& r = s.bullRules[at(rule)];
            return {r.slot, r.left, r.comparison, r.right};
        }
        case RuleGroup::Bear: {
            const TrendRule& r = s.bearRules[at(rule)];
            return {r.slot, r.left, r.comparison, r.right};
        }
        case RuleGroup::Buy: {
            const SignalRule& r = s.buyRules[at(rule)];
            return {r.slot, r.line, r.cross, r.operand};
        }
        case RuleGroup::Sell: {
            const SignalRule& r = s.sellRules[at(rule)];
            return {r.slot, r.line, r.cross, r.operand};
        }
    }
    return {0, 0, 0, 0};
}

ChartOptionEditor::ChartOptionEditor(Strategy& strategy, SettingsStore& store, QuoteTable& table)
    : strategy_(strategy), store_(store), table_(table) {}

// ---------------------------------------------------------------- load sequence

void ChartOptionEditor::loadDisplay(bool intradayOffered) {
    // Without intraday charts the stored frequency is overridden with daily, and the bars value
    // follows the stored period position.
    choices_ = loadDisplayChoices(store_);
    if (!intradayOffered) choices_.frequency = kDailyFrequency;
    currentBars_ = periodBars(choices_.period);
}

void ChartOptionEditor::loadStrategyFromStore() { loadStrategy(store_, strategy_); }

// ---------------------------------------------------------------- slots

void ChartOptionEditor::pickIndicator(int k, int position) {
    // The slot gets the defaults for the picked catalogue entry's code before the whole slot is
    // saved.
    if (k < 0 || k >= kSlotCount || position < 0 || position >= kCatalogueSize) return;
    IndicatorSlot& slot = strategy_.indicatorSlots[at(k)];
    slot.indicator = static_cast<std::int16_t>(position);
    applyDefaults(slot, indCode(catalogueText(position)));
    if (writing()) saveSlot(store_, strategy_, k);
}

void ChartOptionEditor::setParameter(int k, int which, const std::string& text) {
    if (k < 0 || k >= kSlotCount || which < 1 || which > 3) return;
    IndicatorSlot& slot = strategy_.indicatorSlots[at(k)];
    // Parameter box 1..3 maps to param1..param3. The text is stored exactly as typed.
    std::string* params[] = {&slot.param1, &slot.param2, &slot.param3};
    *params[which - 1] = text;
    if (writing()) saveSlot(store_, strategy_, k);
}

void ChartOptionEditor::setSource(int k, int position) {
    // Slot k accepts source positions 0..4+3k, e.g. slot 0 up to 4 and slot 2 up to 10, so each
    // later slot accepts three more positions.
    if (k < 0 || k >= kSlotCount || position < 0 || position > 4 + 3 * k) return;
    strategy_.indicatorSlots[at(k)].source = static_cast<std::int16_t>(position);
    if (writing()) saveSlot(store_, strategy_, k);
}

// ---------------------------------------------------------------- rules

void ChartOptionEditor::setRuleList(RuleGroup group, int rule, int list, int position) {
    if (!validRule(group, rule) || list < 0 || list > 3 || position < 0) return;
    const auto value = static_cast<std::int16_t>(position);
    // Position 0 in the slot list means no slot, so the whole rule is reset to its default instead
    // of one field being stored.
    const bool emptied = list == 0 && position == 0;
    switch (group) {
        case RuleGroup::Bull:
        case RuleGroup::Bear: {
            TrendRule& r = (group == RuleGroup::Bull ? strategy_.bullRules : strategy_.bearRules)[at(rule)];
            if (emptied) r = TrendRule{};
            else trendField(r, list) = value;
            // The whole rule is written, not just the changed field.
            if (writing()) (group == RuleGroup::Bull ? saveBullRule : saveBearRule)(store_, strategy_, rule);
            return;
        }
        case RuleGroup::Buy:
        case RuleGroup::Sell: {
            const bool buy = group == RuleGroup::Buy;
            SignalRule& r = (buy ? strategy_.buyRules : strategy_.sellRules)[at(rule)];
            if (emptied) {
                r = SignalRule{};
                // Only rules 0..2 have an only-in-trend box. Clearing it goes through
                // setOnlyInTrend so that it is also written when not loading.
                if (rule < 3) setOnlyInTrend(group, rule, false);
            } else {
                signalField(r, list) = value;
            }
            if (writing()) (buy ? saveBuyRule : saveSellRule)(store_, strategy_, rule);
            return;
        }
    }
}

void ChartOptionEditor::setOnlyInTrend(RuleGroup group, int rule, bool on) {
    // Only the first three rules of a signal group carry this flag; other ranks and the trend
    // groups are ignored.
    if (rule < 0 || rule >= 3) return;
    if (group == RuleGroup::Buy) {
        strategy_.buyOnlyInBullTrend[at(rule)] = on;
        if (writing()) saveBuyOnlyInBullTrend(store_, strategy_, rule);
    } else if (group == RuleGroup::Sell) {
        strategy_.sellOnlyInBearTrend[at(rule)] = on;
        if (writing()) saveSellOnlyInBearTrend(store_, strategy_, rule);
    }
}

void ChartOptionEditor::setOnTrendChange(RuleGroup group, bool on) {
    // Trend groups have no trend-change flag and are ignored.
    if (group == RuleGroup::Buy) {
        strategy_.buyOnTrendChange = on;
        if (writing()) saveBuyOnTrendChange(store_, strategy_);
    } else if (group == RuleGroup::Sell) {
        strategy_.sellOnTrendChange = on;
        if (writing()) saveSellOnTrendChange(store_, strategy_);
    }
}

// ---------------------------------------------------------------- buttons

void ChartOptionEditor::resetIndicators() { tavrix::resetIndicators(store_, strategy_); }
void ChartOptionEditor::resetBullRules() { tavrix::resetBullRules(store_, strategy_); }
void ChartOptionEditor::resetBearRules() { tavrix::resetBearRules(store_, strategy_); }
void ChartOptionEditor::resetBuyOpenRules() { tavrix::resetBuyOpenRules(store_, strategy_); }
void ChartOptionEditor::resetBuyCloseRules() { tavrix::resetBuyCloseRules(store_, strategy_); }
void ChartOptionEditor::resetSellOpenRules() { tavrix::resetSellOpenRules(store_, strategy_); }
void ChartOptionEditor::resetSellCloseRules() { tavrix::resetSellCloseRules(store_, strategy_); }

// Copies every sell setting onto the buy side, writing each field as it is copied regardless of
// the loading flag.
void ChartOptionEditor::copyFromSell() {
    strategy_.buyOnTrendChange = strategy_.sellOnTrendChange;
    saveBuyOnTrendChange(store_, strategy_);
    for (int i = 0; i < 6; ++i) {
        strategy_.buyRules[at(i)] = strategy_.sellRules[at(i)];
        saveBuyRule(store_, strategy_, i);
    }
    for (int i = 0; i < 3; ++i) {
        strategy_.buyOnlyInBullTrend[at(i)] = strategy_.sellOnlyInBearTrend[at(i)];
        saveBuyOnlyInBullTrend(store_, strategy_, i);
    }
}

// Mirror of copyFromSell, copying buy settings onto the sell side.
void ChartOptionEditor::copyFromBuy() {
    strategy_.sellOnTrendChange = strategy_.buyOnTrendChange;
    saveSellOnTrendChange(store_, strategy_);
    for (int i = 0; i < 6; ++i) {
        strategy_.sellRules[at(i)] = strategy_.buyRules[at(i)];
        saveSellRule(store_, strategy_, i);
    }
    for (int i = 0; i < 3; ++i) {
        strategy_.sellOnlyInBearTrend[at(i)] = strategy_.buyOnlyInBullTrend[at(i)];
        saveSellOnlyInBearTrend(store_, strategy_, i);
    }
}

// Only slots unequal to the snapshot are written, so a validation that changed nothing leaves the
// store untouched.
void ChartOptionEditor::saveChangedSlots(const Strategy& before) {
    for (int k = 0; k < kSlotCount; ++k)
        if (!(strategy_.indicatorSlots[at(k)] == before.indicatorSlots[at(k)])) saveSlot(store_, strategy_, k);
}

// ---------------------------------------------------------------- display lists

int ChartOptionEditor::storedPosition(const char* key, int fallback) const {
    // A missing key reads as the given default, so a first choice equal to that default counts as
    // unchanged.
    const std::string text = store_.get(kSignalSection, key, std::to_string(fallback));
    auto v = parseInt16(text);
    return v ? *v : -1;  // unreadable: differs from every position, so the next choice is written
}

void ChartOptionEditor::markTableEmpty() { table_.barCount = 0; }

void ChartOptionEditor::chooseChartSize(int position) {
    choices_.chartSize = position;
    // Chart size is written on every choice, without comparing with the stored value.
    if (writing()) store_.set(kSignalSection, "ChartSize", std::to_string(position));
}

void ChartOptionEditor::choosePeriod(int position) {
    choices_.period = position;
    // Compared with the key's own default, so that a first choice of "60" is kept.
    if (position != storedPosition("Period", 1)) {
        if (writing()) store_.set(kSignalSection, "Period", std::to_string(position));
        // The bars value changes only for a position that differs from the stored one, even while
        // loading; loadDisplay sets it directly.
        currentBars_ = periodBars(position);
    }
}

void ChartOptionEditor::chooseCandle(int position) {
    choices_.candle = position;
    if (writing() && position != storedPosition("Candle", 1))
        store_.set(kSignalSection, "Candle", std::to_string(position));
}

void ChartOptionEditor::chooseFrequency(int position) {
    // Compared with the in-memory choice before it is overwritten, so re-selecting the same
    // frequency keeps the table; the store comparison only decides the write.
    const bool changed = position != choices_.frequency;
    choices_.frequency = position;
    if (!writing()) return;
    if (position != storedPosition("Frequency", kDailyFrequency))
        store_.set(kSignalSection, "Frequency", std::to_string(position));
    // A chart of another frequency needs other bars, even for the same symbol.
    if (changed) markTableEmpty();
}

void ChartOptionEditor::setRealTime(bool on) {
    choices_.realTime = on;
    if (!writing()) return;
    // Every real-time toggle outside loading is written and empties the table, whether or not the
    // value changed.
    store_.set(kSignalSection, "RealTime", on ? "1" : "0");
    markTableEmpty();
}

}  // namespace tavrix
