#pragma once
// What a tool window may ask of the main window that hosts it: the program's
// folder and settings, the remote configuration, the watchlist tree, the
// symbol box and the current page, the link menus, the status bar, the main
// window itself. Tool windows get this, never the window or its hub; the main
// window (frmMain) implements it.
#include <string>
#include <vector>

#include "browser/twips.h"
#include "platform/browser_pane.h"

class QWidget;

namespace tavrix {

class EventPump;
class LinkTables;
class MainWindowLayout;
class PageFetcher;
class Random;
class SettingsStore;
class WatchTree;
struct FavoritePages;
struct RemoteConfig;
struct TreeItem;

class ToolHost {
public:
    // --- what the program runs on ---
    // The program folder and the maker's server.
    virtual const std::string& programFolder() const = 0;
    virtual const std::string& serverBase() const = 0;
    virtual SettingsStore& settings() = 0;
    // The main window's page loader, event pump and random numbers.
    virtual PageFetcher& pageFetcher() = 0;
    virtual EventPump& eventPump() = 0;
    virtual Random& random() = 0;
    // The remote configuration's values as last received.
    virtual const RemoteConfig& remoteValues() const = 0;

    // --- the watchlist tree ---
    virtual WatchTree& tree() = 0;
    // The tree item last clicked; null when none.
    virtual const TreeItem* selectedTreeItem() const = 0;
    // The tree shows the model again after a tool changed it.
    virtual void refreshTree() = 0;

    // --- the symbol box and the pages ---
    virtual std::string symbolBoxText() const = 0;
    virtual void setSymbolBoxText(const std::string& text) = 0;
    // A symbol opened in the current tab's chosen quick link, as Go opens it.
    virtual void openSymbol(const std::string& symbol) = 0;
    // The signal chart of a symbol; nothing while the window has none.
    virtual void chartSymbol(const std::string& symbol) = 0;
    // The current pane's address.
    virtual std::string currentAddress() = 0;
    // The link list of the current pane's page and its frames.
    virtual std::vector<std::string> currentPageLinks() = 0;
    // The last right-clicked page link while a link-reading tool was open.
    virtual DomLink clickedLink() const = 0;
    // The link menu for a symbol of the market map, and the menu that only
    // chooses a system link (Setup); the chosen URL, or empty.
    virtual std::string marketMapMenu(const std::string& symbol) = 0;
    virtual std::string chooseSystemLink() = 0;
    // Status bar panel 1.
    virtual void setStatusText(const std::string& text) = 0;

    // --- the link tables Setup edits ---
    virtual LinkTables& linkTables() = 0;
    virtual FavoritePages& favoritePages() = 0;
    // One tab's caption as stored, shown at once.
    virtual void showTabCaption(int tab, const std::string& stored) = 0;
    // The link tables written now; the files that could not be written were named to the user.
    virtual void saveLinkTables() = 0;

    // --- the main window ---
    // Shown and raised (a tool window closed over it).
    virtual void showMainWindow() = 0;
    // When on, activating the main window puts the tool windows away; a
    // tool turns it off before a dialog of its own.
    virtual void setAutoHide(bool on) = 0;
    // The parent of the tools' windows and dialogs.
    virtual QWidget* dialogParent() = 0;
    // Where the main window is (twips) and how its controls are laid out.
    virtual Rect windowRect() const = 0;
    virtual const MainWindowLayout& layoutState() const = 0;
    virtual double twipsPerPixel() const = 0;

protected:
    ~ToolHost() = default;
};

}  // namespace tavrix
