/*
 * Builds the link menu from the favourites folder, the hub's link library, the server's system
 * library list and the recent items. It shows the menu through the presenter and carries out the
 * chosen line. Every menu mode goes through dispFavoriteMenu. The actions handed to chooseMenuLine
 * call back into the hub and the presenter while the choice is handled.
 */
#include "browser/favorite_menu.h"

#include "browser/favorites.h"
#include "browser/command_table.h"
#include "browser/hub_context.h"
#include "browser/link_library.h"
#include "browser/remote_configuration.h"
#include "browser/symbol_actions.h"
#include "platform/browser_pane.h"

namespace tavrix {

// This is called for every menu and dialog, and favoritesFolder also creates the folder when it is
// missing.
std::string FavoriteMenu::folder() const { return favoritesFolder(hub_.services().folder); }

std::vector<std::string> FavoriteMenu::description(LinkMenuMode mode, std::vector<std::string>* problems) const {
    LinkMenuSources sources;
    sources.favorites = favoriteMenuLines(folder(), problems);
    sources.library = &hub_.links().library;
    sources.systemLibrary = hub_.remote().systemLibraryList;
    sources.recent = recent_;
    return buildMenuDescription(mode, sources);
}

std::string FavoriteMenu::dispFavoriteMenu(LinkMenuMode mode, const std::string& symbol) {
    std::vector<std::string> problems;
    const std::vector<std::string> lines = description(mode, &problems);
    std::string untold;
    // told_ keeps each problem text for the life of this menu. A shortcut that stays unreadable is
    // therefore warned about only the first time the menu opens.
    for (std::string& problem : problems)
        if (told_.insert(problem).second) untold += "\n" + problem;
    if (!untold.empty()) hub_.warn("These favourites could not be read and have no address in the menu:" + untold);
    const int chosen = presenter_.showPopup(buildPopupPlan(lines));
    LinkMenuActions actions;
    actions.openLink = [this](const std::string& url, const std::string& s) {
        hub_.symbols().openLinkWithSymbol(url, s);
    };
    actions.runCommand = [this](const std::string& key) { hub_.commands().run(key); };
    actions.addToFavorites = [this] { addCurrentPage(); };
    actions.organizeFavorites = [this] { presenter_.organizeFavorites(folder()); };
    actions.navigate = [this](const std::string& url) { hub_.currentPane().navigate(url); };
    return chooseMenuLine(lines, chosen, mode, symbol, recent_, actions, hub_.services().serverBase);
}

void FavoriteMenu::addCurrentPage() {
    BrowserPane& pane = hub_.currentPane();
    const std::string location = pane.locationURL();
    // An empty location shows the warning and opens no dialog.
    if (location.empty()) return hub_.warn("Nothing in browser to add to Favorites");
    presenter_.addToFavorites(folder(), pane.locationName(), location);
}

}  // namespace tavrix
