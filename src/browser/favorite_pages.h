#pragma once
// The link settings kept in the settings store, section "Favorite": the home
// page ("Home") and the nine market activity pages of the system watchlists
// ("VL0".."VL2" volume leaders, "PG0".."PG2" percent gainers, "PL0".."PL2"
// percent losers; NASDAQ, AMEX, NYSE in each group).
#include <array>
#include <string>
#include <string_view>

namespace tavrix {

class SettingsStore;

inline constexpr const char* kFavoriteSection = "Favorite";
inline constexpr const char* kHomeKey = "Home";
inline constexpr std::array<const char*, 9> kMarketPageKeys = {"VL0", "VL1", "VL2", "PG0", "PG1",
                                                               "PG2", "PL0", "PL1", "PL2"};

struct FavoritePages {
    std::string home;
    std::array<std::string, 9> market;
};

// The maker's home page: the server base address.
std::string defaultHomePage(const std::string& serverBase);
// The market activity pages on the data server ("/mnvl?e=O" ...).
std::array<std::string, 9> defaultMarketPages(const std::string& serverBase);

// Reads the ten settings, each with its default. A market page stored as the
// public site that no longer serves these pages reads as its default.
FavoritePages readFavoritePages(const SettingsStore& settings, const std::string& serverBase);
// Setup's home page box: an empty text puts the default back; stored trimmed.
void setHomePage(SettingsStore& settings, FavoritePages& pages, std::string_view text, const std::string& serverBase);
// Setup's market page boxes: all nine are taken over trimmed and stored.
void setMarketPages(SettingsStore& settings, FavoritePages& pages, const std::array<std::string, 9>& boxes);

}  // namespace tavrix
