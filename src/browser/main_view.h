#pragma once
// What the research browser's logic asks of the main window's widgets.
#include <array>
#include <string>
#include <vector>

#include "browser/page_events.h"

namespace tavrix {

struct TreeItem;

class MainView {
public:
    virtual ~MainView() = default;

    // The symbol box.
    virtual std::string symbolBoxText() const = 0;
    virtual void setSymbolBoxText(const std::string& text) = 0;

    // The tree is in its collapsed state; the floating tree is hidden.
    virtual bool treeCollapsed() const = 0;
    virtual void hideFloatingTree() = 0;
    // The tree's widgets show the model again (after adds, deletes, checks).
    virtual void refreshTree() = 0;
    // Scrolls the tree so the item shows.
    virtual void scrollTreeTo(const TreeItem* item) = 0;

    // Which quick-link buttons of a tab (0-6) are set.
    virtual std::array<bool, 8> quickLinkButtons(int tab) const = 0;
    // Selects a quick-link button of a tab.
    virtual void selectQuickLink(int tab, int button) = 0;
    // Makes a tab (0-6) the current one, as a click on it would.
    virtual void selectTab(int tab) = 0;
    // The tab pages again from the link tables (after Setup changed them).
    virtual void rebuildTabPages() = 0;
    // The current pane as it shows on screen, saved as "SCREEN.bmp".
    virtual void captureCurrentPane() = 0;

    virtual void setBusyPointer(bool busy) = 0;
    // Status bar panel 1 and the busy picture of panel 3.
    virtual void setStatusText(const std::string& text) = 0;
    virtual std::string statusText() const = 0;
    virtual void setBusyPicture(bool busy) = 0;

    // The address box: its text and its list.
    virtual void setAddressText(const std::string& text) = 0;
    virtual std::vector<std::string> addressEntries() const = 0;
    virtual void addAddressEntry(const std::string& text) = 0;

    // The "Kill Popup" box.
    virtual bool killPopupChecked() const = 0;
    virtual void setKillPopupChecked(bool checked) = 0;
    virtual void setKillPopupCaption(const std::string& caption) = 0;

    // The crosshair over chart images and where it may go.
    virtual void showCrosshair(const Crosshair& lines) = 0;
    virtual CrosshairArea crosshairArea() const = 0;
};

}  // namespace tavrix
