#pragma once
// The strategy in the settings store (section "Signal") and in ".SIG" files.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/settings_store.h"
#include "quotes/chart_choices.h"
#include "strategy/strategy.h"

namespace tavrix {

inline constexpr const char* kSignalSection = "Signal";

// Key defaults when absent.
inline constexpr const char* kDefaultIndValue = "0,,,,,";
inline constexpr const char* kDefaultRuleValue = "0,0,0,0,";

// Stored forms: "3,13,25,50,4," (commas removed from the parameters, blanks trimmed)
// and "1,1,1,2,".
std::string slotValue(const IndicatorSlot& slot);
std::string ruleValue(const TrendRule& rule);
std::string ruleValue(const SignalRule& rule);

// One key from the current strategy (k, i 0-based: "Ind" + k, "Bull" + i, ...).
void saveSlot(SettingsStore& store, const Strategy& strategy, int k);
void saveBullRule(SettingsStore& store, const Strategy& strategy, int i);
void saveBearRule(SettingsStore& store, const Strategy& strategy, int i);
void saveBuyRule(SettingsStore& store, const Strategy& strategy, int i);
void saveSellRule(SettingsStore& store, const Strategy& strategy, int i);
// Flag keys "BuyT" + i, "SellT" + i, "BuyTC", "SellTC" ("1"/"0").
void saveBuyOnlyInBullTrend(SettingsStore& store, const Strategy& strategy, int i);
void saveSellOnlyInBearTrend(SettingsStore& store, const Strategy& strategy, int i);
void saveBuyOnTrendChange(SettingsStore& store, const Strategy& strategy);
void saveSellOnTrendChange(SettingsStore& store, const Strategy& strategy);
// Every key of the strategy.
void saveStrategy(SettingsStore& store, const Strategy& strategy);

// Builds the strategy from the store; a field that cannot be read or converted
// keeps its previous value.
void loadStrategy(const SettingsStore& store, Strategy& strategy);

// The dialog's reset operations; each writes what it changed to the store.
void resetIndicators(SettingsStore& store, Strategy& strategy);
void resetBullRules(SettingsStore& store, Strategy& strategy);
void resetBearRules(SettingsStore& store, Strategy& strategy);
void resetBuyOpenRules(SettingsStore& store, Strategy& strategy);    // buy 1..3, flags, buyOnTrendChange on
void resetBuyCloseRules(SettingsStore& store, Strategy& strategy);   // buy 4..6
void resetSellOpenRules(SettingsStore& store, Strategy& strategy);   // sell 1..3, flags, sellOnTrendChange on
void resetSellCloseRules(SettingsStore& store, Strategy& strategy);  // sell 4..6

// The six ".SIG" lines (without line ends) from the store's current values.
std::vector<std::string> strategyFileLines(const SettingsStore& store);
// Writes the six lines with CR LF, replacing the file durably; on failure the
// earlier file is kept and the result says why.
files::WriteResult saveStrategyFile(const SettingsStore& store, const std::string& path);
// The bounds of a strategy file: one the program writes is under 1 KB, its
// parameters a few characters.
inline constexpr std::size_t kMaxStrategyFileBytes = files::sizeLimit(files::FileKind::Strategy);
inline constexpr std::size_t kMaxStrategyItemLength = 32;
// The largest period a slot can use: the table holds 530 bars.
inline constexpr int kMaxStrategyParameter = 529;

// What is wrong with a strategy file's text.
struct StrategyFileCheck {
    // Why the text is not a strategy file at all ("line 4 is cut off ..."); empty when it is one.
    std::string notAStrategy;
    // Values outside their lists or ranges, in the words of the strategy
    // dialog ("Indicator Definition Line # 2 -- ...", "Error in Bull Trend Definition #1 -- ...").
    std::vector<std::string> outOfRange;
    bool ok() const { return notAStrategy.empty() && outOfRange.empty(); }
};

// Checks the lines (at most six): that each ends with ";" and holds no more
// items than its keys (fewer are allowed: the items a line lacks are not
// loaded), the shape of each item, the length of every field, and every
// position and parameter against its list or range.
StrategyFileCheck checkStrategyText(std::string_view text);

// The outcome of loading a strategy file.
struct StrategyFileLoad {
    std::string path;
    std::string readProblem;  // the file could not be read ("No such file or directory", ...)
    StrategyFileCheck check;
    bool loaded() const { return readProblem.empty() && check.ok(); }
    // For a message box: "Cannot load PATH: ..." with every problem; empty when loaded.
    std::string message() const;
};

// Reads and checks a strategy file; only a file that passes is loaded
// (loadStrategyText). A refused file changes nothing, neither the store nor
// the strategy.
[[nodiscard]] StrategyFileLoad loadStrategyFile(SettingsStore& store, Strategy& strategy, const std::string& path);
// Resets the rules, writes the text's items into the store as they are, then
// loadStrategy; fields that cannot be converted keep their values.
void loadStrategyText(SettingsStore& store, Strategy& strategy, std::string_view text);

// Chart display choices of the "Signal" section (not part of strategy files).
struct DisplayChoices {
    int chartSize = 1;                // 520, 620, 720, 820
    int period = 1;                   // bars 60, 90, 120, 180, 240, 380
    int candle = 1;                   // "OHLC", "Candle", "Line"
    int frequency = kDailyFrequency;  // "5Min" .. "Daily"
    bool realTime = false;
};
DisplayChoices loadDisplayChoices(const SettingsStore& store);

}  // namespace tavrix
