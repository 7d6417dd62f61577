#pragma once
// The Setup dialog's logic over the link tables and the "Favorite" settings:
// the list lines, the quick-link page of tabs 1-6, the link library editors
// and their actions, the misc page, and the tab captions handed back when the
// dialog closes. The dialog's widgets only show what this returns.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser/favorite_pages.h"
#include "browser/link_library.h"

namespace tavrix {

class Dialogs;
class SettingsStore;

inline constexpr int kSetupGroupWidth = 18;
inline constexpr int kSetupQuickTabs = 6;
inline constexpr const char* kEditLinkCaption = "EDIT Link";

// "nn:" + the group shown single-"&", padded or cut to 18 characters, " - ", the name shown.
std::string setupListLine(int number, const LinkEntry& entry);
// The entry number from the first two characters; -1 when they are not digits.
int listLineNumber(std::string_view line);

// What the link picker hands back.
struct PickedLink {
    bool saved = false;
    std::string url;
    bool image = false;
};

// What Setup needs from outside the tables.
struct SetupHooks {
    std::function<std::string()> currentLocation;   // the main window's current pane
    std::function<std::string()> chooseSystemLink;  // the link menu in mode "Setup"
    // The link picker: url, caption ("EDIT Link" for edit mode), image flag.
    std::function<PickedLink(const std::string&, const std::string&, bool)> pickLink;
    // The main window's tab caption, as stored ("&&").
    std::function<void(int tab, const std::string&)> showMainTabCaption;
};

struct LinkEditors {
    std::string name, group, url;  // as shown (single "&")
    bool image = false;
    std::string prefix, suffix;
};

struct QuickLinkChoice {
    std::string label;
    int selected = 0;  // index into quickLinkChoices(); 0 = the empty item
};

class SetupModel {
public:
    SetupModel(LinkTables& links, FavoritePages& pages, SettingsStore& settings, Dialogs& dialogs,
               std::string serverBase, SetupHooks hooks);

    // --- lists ---
    std::vector<std::string> linkLines() const;         // the 100 list lines
    std::vector<std::string> quickLinkChoices() const;  // "" then the lines of named entries
    std::vector<std::string> groupChoices() const;      // distinct groups of named entries, shown, sorted
    // Captions of setup tabs 1-6 as stored ("&&"), copied from the titles on opening.
    const std::array<std::string, kSetupQuickTabs>& tabCaptions() const { return captions_; }
    // Refills the captions from the titles (opening, restores).
    void takeTabCaptions();

    // --- quick-link page (tab 0-5) ---
    // Shows the page: each row's choice applied as a user's, so a cell pointing
    // at an entry without a name is emptied.
    std::array<QuickLinkChoice, kQuickLinkButtons> showQuickLinkPage(int tab);
    // A row's choice: a list line or "" for the empty item.
    QuickLinkChoice chooseQuickLink(int tab, int row, const std::string& line);
    // The caption box changed: the setup tab and the main window's tab at once.
    void tabCaptionEdited(int tab, const std::string& shown);
    // "View": warning when the cell is empty, else the picker in view mode.
    void viewQuickLink(int tab, int row);

    // --- link library page ---
    LinkEditors selectLink(int number) const;
    // Applies the editors to the entry; the problem when refused, else empty.
    std::string applyEdit(int number, const LinkEditors& editors);
    // The actions; each returns the editors to show after (nullopt: unchanged).
    std::optional<LinkEditors> copyUrlFromBrowser(int number, const LinkEditors& editors);
    std::optional<LinkEditors> copyUrlFromSystemLibrary(int number, const LinkEditors& editors);
    std::optional<LinkEditors> deleteLink(int number, const LinkEditors& editors);
    std::optional<LinkEditors> defineAndVerify(int number, const LinkEditors& editors);
    void saveChangesNow();
    void backup();
    bool restoreFromBackup();
    bool restoreDefaults();

    // --- misc page ---
    // The home page box changed; returns what the box shows after (the default when emptied).
    std::string homePageChanged(const std::string& text);
    void marketPagesChanged(const std::array<std::string, 9>& boxes);
    // "Restore Default Market Activity URLs": the boxes' new texts.
    std::array<std::string, 9> restoreMarketDefaults();
    const FavoritePages& pages() const { return pages_; }

    // Closing: the captions become the tab titles 1-6.
    void close();

private:
    std::optional<LinkEditors> takeUrl(int number, LinkEditors editors, const std::string& url,
                                       const char* defaultGroup);

    LinkTables& links_;
    FavoritePages& pages_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    std::string serverBase_;
    SetupHooks hooks_;
    std::array<std::string, kSetupQuickTabs> captions_;
};

}  // namespace tavrix
