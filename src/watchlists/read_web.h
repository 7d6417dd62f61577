#pragma once
// ReadWeb's logic without widgets: the clicked link and its symbol, the
// options, the symbols found on the page, the watchlist list and saving into
// a tree list or a watchlist file. The window only shows these fields.
#include <string>
#include <vector>

#include "platform/browser_pane.h"
#include "watchlists/symbol_extraction.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

class Dialogs;

// The ReadWeb window as the system watchlists open it: over the main window,
// aimed at one tree list (its Save then replaces that list's symbols).
class ReadWebWindow {
public:
    virtual ~ReadWebWindow() = default;
    virtual void openFor(TreeItem* target) = 0;
};

class ReadWeb {
public:
    ReadWeb(WatchTree& tree, Dialogs& dialogs, std::string folder);

    // Opening: with a target the watchlist list holds only its text, chosen,
    // and the delete option is checked; without one it holds "@File@--" + name
    // of every watchlist file, then in tree order every user watchlist and
    // "@Scan@--" + text of every scan-result list.
    void open(TreeItem* target);
    // Activation: the boxes take the clicked link's text and address, the
    // page's link list is kept, and the symbols are extracted.
    void activate(const DomLink& clicked, std::vector<std::string> pageLinks);
    // "Get List": a warning while the link or symbol box is empty, else extract.
    void getList();
    // An option changed: "Get List" when both boxes hold text.
    void optionChanged();
    void extract();
    // "Save" into the chosen watchlist; true when saved.
    bool save();
    // "Close": the target is forgotten.
    void close();

    // The target while it is still in the tree.
    TreeItem* target() const;

    // The window's boxes.
    std::string link;     // txturl
    std::string symbol;   // txtSymbol
    std::string symbols;  // txtAllSymbol
    ExtractOptions options;
    std::vector<std::string> watchlists;  // WatchListCombo's items
    std::string watchlist;                // WatchListCombo's text
    bool deleteFirst = false;             // chkDelete
    std::vector<std::string> pageLinks;   // the link list of the page on screen

private:
    TreeItem* saveTarget() const;
    // Adds the symbols a list does not have yet (after emptying it when asked).
    void saveInto(TreeItem* item, std::vector<std::string> pieces, bool deleteFirst);

    WatchTree& tree_;
    Dialogs& dialogs_;
    std::string folder_;
    TreeItem* target_ = nullptr;
};

// The texts of the window.
inline constexpr const char* kFollowSteps = "Please follow Step 1 and 2 to enter link and symbol first";
inline constexpr const char* kSavedSuccessfully = "Saved Successfully";

}  // namespace tavrix
