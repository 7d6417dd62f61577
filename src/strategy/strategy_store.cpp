#include "strategy/strategy_store.h"

#include <optional>

#include "platform/files.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

std::string key(const char* prefix, int i) { return prefix + std::to_string(i); }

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
    std::string out;
    for (char c : text)
        if (c != ',') out += c;
    std::size_t b = out.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = out.find_last_not_of(' ');
    return out.substr(b, e - b + 1);
}

// A stored list position within 0..last; nullopt when it cannot be converted.
std::optional<std::int16_t> position(std::string_view text, int last) {
    auto v = parseInt16(text);
    if (!v || *v < 0 || *v > last) return std::nullopt;
    return v;
}

void setIf(std::int16_t& field, std::optional<std::int16_t> value) {
    if (value) field = *value;
}

void setFlagIf(bool& field, const std::string& text) {
    auto v = parseInt16(text);
    if (v && (*v == 0 || *v == 1)) field = *v == 1;
}

void loadTrendRule(const SettingsStore& store, const std::string& name, TrendRule& rule) {
    const std::string value = store.get(kSignalSection, name, kDefaultRuleValue);
    auto f = splitAt(value, ',');
    const int lasts[] = {8, 14, 4, 25};
    std::int16_t* fields[] = {&rule.slot, &rule.left, &rule.comparison, &rule.right};
    for (std::size_t i = 0; i < 4 && i < f.size(); ++i) setIf(*fields[i], position(f[i], lasts[i]));
}

void loadSignalRule(const SettingsStore& store, const std::string& name, SignalRule& rule) {
    const std::string value = store.get(kSignalSection, name, kDefaultRuleValue);
    auto f = splitAt(value, ',');
    const int lasts[] = {8, 7, 2, 18};
    std::int16_t* fields[] = {&rule.slot, &rule.line, &rule.cross, &rule.operand};
    for (std::size_t i = 0; i < 4 && i < f.size(); ++i) setIf(*fields[i], position(f[i], lasts[i]));
}

std::string flag(bool on) { return on ? "1" : "0"; }

}  // namespace

std::string slotValue(const IndicatorSlot& slot) {
    // An empty slot has no source list entry: "0,,,,,".
    const std::string source = slot.indicator == 0 ? std::string() : std::to_string(slot.source);
    return std::to_string(slot.indicator) + "," + storedParameter(slot.param1) + "," + storedParameter(slot.param2) +
           "," + storedParameter(slot.param3) + "," + source + ",";
}

std::string ruleValue(const TrendRule& r) {
    return std::to_string(r.slot) + "," + std::to_string(r.left) + "," + std::to_string(r.comparison) + "," +
           std::to_string(r.right) + ",";
}

std::string ruleValue(const SignalRule& r) {
    return std::to_string(r.slot) + "," + std::to_string(r.line) + "," + std::to_string(r.cross) + "," +
           std::to_string(r.operand) + ",";
}

void saveSlot(SettingsStore& store, const Strategy& s, int k) {
    if (k >= 0 && k < 8) store.set(kSignalSection, key("Ind", k), slotValue(s.indicatorSlots[static_cast<std::size_t>(k)]));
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
    if (i >= 0 && i < 3) store.set(kSignalSection, key("BuyT", i), flag(s.buyOnlyInBullTrend[static_cast<std::size_t>(i)]));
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
        const std::string value = store.get(kSignalSection, key("Ind", k), kDefaultIndValue);
        auto f = splitAt(value, ',');
        setIf(slot.indicator, position(f[0], kCatalogueSize - 1));
        std::string* params[] = {&slot.param1, &slot.param2, &slot.param3};
        for (std::size_t i = 1; i <= 3; ++i)
            if (i < f.size()) *params[i - 1] = std::string(f[i]);
        if (slot.indicator == 0) {
            slot.source = 0;
        } else if (f.size() > 4 && !f[4].empty()) {
            setIf(slot.source, position(f[4], 4 + 3 * k));
        } else {
            slot.source = 4;
        }
    }
    for (int i = 0; i < 3; ++i) {
        loadTrendRule(store, key("Bull", i), s.bullRules[static_cast<std::size_t>(i)]);
        loadTrendRule(store, key("Bear", i), s.bearRules[static_cast<std::size_t>(i)]);
    }
    setFlagIf(s.buyOnTrendChange, store.get(kSignalSection, "BuyTC", "1"));
    for (int i = 0; i < 6; ++i) {
        if (i <= 2) setFlagIf(s.buyOnlyInBullTrend[static_cast<std::size_t>(i)], store.get(kSignalSection, key("BuyT", i), "0"));
        loadSignalRule(store, key("Buy", i), s.buyRules[static_cast<std::size_t>(i)]);
    }
    setFlagIf(s.sellOnTrendChange, store.get(kSignalSection, "SellTC", "1"));
    for (int i = 0; i < 6; ++i) {
        if (i <= 2)
            setFlagIf(s.sellOnlyInBearTrend[static_cast<std::size_t>(i)], store.get(kSignalSection, key("SellT", i), "0"));
        loadSignalRule(store, key("Sell", i), s.sellRules[static_cast<std::size_t>(i)]);
    }
}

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
    std::vector<std::pair<std::string, const char*>> keys;
};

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

std::vector<std::string> strategyFileLines(const SettingsStore& store) {
    std::vector<std::string> out;
    for (const auto& line : fileLayout()) {
        std::string text;
        for (const auto& [name, fallback] : line.keys) text += store.get(kSignalSection, name, fallback) + ";";
        out.push_back(std::move(text));
    }
    return out;
}

files::WriteResult saveStrategyFile(const SettingsStore& store, const std::string& path) {
    if (path.empty()) return {path, "no file name was given"};
    return files::writeTextLines(path, strategyFileLines(store), files::Durability::Durable);
}

void loadStrategyText(SettingsStore& store, Strategy& strategy, std::string_view text) {
    resetBullRules(store, strategy);
    resetBearRules(store, strategy);
    resetBuyOpenRules(store, strategy);
    resetBuyCloseRules(store, strategy);
    resetSellOpenRules(store, strategy);
    resetSellCloseRules(store, strategy);

    const auto layout = fileLayout();
    std::size_t start = 0;
    for (std::size_t l = 0; l < layout.size() && start < text.size(); ++l) {
        std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        start = lf == std::string_view::npos ? text.size() : lf + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Items each end with ";": the piece after the last one is not an item.
        std::size_t at = 0;
        for (const auto& entry : layout[l].keys) {
            std::size_t semi = line.find(';', at);
            if (semi == std::string_view::npos) {
                if (at < line.size()) store.set(kSignalSection, entry.first, std::string(line.substr(at)));
                break;
            }
            store.set(kSignalSection, entry.first, std::string(line.substr(at, semi - at)));
            at = semi + 1;
        }
    }
    loadStrategy(store, strategy);
}

void loadStrategyFile(SettingsStore& store, Strategy& strategy, const std::string& path) {
    auto bytes = files::readFile(path);
    loadStrategyText(store, strategy, bytes ? std::string_view(*bytes) : std::string_view());
}

DisplayChoices loadDisplayChoices(const SettingsStore& store) {
    DisplayChoices d;
    auto read = [&](const char* name, int fallback, int last) {
        auto v = parseInt16(store.get(kSignalSection, name, std::to_string(fallback)));
        return v && *v >= 0 && *v <= last ? int(*v) : fallback;
    };
    d.chartSize = read("ChartSize", 1, 3);
    d.period = read("Period", 1, 5);
    d.candle = read("Candle", 1, 2);
    d.frequency = read("Frequency", 5, 5);
    d.realTime = read("RealTime", 0, 1) == 1;
    return d;
}

}  // namespace tavrix
