/*
 * Builds the default home page and market activity addresses from the server base, and reads and
 * writes the ten link settings. Reading falls back to those defaults and maps addresses on the
 * former public site onto the current server. Writing trims the user's text.
 */
#include "browser/favorite_pages.h"

#include "platform/settings_store.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {
// The public quote site the market activity pages were once taken from; the
// data server answers the same paths.
constexpr const char* kFormerMarketSite = "https://finance.yahoo.com";
constexpr const char* kMarketPaths[3] = {"/mnvl", "/mnpg", "/mnpl"};
constexpr const char* kExchangeQueries[3] = {"?e=O", "?e=AQ", "?e=NQ"};
}  // namespace

std::string defaultHomePage(const std::string& serverBase) { return serverBase + "/"; }

std::array<std::string, 9> defaultMarketPages(const std::string& serverBase) {
    std::array<std::string, 9> pages;
    for (int g = 0; g < 3; ++g)
        for (int e = 0; e < 3; ++e) pages[g * 3 + e] = serverBase + kMarketPaths[g] + kExchangeQueries[e];
    return pages;
}

FavoritePages readFavoritePages(const SettingsStore& settings, const std::string& serverBase) {
    FavoritePages pages;
    pages.home = settings.get(kFavoriteSection, kHomeKey, defaultHomePage(serverBase));
    const auto defaults = defaultMarketPages(serverBase);
    const auto former = defaultMarketPages(kFormerMarketSite);
    for (std::size_t k = 0; k < kMarketPageKeys.size(); ++k) {
        pages.market[k] = settings.get(kFavoriteSection, kMarketPageKeys[k], defaults[k]);
        // The replacement is made only in the result; the stored setting keeps the old address
        // until Setup writes it.
        if (pages.market[k] == former[k]) pages.market[k] = defaults[k];
    }
    return pages;
}

void setHomePage(SettingsStore& settings, FavoritePages& pages, std::string_view text, const std::string& serverBase) {
    std::string home = text::trim(text);
    // An empty box stores the current server's address, so from then on the setting names that
    // server.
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
