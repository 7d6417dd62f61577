/*
 * Shows the link menus a PopupPlan describes and opens the favourites dialogs, as the window's
 * LinkMenuPresenter. buildLinkPopup turns the plan's flat list of menus into a QMenu tree rooted
 * at the shown menu; showPopup runs that tree at the pointer and returns the chosen item's line
 * number. LinkMenuService creates the popup and hands it to the hub.
 */
#include "browser/ui/link_menu_popup.h"

#include <QCursor>
#include <QMenu>

#include "browser/research_browser.h"
#include "browser/ui/frm_favorites.h"

namespace tavrix {

LinkMenuService::LinkMenuService(ResearchBrowser& hub, QWidget* owner, Dialogs& dialogs)
    : popup_(owner, dialogs), menu_(hub.attachLinkMenus(popup_)) {}

std::unique_ptr<QMenu> buildLinkPopup(const PopupPlan& plan, QWidget* owner) {
    // A negative shown index means the plan has nothing to show.
    if (plan.shown < 0) return nullptr;
    auto top = std::make_unique<QMenu>(owner);
    std::vector<QMenu*> menus(plan.menus.size(), nullptr);
    menus[static_cast<std::size_t>(plan.shown)] = top.get();
    for (std::size_t i = 0; i < plan.menus.size(); ++i)
        if (!menus[i]) menus[i] = new QMenu(top.get());
    for (std::size_t i = 0; i < plan.menus.size(); ++i) {
        for (const MenuEntry& entry : plan.menus[i]) {
            if (entry.separator) {
                menus[i]->addSeparator();
                continue;
            }
            // Captions keep "&&", which the menu shows as "&".
            const QString caption = QString::fromStdString(entry.caption);
            QAction* action = nullptr;
            if (entry.submenu >= 0) {
                // The entry's submenu index picks a menu from the same list, which takes the
                // entry's caption as its title.
                QMenu* sub = menus[static_cast<std::size_t>(entry.submenu)];
                sub->setTitle(caption);
                action = menus[i]->addMenu(sub);
            } else {
                action = menus[i]->addAction(caption);
            }
            action->setData(entry.line);
        }
    }
    return top;
}

int LinkMenuPopup::showPopup(const PopupPlan& plan) {
    std::unique_ptr<QMenu> top = buildLinkPopup(plan, owner_);
    if (!top) return 0;
    shown_ = top.get();
    QAction* chosen = top->exec(QCursor::pos());
    shown_ = nullptr;
    // Dismissing the menu, or choosing a submenu's own action, returns 0.
    if (!chosen || chosen->menu()) return 0;
    return chosen->data().toInt();
}

void LinkMenuPopup::addToFavorites(const std::string& favoritesFolder, const std::string& title,
                                   const std::string& url) {
    frmAddFavorite dialog(favoritesFolder, title, url, dialogs_, owner_);
    dialog.exec();
}

void LinkMenuPopup::organizeFavorites(const std::string& favoritesFolder) {
    frmOrganizeFavorites dialog(favoritesFolder, dialogs_, owner_);
    dialog.exec();
}

}  // namespace tavrix
