#pragma once
// The link menu at the pointer and the favourites dialogs: the window's side
// of the link menu service.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "browser/favorite_menu.h"

class QMenu;

namespace tavrix {

class Dialogs;
class ResearchBrowser;

// Builds the pop-up menus of a plan under an owner; the top menu is returned
// (null when the plan has none). Each item carries its line number.
std::unique_ptr<QMenu> buildLinkPopup(const PopupPlan& plan, QWidget* owner);

class LinkMenuPopup final : public LinkMenuPresenter {
public:
    LinkMenuPopup(QWidget* owner, Dialogs& dialogs) : owner_(owner), dialogs_(dialogs) {}

    int showPopup(const PopupPlan& plan) override;
    void addToFavorites(const std::string& favoritesFolder, const std::string& title, const std::string& url) override;
    void organizeFavorites(const std::string& favoritesFolder) override;

    // The menu being shown, for tests and screenshots; null otherwise.
    QMenu* shownMenu() const { return shown_; }

private:
    QPointer<QWidget> owner_;
    Dialogs& dialogs_;
    QPointer<QMenu> shown_;
};

// The main window's link menus: the pop-up shown over the owner, and the
// hub's menus it shows, plugged into the hub.
class LinkMenuService {
public:
    LinkMenuService(ResearchBrowser& hub, QWidget* owner, Dialogs& dialogs);
    FavoriteMenu& menus() { return menu_; }
    LinkMenuPopup& popup() { return popup_; }

private:
    LinkMenuPopup popup_;
    FavoriteMenu& menu_;
};

}  // namespace tavrix
