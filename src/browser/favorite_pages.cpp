#include "browser/favorite_pages.h"

#include "platform/settings_store.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {
// The public quote site of the market activity pages.
constexpr const char* kMarketSite = "https://finance.yahoo.com";
constexpr const char* kMarketPaths[3] = {"/mnvl", "/mnpg", "/mnpl"};
constexpr const char* kExchangeQueries[3] = {"?e=O", "?e=AQ", "?e=NQ"};
}  // namespace

std::string defaultHomePage(const std::string& serverBase) { return serverBase + "/"; }

std::array<std::string, 9> defaultMarketPages() {
    std::array<std::string, 9> pages;
    for (int g = 0; g < 3; ++g)
        for (int e = 0; e < 3; ++e) pages[g * 3 + e] = std::string(kMarketSite) + kMarketPaths[g] + kExchangeQueries[e];
    return pages;
}

FavoritePages readFavoritePages(const SettingsStore& settings, const std::string& serverBase) {
    FavoritePages pages;
    pages.home = settings.get(kFavoriteSection, kHomeKey, defaultHomePage(serverBase));
    const auto defaults = defaultMarketPages();
    for (std::size_t k = 0; k < kMarketPageKeys.size(); ++k)
        pages.market[k] = settings.get(kFavoriteSection, kMarketPageKeys[k], defaults[k]);
    return pages;
}

void setHomePage(SettingsStore& settings, FavoritePages& pages, std::string_view text, const std::string& serverBase) {
    std::string home = text::trim(text);
    if (home.empty()) home = defaultHomePage(serverBase);
    pages.home = home;
    settings.set(kFavoriteSection, kHomeKey, home);
}

void setMarketPages(SettingsStore& settings, FavoritePages& pages, const std::array<std::string, 9>& boxes) {
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        pages.market[k] = text::trim(boxes[k]);
        settings.set(kFavoriteSection, kMarketPageKeys[k], pages.market[k]);
    }
}

}  // namespace tavrix
