#pragma once
// The "MarketMap" section of the settings store and the choices of the
// window's lists.
#include <string>
#include <vector>

namespace tavrix {

class SettingsStore;

inline constexpr const char* kMapSection = "MarketMap";
inline constexpr const char* kColCountKey = "ColCount";
inline constexpr const char* kFontSizeKey = "FontSize";
inline constexpr const char* kSortByKey = "SortBy";
// Seconds between automatic refreshes; "0" (the default) is off.
inline constexpr const char* kAutoRefreshKey = "AutoRefresh";

struct MapSettings {
    std::string colCount = "16";
    std::string fontSize = "8";
    std::string sortBy = "0";  // list position
    std::string autoRefresh = "0";
};

MapSettings readMapSettings(const SettingsStore& store);

// The lists' entries: "10".."50", "4".."20", the sort keys (the list's own
// spelling "Chagne %"), and the automatic refresh choices ("Off" stored as 0).
std::vector<std::string> columnChoices();
std::vector<std::string> fontSizeChoices();
std::vector<std::string> sortChoices();
struct AutoRefreshChoice {
    std::string caption;
    int seconds;
};
std::vector<AutoRefreshChoice> autoRefreshChoices();

// The position of a stored value in a list; -1 when it is not there (the list
// then shows no choice).
int choiceIndex(const std::vector<std::string>& choices, const std::string& stored);
// The position of a stored "SortBy" (a list position); -1 when out of range or not a number.
int sortIndex(const std::string& stored);
// The position of a stored "AutoRefresh" among the choices; -1 when it is not one.
int autoRefreshIndex(const std::string& stored);

}  // namespace tavrix
