#pragma once
// The Signal Chart dialog's edits without widgets: every field change of the
// strategy and of the display choices, with its settings write. While the
// dialog fills itself from the store (the loading flag) nothing is written.
#include <array>
#include <string>

#include "platform/settings_store.h"
#include "quotes/chart_choices.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "strategy/strategy_store.h"

namespace tavrix {

// The four rule groups of the dialog.
enum class RuleGroup { Bull, Bear, Buy, Sell };

// The number of bars a bars-list position stands for (90 outside the list).
int periodBars(int position);

// The four positions of a rule, in list order (slot first).
std::array<int, 4> rulePositions(const Strategy& strategy, RuleGroup group, int rule);

class ChartOptionEditor {
public:
    ChartOptionEditor(Strategy& strategy, SettingsStore& store, QuoteTable& table);

    bool loading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }

    Strategy& strategy() { return strategy_; }
    const Strategy& strategy() const { return strategy_; }

    // The display choices as the dialog's lists show them.
    const DisplayChoices& choices() const { return choices_; }
    // The program's current bars value.
    int currentBars() const { return currentBars_; }

    // ---- load sequence ----
    // The stored display choices; the stored frequency only when intraday
    // charts are offered, else "Daily". Sets the current bars value.
    void loadDisplay(bool intradayOffered);
    // The strategy from the store.
    void loadStrategyFromStore();

    // ---- indicator slots (k = 0..7) ----
    // The catalogue item at `position` is picked: its defaults and source "Close" (or none).
    void pickIndicator(int k, int position);
    // Parameter box 1..3 changed.
    void setParameter(int k, int which, const std::string& text);
    void setSource(int k, int position);

    // ---- rules (rule 0-based; list 0 = slot, 1..3 the others in order) ----
    // Choosing the empty slot empties the rule (and for buy or sell rules 1..3
    // clears its trend check box).
    void setRuleList(RuleGroup group, int rule, int list, int position);
    // chkinBullTrend(i) / chkInBearTrend(i) (group Buy or Sell, rule 0..2).
    void setOnlyInTrend(RuleGroup group, int rule, bool on);
    // chkBuyTC / chkSellTC (group Buy or Sell).
    void setOnTrendChange(RuleGroup group, bool on);

    // ---- buttons ----
    void resetIndicators();
    void resetBullRules();
    void resetBearRules();
    void resetBuyOpenRules();
    void resetBuyCloseRules();
    void resetSellOpenRules();
    void resetSellCloseRules();
    void copyFromSell();
    void copyFromBuy();
    // After validation changed slots: writes the slots that differ from `before`.
    void saveChangedSlots(const Strategy& before);

    // ---- display lists ----
    void chooseChartSize(int position);
    void choosePeriod(int position);
    void chooseCandle(int position);
    // Marks the table empty (so the next chart downloads again) unless loading.
    void chooseFrequency(int position);
    void setRealTime(bool on);

private:
    bool writing() const { return !loading_; }
    int storedPosition(const char* key, int fallback) const;
    void markTableEmpty();

    Strategy& strategy_;
    SettingsStore& store_;
    QuoteTable& table_;
    bool loading_ = false;
    DisplayChoices choices_;
    int currentBars_ = 90;
};

}  // namespace tavrix
