/*
 * Reads the "MarketMap" settings as stored text, falling back to the struct's defaults, and
 * supplies the entries of the window's lists. The index helpers map a stored value back to a list
 * position; -1 leaves the list without a choice.
 */
#include "marketmap/map_settings.h"

#include <algorithm>

#include "platform/settings_store.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// The whole numbers from..to inclusive as text; empty when from > to.
std::vector<std::string> numbers(int from, int to) {
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n) out.push_back(std::to_string(n));
    return out;
}

}  // namespace

MapSettings readMapSettings(const SettingsStore& store) {
    MapSettings s;
    s.colCount = store.get(kMapSection, kColCountKey, s.colCount);
    s.fontSize = store.get(kMapSection, kFontSizeKey, s.fontSize);
    s.sortBy = store.get(kMapSection, kSortByKey, s.sortBy);
    s.autoRefresh = store.get(kMapSection, kAutoRefreshKey, s.autoRefresh);
    return s;
}

std::vector<std::string> columnChoices() { return numbers(10, 50); }
std::vector<std::string> fontSizeChoices() { return numbers(4, 20); }
std::vector<std::string> sortChoices() { return {"Symbol", "Change", "Chagne %"}; }

std::vector<AutoRefreshChoice> autoRefreshChoices() {
    return {{"Off", 0}, {"15 s", 15}, {"30 s", 30}, {"1 min", 60}, {"2 min", 120}, {"5 min", 300}};
}

// Matches the exact text, so a stored "016" or " 16" is not among the column choices and gives -1.
int choiceIndex(const std::vector<std::string>& choices, const std::string& stored) {
    const auto it = std::find(choices.begin(), choices.end(), stored);
    return it == choices.end() ? -1 : static_cast<int>(it - choices.begin());
}

int sortIndex(const std::string& stored) {
    long n = 0;
    // There are three sort keys, so "2" gives 2, while "3" or "x" gives -1.
    if (!text::parseWholeNumber(stored, n) || n >= static_cast<long>(sortChoices().size())) return -1;
    return static_cast<int>(n);
}

int autoRefreshIndex(const std::string& stored) {
    long n = 0;
    if (!text::parseWholeNumber(stored, n)) return -1;
    // Matched by seconds, not caption: "60" gives 3 ("1 min"), while "45" gives -1.
    const auto choices = autoRefreshChoices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].seconds == n) return static_cast<int>(i);
    return -1;
}

}  // namespace tavrix
