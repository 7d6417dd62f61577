/*
 * Moves the strategy between its in-memory form, the keys of the "Signal" section of the settings
 * store, and six-line ".SIG" text. The save functions each write one key as comma-separated list
 * positions and parameter texts, and loadStrategy parses those keys back; any field that fails
 * conversion keeps its previous value. A file is first vetted by checkStrategyText, which uses
 * ItemChecker on every item. Only then does loadStrategyText reset the rules, copy the file's
 * items into the store and call loadStrategy. fileLayout is the single key order shared by
 * writing, checking and loading, so the file's item order is the order of its keys.
 */
#include "strategy/strategy_store.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/files.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

// Builds 0-based key names, e.g. key("Ind", 3) gives "Ind3".
std::string key(const char* prefix, int i) { return prefix + std::to_string(i); }

// Keeps every piece, empty ones included: "a,,b," gives "a", "", "b", "". A text without the
// separator, even an empty one, gives one piece, so the result is never empty.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// A parameter for storage: commas removed, outer blanks trimmed.
std::string storedParameter(std::string_view text) {
    // Removing commas keeps a parameter from adding fields to the comma-separated slot value, e.g.
    // " 1,000 " is stored as "1000".
    std::string out;
    for (char c : text)
        if (c != ',') out += c;
    return text::trim(out, text::kSpaces);
}

// A stored list position within 0..last; nullopt when it cannot be converted.
std::optional<std::int16_t> position(std::string_view text, int last) {
    // Returns nullopt when parseInt16 gives no value or the value lies outside 0..last; callers
    // pass the last position of the field's list.
    auto v = parseInt16(text);
    if (!v || *v < 0 || *v > last) return std::nullopt;
    return v;
}

// Leaving the field untouched on nullopt is how loadStrategy keeps a previous value for an
// unreadable field.
void setIf(std::int16_t& field, std::optional<std::int16_t> value) {
    if (value) field = *value;
}

// Only the values 0 and 1 change the flag; anything else keeps it.
void setFlagIf(bool& field, const std::string& text) {
    auto v = parseInt16(text);
    if (v && (*v == 0 || *v == 1)) field = *v == 1;
}

// The lasts are the last positions of the slot, left-operand, comparison and right-operand lists.
// An item with fewer than four fields leaves the remaining rule fields as they were, and pieces
// past the fourth, such as the empty one after the trailing comma, are ignored.
void loadTrendRule(const SettingsStore& store, const std::string& name, TrendRule& rule) {
    const std::string value = store.get(kSignalSection, name, kDefaultRuleValue);
    auto f = splitAt(value, ',');
    const int lasts[] = {8, 14, 4, 25};
    std::int16_t* fields[] = {&rule.slot, &rule.left, &rule.comparison, &rule.right};
    for (std::size_t i = 0; i < 4 && i < f.size(); ++i) setIf(*fields[i], position(f[i], lasts[i]));
}

// Same as loadTrendRule, with the last positions of the slot, line, cross and operand lists.
void loadSignalRule(const SettingsStore& store, const std::string& name, SignalRule& rule) {
    const std::string value = store.get(kSignalSection, name, kDefaultRuleValue);
    auto f = splitAt(value, ',');
    const int lasts[] = {8, 7, 2, 18};
    std::int16_t* fields[] = {&rule.slot, &rule.line, &rule.cross, &rule.operand};
    for (std::size_t i = 0; i < 4 && i < f.size(); ++i) setIf(*fields[i], position(f[i], lasts[i]));
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Example: indicator 3 with parameters "13", " 25 ", "5,0" and source 4 gives "3,13,25,50,4,". The
// parameters are written even for an empty slot.
std::string slotValue(const IndicatorSlot& slot) {
    // An empty slot has no source list entry: "0,,,,,".
    const std::string source = slot.indicator == 0 ? std::string() : std::to_string(slot.source);
    return std::to_string(slot.indicator) + "," + storedParameter(slot.param1) + "," + storedParameter(slot.param2) +
           "," + storedParameter(slot.param3) + "," + source + ",";
}

// The trailing comma matches what itemFields drops and what the rule loaders ignore.
std::string ruleValue(const TrendRule& r) {
    return std::to_string(r.slot) + "," + std::to_string(r.left) + "," + std::to_string(r.comparison) + "," +
           std::to_string(r.right) + ",";
}

std::string ruleValue(const SignalRule& r) {
    return std::to_string(r.slot) + "," + std::to_string(r.line) + "," + std::to_string(r.cross) + "," +
           std::to_string(r.operand) + ",";
}

// An index outside 0..7 writes nothing; the same guard pattern, with each array's size, is used by
// the other single-key savers.
void saveSlot(SettingsStore& store, const Strategy& s, int k) {
    if (k >= 0 && k < 8)
        store.set(kSignalSection, key("Ind", k), slotValue(s.indicatorSlots[static_cast<std::size_t>(k)]));
}
void saveBullRule(SettingsStore& store, const Strategy& s, int i) {
    if (i >= 0 && i < 3) store.set(kSignalSection, key("Bull", i), ruleValue(s.bullRules[static_cast<std::size_t>(i)]));
}
void saveBearRule(SettingsStore& store, const Strategy& s, int i) {
    if (i >= 0 && i < 3) store.set(kSignalSection, key("Bear", i), ruleValue(s.bearRules[static_cast<std::size_t>(i)]));
}
void saveBuyRule(SettingsStore& store, const Strategy& s, int i) {
    if (i >= 0 && i < 6) store.set(kSignalSection, key("Buy", i), ruleValue(s.buyRules[static_cast<std::size_t>(i)]));
}
void saveSellRule(SettingsStore& store, const Strategy& s, int i) {
    if (i >= 0 && i < 6) store.set(kSignalSection, key("Sell", i), ruleValue(s.sellRules[static_cast<std::size_t>(i)]));
}
void saveBuyOnlyInBullTrend(SettingsStore& store, const Strategy& s, int i) {
    if (i >= 0 && i < 3)
        store.set(kSignalSection, key("BuyT", i), flag(s.buyOnlyInBullTrend[static_cast<std::size_t>(i)]));
}
void saveSellOnlyInBearTrend(SettingsStore& store, const Strategy& s, int i) {
    if (i >= 0 && i < 3)
        store.set(kSignalSection, key("SellT", i), flag(s.sellOnlyInBearTrend[static_cast<std::size_t>(i)]));
}
void saveBuyOnTrendChange(SettingsStore& store, const Strategy& s) {
    store.set(kSignalSection, "BuyTC", flag(s.buyOnTrendChange));
}
void saveSellOnTrendChange(SettingsStore& store, const Strategy& s) {
    store.set(kSignalSection, "SellTC", flag(s.sellOnTrendChange));
}

// Writes 34 keys in all: 8 slots, 3 bull, 3 bear, 6 buy and 6 sell rules, 3 plus 3 trend-only
// flags and the two trend-change flags.
void saveStrategy(SettingsStore& store, const Strategy& s) {
    for (int k = 0; k < 8; ++k) saveSlot(store, s, k);
    for (int i = 0; i < 3; ++i) {
        saveBullRule(store, s, i);
        saveBearRule(store, s, i);
        saveBuyOnlyInBullTrend(store, s, i);
        saveSellOnlyInBearTrend(store, s, i);
    }
    for (int i = 0; i < 6; ++i) {
        saveBuyRule(store, s, i);
        saveSellRule(store, s, i);
    }
    saveBuyOnTrendChange(store, s);
    saveSellOnTrendChange(store, s);
}

void loadStrategy(const SettingsStore& store, Strategy& s) {
    for (int k = 0; k < 8; ++k) {
        IndicatorSlot& slot = s.indicatorSlots[static_cast<std::size_t>(k)];
        // A missing key reads as kDefaultIndValue, which clears nothing by itself: setIf keeps the
        // current indicator only if conversion fails.
        const std::string value = store.get(kSignalSection, key("Ind", k), kDefaultIndValue);
        auto f = splitAt(value, ',');
        // f always has at least one piece, so f[0] is valid even for an empty value.
        setIf(slot.indicator, position(f[0], kCatalogueSize - 1));
        std::string* params[] = {&slot.param1, &slot.param2, &slot.param3};
        // Parameter texts are copied as stored, without any numeric check; missing pieces keep the
        // previous texts.
        for (std::size_t i = 1; i <= 3; ++i)
            if (i < f.size()) *params[i - 1] = std::string(f[i]);
        // This tests the indicator after conversion, so a failed conversion judges the source by
        // the old indicator.
        if (slot.indicator == 0) {
            slot.source = 0;
        } else if (f.size() > 4 && !f[4].empty()) {
            // Slot k's source list has the five base entries plus three lines for each earlier
            // slot, so its last position is 4 + 3k, e.g. 10 for the third slot.
            setIf(slot.source, position(f[4], 4 + 3 * k));
        } else {
            // A missing or empty source falls back to position 4, the "Close" entry.
            slot.source = 4;
        }
    }
    for (int i = 0; i < 3; ++i) {
        loadTrendRule(store, key("Bull", i), s.bullRules[static_cast<std::size_t>(i)]);
        loadTrendRule(store, key("Bear", i), s.bearRules[static_cast<std::size_t>(i)]);
    }
    // The open-long flags exist only for rules 1..3, so the loop reads "BuyT" keys only for i 0..2
    // while loading all six buy rules.
    setFlagIf(s.buyOnTrendChange, store.get(kSignalSection, "BuyTC", "1"));
    for (int i = 0; i < 6; ++i) {
        if (i <= 2)
            setFlagIf(s.buyOnlyInBullTrend[static_cast<std::size_t>(i)],
                      store.get(kSignalSection, key("BuyT", i), "0"));
        loadSignalRule(store, key("Buy", i), s.buyRules[static_cast<std::size_t>(i)]);
    }
    setFlagIf(s.sellOnTrendChange, store.get(kSignalSection, "SellTC", "1"));
    for (int i = 0; i < 6; ++i) {
        if (i <= 2)
            setFlagIf(s.sellOnlyInBearTrend[static_cast<std::size_t>(i)],
                      store.get(kSignalSection, key("SellT", i), "0"));
        loadSignalRule(store, key("Sell", i), s.sellRules[static_cast<std::size_t>(i)]);
    }
}

// Each cleared slot is saved as "0,,,,,", since slotValue of a default slot writes no source.
void resetIndicators(SettingsStore& store, Strategy& s) {
    for (int k = 0; k < 8; ++k) {
        s.indicatorSlots[static_cast<std::size_t>(k)] = IndicatorSlot{};
        saveSlot(store, s, k);
    }
}

void resetBullRules(SettingsStore& store, Strategy& s) {
    for (int i = 0; i < 3; ++i) {
        s.bullRules[static_cast<std::size_t>(i)] = TrendRule{};
        saveBullRule(store, s, i);
    }
}

void resetBearRules(SettingsStore& store, Strategy& s) {
    for (int i = 0; i < 3; ++i) {
        s.bearRules[static_cast<std::size_t>(i)] = TrendRule{};
        saveBearRule(store, s, i);
    }
}

// Touches only rules 0..2, the open-long rules; rules 3..5 belong to resetBuyCloseRules.
void resetBuyOpenRules(SettingsStore& store, Strategy& s) {
    s.buyOnTrendChange = true;
    saveBuyOnTrendChange(store, s);
    for (int i = 0; i < 3; ++i) {
        s.buyOnlyInBullTrend[static_cast<std::size_t>(i)] = false;
        saveBuyOnlyInBullTrend(store, s, i);
        s.buyRules[static_cast<std::size_t>(i)] = SignalRule{};
        saveBuyRule(store, s, i);
    }
}

void resetBuyCloseRules(SettingsStore& store, Strategy& s) {
    for (int i = 3; i < 6; ++i) {
        s.buyRules[static_cast<std::size_t>(i)] = SignalRule{};
        saveBuyRule(store, s, i);
    }
}

void resetSellOpenRules(SettingsStore& store, Strategy& s) {
    s.sellOnTrendChange = true;
    saveSellOnTrendChange(store, s);
    for (int i = 0; i < 3; ++i) {
        s.sellOnlyInBearTrend[static_cast<std::size_t>(i)] = false;
        saveSellOnlyInBearTrend(store, s, i);
        s.sellRules[static_cast<std::size_t>(i)] = SignalRule{};
        saveSellRule(store, s, i);
    }
}

void resetSellCloseRules(SettingsStore& store, Strategy& s) {
    for (int i = 3; i < 6; ++i) {
        s.sellRules[static_cast<std::size_t>(i)] = SignalRule{};
        saveSellRule(store, s, i);
    }
}

namespace {

// The keys of the six file lines, in order, with their defaults when absent.
struct FileLine {
    // Pairs each key name with the text used when the store lacks that key.
    std::vector<std::pair<std::string, const char*>> keys;
};

// The six lines hold 8, 3, 3, 6, 6 and 8 items. The last line carries the flags in the order
// BuyT0..2, SellT0..2, BuyTC, SellTC.
std::vector<FileLine> fileLayout() {
    std::vector<FileLine> lines(6);
    for (int k = 0; k < 8; ++k) lines[0].keys.emplace_back(key("Ind", k), "0,,,,");
    for (int i = 0; i < 3; ++i) lines[1].keys.emplace_back(key("Bull", i), kDefaultRuleValue);
    for (int i = 0; i < 3; ++i) lines[2].keys.emplace_back(key("Bear", i), kDefaultRuleValue);
    for (int i = 0; i < 6; ++i) lines[3].keys.emplace_back(key("Buy", i), kDefaultRuleValue);
    for (int i = 0; i < 6; ++i) lines[4].keys.emplace_back(key("Sell", i), kDefaultRuleValue);
    for (int i = 0; i < 3; ++i) lines[5].keys.emplace_back(key("BuyT", i), "0");
    for (int i = 0; i < 3; ++i) lines[5].keys.emplace_back(key("SellT", i), "0");
    lines[5].keys.emplace_back("BuyTC", "1");
    lines[5].keys.emplace_back("SellTC", "1");
    return lines;
}

}  // namespace

// Every item is followed by ";", so each written line ends with ";" as checkStrategyText requires.
// Absent keys are written with their layout defaults.
std::vector<std::string> strategyFileLines(const SettingsStore& store) {
    std::vector<std::string> out;
    for (const auto& line : fileLayout()) {
        std::string text;
        for (const auto& [name, fallback] : line.keys) text += store.get(kSignalSection, name, fallback) + ";";
        out.push_back(std::move(text));
    }
    return out;
}

// An empty path is refused before anything is written, with the reason in the result.
files::WriteResult saveStrategyFile(const SettingsStore& store, const std::string& path) {
    if (path.empty()) return {path, "no file name was given"};
    return files::writeTextLines(path, strategyFileLines(store), files::Durability::Durable);
}

// The rules and flags are reset and the defaults are written to the store, but the indicator keys
// are not. So items a file line lacks leave rules at their defaults and slots at their stored
// values.
void loadStrategyText(SettingsStore& store, Strategy& strategy, std::string_view text) {
    resetBullRules(store, strategy);
    resetBearRules(store, strategy);
    resetBuyOpenRules(store, strategy);
    resetBuyCloseRules(store, strategy);
    resetSellOpenRules(store, strategy);
    resetSellCloseRules(store, strategy);

    const auto layout = fileLayout();
    const std::vector<std::string> lines = files::splitLinesAnyEnd(text);
    // Lines past the sixth, and items past a line's key count, are ignored.
    for (std::size_t l = 0; l < layout.size() && l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        // Items each end with ";": the piece after the last one is not an item.
        std::size_t at = 0;
        for (const auto& entry : layout[l].keys) {
            std::size_t semi = line.find(';', at);
            // When no ";" remains, a nonempty remainder is stored under the current key and the
            // rest of that line's keys are left alone.
            if (semi == std::string_view::npos) {
                if (at < line.size()) store.set(kSignalSection, entry.first, std::string(line.substr(at)));
                break;
            }
            store.set(kSignalSection, entry.first, std::string(line.substr(at, semi - at)));
            at = semi + 1;
        }
    }
    // Converts the store's new values so the in-memory strategy matches them.
    loadStrategy(store, strategy);
}

namespace {

// Indexed by file line for messages; the six entries follow fileLayout's six lines.
const char* const kLineContents[] = {"the indicator definitions", "the bull trend rules",  "the bear trend rules",
                                     "the buy signal rules",      "the sell signal rules", "the signal flags"};

// Only one to five ASCII digits, with no sign, so wholeValue can reach at most 99999 and cannot
// overflow.
bool isWhole(std::string_view text) {
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A parameter as the dialog writes one: blanks around an optional sign and
// digits with at most one decimal point. "13abc", "0x10", "1e3" or a byte
// outside ASCII are not numbers a strategy was saved with.
bool isPlainNumber(std::string_view text) {
    // Examples: "+.5" passes (one digit, one point), while "." and "1.2.3" fail.
    text = tavrix::text::trimView(text);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else return false;
    }
    return digits > 0 && points <= 1;
}

// Meant only for text that has passed isWhole; other characters would give a meaningless sum.
int wholeValue(std::string_view text) {
    int v = 0;
    for (char c : text) v = v * 10 + (c - '0');
    return v;
}

// The comma fields of an item of `count` fields, which may end with a comma
// (the empty piece after it is dropped).
std::vector<std::string_view> itemFields(std::string_view item, std::size_t count) {
    // "3,13,25,50,4," splits into six pieces with an empty last, which becomes five. "0,,,,"
    // already has five and is kept. A sixth nonempty piece stays, and the caller's size check
    // rejects it.
    std::vector<std::string_view> f = splitAt(item, ',');
    if (f.size() == count + 1 && f.back().empty()) f.pop_back();
    return f;
}

// Two outcomes are kept apart. Returning false means the item is not of its line's kind and ends
// the check. outOfRange messages are collected and checking goes on, so every range problem of a
// well-shaped file is reported.
struct ItemChecker {
    StrategyFileCheck& out;
    std::string fileLine = {};  // "line 2: ", put before each range message: the file's line it is about
    std::string refusal = {};   // why an item of the right shape still cannot be read

    void outOfRange(std::string text) { out.outOfRange.push_back(fileLine + std::move(text)); }

    // "3,13,25,50,4," (or "0,,,," as a file of defaults has it); false when the
    // item has another shape, or holds what no saved strategy holds (`refusal`).
    bool slot(std::string_view item, int k) {
        const std::vector<std::string_view> f = itemFields(item, 5);
        // Shape: exactly five fields, a whole indicator position, and a source that is empty or
        // whole.
        if (f.size() != 5 || !isWhole(f[0]) || !(f[4].empty() || isWhole(f[4]))) return false;
        // Empty and "---" (a parameter the indicator does not take) are what
        // the program writes besides numbers.
        for (std::size_t p = 1; p <= 3; ++p)
            if (const std::string_view given = tavrix::text::trimView(f[p]);
                !given.empty() && given != "---" && !isPlainNumber(given)) {
                refusal = "parameter " + std::to_string(p) + " is not a number";
                return false;
            }
        const std::string line = "Indicator Definition Line # " + std::to_string(k + 1) + " -- ";
        // Safe to convert because isWhole has accepted f[0].
        const int position = wholeValue(f[0]);
        // The list's headings and blank lines are no indicators (0 is the empty slot).
        if (position > 0 && position < kCatalogueSize && indName(catalogueText(position)).empty()) {
            refusal = "position " + std::to_string(position) + " of the indicator list is a heading, not an indicator";
            return false;
        }
        // A position past the catalogue keeps the right shape, so it is reported as out of range
        // rather than refused.
        if (position >= kCatalogueSize) {
            outOfRange(line + "indicator " + std::to_string(position) + " is not in the list (0 to " +
                       std::to_string(kCatalogueSize - 1) + ")");
            return true;
        }
        const std::string name = indName(catalogueText(position));
        if (name.empty()) return true;  // an empty slot: its parameters are never used
        for (int p = 1; p <= 3; ++p) {
            const std::string_view text = f[static_cast<std::size_t>(p)];
            // Texts that parseNumber cannot read, such as "" or "---", are not range-checked. The
            // rest are judged after roundToEven against 0..kMaxStrategyParameter, e.g. "600" is
            // reported.
            const std::optional<double> value = parseNumber(text);
            if (value && (roundToEven(*value) < 0 || roundToEven(*value) > kMaxStrategyParameter))
                outOfRange(line + name + " -- Parameter " + std::to_string(p) + " is " +
                           std::string(tavrix::text::trimView(text)) + ", outside 0 to " +
                           std::to_string(kMaxStrategyParameter));
        }
        // Same bound as loadStrategy uses: the first slot allows sources 0..4, the eighth 0..25.
        const int lastSource = 4 + 3 * k;
        if (!f[4].empty() && wholeValue(f[4]) > lastSource)
            outOfRange(line + name + " -- the source " + std::string(f[4]) + " is not in the list (0 to " +
                       std::to_string(lastSource) + ")");
        return true;
    }

    // "1,7,1,1,": four positions within their lists.
    bool rule(std::string_view item, const std::string& title,
              const std::array<std::pair<const char*, int>, 4>& fields) {
        // No lower bound is needed: isWhole admits no sign, so every field is at least 0. Each
        // field is compared with the last position paired with its name in `fields`.
        const std::vector<std::string_view> f = itemFields(item, 4);
        if (f.size() != 4 || !std::all_of(f.begin(), f.end(), isWhole)) return false;
        for (std::size_t i = 0; i < 4; ++i)
            if (wholeValue(f[i]) > fields[i].second)
                outOfRange(title + " -- the " + fields[i].first + " " + std::string(f[i]) +
                           " is not in the list (0 to " + std::to_string(fields[i].second) + ")");
        return true;
    }
};

}  // namespace

StrategyFileCheck checkStrategyText(std::string_view text) {
    StrategyFileCheck out;
    auto notAStrategy = [&](std::string why) {
        out.notAStrategy = std::move(why);
        return out;
    };
    // The size bound is checked before the text is split, so oversized input is never scanned line
    // by line.
    if (text.size() > kMaxStrategyFileBytes)
        return notAStrategy("it is larger than " + files::sizeText(kMaxStrategyFileBytes));
    std::vector<std::string> lines = files::splitLinesAnyEnd(text);
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) lines.pop_back();
    if (lines.empty()) return notAStrategy("the file is empty");
    for (std::size_t l = 0; l < lines.size(); ++l)
        for (char c : lines[l])
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                return notAStrategy("line " + std::to_string(l + 1) + " holds binary data");

    const auto layout = fileLayout();
    ItemChecker check{out};
    // clang-format off
    const std::array<std::pair<const char*, int>, 4> trend = {
        {{"indicator", 8}, {"left operand", 14}, {"comparison", 4}, {"right operand", 25}}};
    const std::array<std::pair<const char*, int>, 4> signal = {
        {{"indicator", 8}, {"line", 7}, {"cross", 2}, {"operand", 18}}};
    // With more lines than the layout, the file is refused before any item is examined.
    if (lines.size() > layout.size())
        return notAStrategy("it has " + std::to_string(lines.size()) + " lines; a strategy file has " +
                            std::to_string(layout.size()));
    // A line may hold fewer items than the program writes (the items it lacks
    // keep their values), but every item it has is whole: a line that does not
    // end with ";" was cut.
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::string where = "line " + std::to_string(l + 1);
        const std::string_view line = lines[l];
        // An empty line is allowed; on loading, its keys are simply not written.
        if (line.empty()) continue;
        check.fileLine = where + ": ";
        if (line.back() != ';') return notAStrategy(where + " is cut off (it does not end with \";\")");
        std::vector<std::string_view> items = splitAt(line, ';');
        // The piece after the final ";" is empty here, because the line was just checked to end
        // with ";".
        items.pop_back();  // the piece after the last ";"
        const std::size_t expected = layout[l].keys.size();
        if (items.size() > expected)
            return notAStrategy(where + " has " + std::to_string(items.size()) + " items; " + kLineContents[l] +
                                " are " + std::to_string(expected));
        for (std::size_t j = 0; j < items.size(); ++j) {
            const std::string item = where + ", item " + std::to_string(j + 1);
            // The length bound comes before any parsing of the item.
            if (items[j].size() > kMaxStrategyItemLength)
                return notAStrategy(item + " is longer than " + std::to_string(kMaxStrategyItemLength) + " characters");
            // n is the 1-based definition number used in the dialog-style titles.
            const int n = static_cast<int>(j) + 1;
            bool shaped = true;
            switch (l) {
                case 0: shaped = check.slot(items[j], static_cast<int>(j)); break;
                case 1: shaped = check.rule(items[j], "Error in Bull Trend Definition #" + std::to_string(n), trend); break;
                case 2: shaped = check.rule(items[j], "Error in Bear Trend Definition #" + std::to_string(n), trend); break;
                case 3: shaped = check.rule(items[j], "Error in Buy Signal Definition #" + std::to_string(n), signal); break;
                case 4: shaped = check.rule(items[j], "Error in Sell Signal Definition #" + std::to_string(n), signal); break;
                // The flag line accepts only the exact texts "0" and "1", without blanks.
                default: shaped = items[j] == "0" || items[j] == "1"; break;
            }
            // A specific refusal from slot is preferred over the generic "not one of" message.
            if (!shaped && !check.refusal.empty()) return notAStrategy(item + ": " + check.refusal);
            if (!shaped) return notAStrategy(item + " is not one of " + kLineContents[l]);
        }
    }
    if (lines.size() > layout.size())
        return notAStrategy("it has " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
                            "; a strategy file has " + std::to_string(layout.size()));
    return out;
}

// Problems are chosen in priority: the read failure, then the reason the text is no strategy, then
// every range message on its own line separated by "\r".
std::string StrategyFileLoad::message() const {
    if (loaded()) return {};
    if (!readProblem.empty()) return "Cannot load " + path + ": " + readProblem;
    if (!check.notAStrategy.empty()) return "Cannot load " + path + ": it is not a strategy file: " + check.notAStrategy;
    std::string text = "Cannot load " + path + ":";
    for (const std::string& p : check.outOfRange) text += "\r" + p;
    return text;
}

StrategyFileLoad loadStrategyFile(SettingsStore& store, Strategy& strategy, const std::string& path) {
    // Starts with no problems; each step below fills in at most one kind.
    StrategyFileLoad load{path, {}, {}};
    files::ReadResult read = files::readBounded(path, files::FileKind::Strategy);
    if (!read.bytes) {
        load.readProblem = read.reason;
        return load;
    }
    load.check = checkStrategyText(*read.bytes);
    // Range problems block loading as well, so a refused file leaves the store and the strategy
    // unchanged.
    if (load.check.ok()) loadStrategyText(store, strategy, *read.bytes);
    return load;
}

DisplayChoices loadDisplayChoices(const SettingsStore& store) {
    DisplayChoices d;
    // An unreadable value, or one outside 0..last, gives the fallback, as does a missing key since
    // the fallback is also the default text.
    auto read = [&](const char* name, int fallback, int last) {
        auto v = parseInt16(store.get(kSignalSection, name, std::to_string(fallback)));
        return v && *v >= 0 && *v <= last ? int(*v) : fallback;
    };
    // clang-format on
    d.chartSize = read("ChartSize", 1, 3);
    d.period = read("Period", 1, 5);
    d.candle = read("Candle", 1, 2);
    // Any frequency from 0 to kDailyFrequency is accepted; the daily one is the default.
    d.frequency = read("Frequency", kDailyFrequency, kDailyFrequency);
    // realTime is on only when the stored value is exactly 1.
    d.realTime = read("RealTime", 0, 1) == 1;
    return d;
}

}  // namespace tavrix
