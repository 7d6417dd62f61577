#pragma once
// The link menu as the main window shows it: the description built from the
// favourites folder, the link tables and the server's system library list;
// the choice carried out on the current pane, the toolbar's commands and the
// favourites dialogs. The window supplies the pop-up and the dialogs.
#include <set>
#include <string>
#include <vector>

#include "browser/hub_services.h"
#include "browser/link_menu.h"

namespace tavrix {

class HubContext;

// What the window shows for the link menu.
class LinkMenuPresenter {
public:
    virtual ~LinkMenuPresenter() = default;
    // Shows the pop-up menus at the pointer; the chosen line (1-based), 0 when dismissed.
    virtual int showPopup(const PopupPlan& plan) = 0;
    // The add-to-favourites dialog over the favourites folder, for a page.
    virtual void addToFavorites(const std::string& favoritesFolder, const std::string& title,
                                const std::string& url) = 0;
    virtual void organizeFavorites(const std::string& favoritesFolder) = 0;
};

class FavoriteMenu final : public LinkMenus {
public:
    FavoriteMenu(HubContext& hub, LinkMenuPresenter& presenter) : hub_(hub), presenter_(presenter) {}

    // Builds and shows the menu for a mode and carries out the choice; the
    // chosen URL, or empty. An empty symbol means the current-symbol rule.
    std::string dispFavoriteMenu(LinkMenuMode mode, const std::string& symbol);
    // The description the menu would show now; shortcuts that could not be
    // read are named in `problems` when it is given.
    std::vector<std::string> description(LinkMenuMode mode, std::vector<std::string>* problems = nullptr) const;

    void showFavoriteMenu() override { dispFavoriteMenu(LinkMenuMode::Toolbar, ""); }
    void showWatchlistMenu(const std::string& symbol) override { dispFavoriteMenu(LinkMenuMode::Watchlist, symbol); }
    std::string showMarketMapMenu(const std::string& symbol) override {
        return dispFavoriteMenu(LinkMenuMode::Marketmap, symbol);
    }
    std::string chooseSystemLink() override { return dispFavoriteMenu(LinkMenuMode::Setup, ""); }

    const RecentItems& recent() const { return recent_; }
    std::string folder() const;

private:
    void addCurrentPage();

    HubContext& hub_;
    LinkMenuPresenter& presenter_;
    RecentItems recent_;
    std::set<std::string> told_;  // unreadable shortcuts the user was told of, once each
};

}  // namespace tavrix
