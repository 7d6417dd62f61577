/*
 * Each override stores what it is given in a public field, or counts the call, and each getter
 * returns whatever the test last put in the matching field. A test sets these fields, runs the
 * logic against the view, and then reads what was recorded. No widget is created, so the calls
 * cost nothing and have no effects outside this object.
 */
#pragma once
// A main window stand-in that records what the logic asks of its widgets.
#include <array>
#include <string>
#include <vector>

#include "browser/main_view.h"

namespace tavrix::test {

class FakeMainView : public MainView {
public:
    std::string box;
    bool collapsed = false;
    int floatingTreeHides = 0;
    int treeRefreshes = 0;
    // Quick-link buttons as 7 tabs of 8 each. selectQuickLink clears the tab's whole row before
    // setting one button, so at most one button per tab is on after it. Tab and button indices are
    // used unchecked, so tests must keep them within 0-6 and 0-7.
    std::array<std::array<bool, 8>, 7> buttons{};
    std::vector<int> tabsSelected;
    int tabRebuilds = 0;
    int captures = 0;
    // busyDepth goes up for setBusyPointer(true) and down for false, and busyMax keeps the deepest
    // it reached. A test can check that calls were balanced (depth back to 0) and how far they
    // nested.
    int busyDepth = 0;
    int busyMax = 0;
    std::string status;
    bool busyPicture = false;
    std::string address;
    std::vector<std::string> entries;
    bool killPopup = true;
    // Starts with the caption a view shows before any popup is counted, so a test can tell whether
    // the logic rewrote it.
    std::string killPopupCaption = "Kill Popup (0 killed)";
    Crosshair crosshair;
    int crosshairShows = 0;
    CrosshairArea area;

    std::string symbolBoxText() const override { return box; }
    void setSymbolBoxText(const std::string& text) override { box = text; }
    bool treeCollapsed() const override { return collapsed; }
    void hideFloatingTree() override { ++floatingTreeHides; }
    void refreshTree() override { ++treeRefreshes; }
    std::array<bool, 8> quickLinkButtons(int tab) const override { return buttons[static_cast<std::size_t>(tab)]; }
    void selectQuickLink(int tab, int button) override {
        buttons[static_cast<std::size_t>(tab)] = {};
        buttons[static_cast<std::size_t>(tab)][static_cast<std::size_t>(button)] = true;
    }
    void selectTab(int tab) override { tabsSelected.push_back(tab); }
    void rebuildTabPages() override { ++tabRebuilds; }
    void captureCurrentPane() override { ++captures; }
    void setBusyPointer(bool busy) override {
        busyDepth += busy ? 1 : -1;
        busyMax = std::max(busyMax, busyDepth);
    }
    void setStatusText(const std::string& text) override { status = text; }
    std::string statusText() const override { return status; }
    // Only the pointer is kept; the item stays owned by whoever passed it and may be compared but
    // not read after that owner drops it.
    void scrollTreeTo(const TreeItem* item) override { scrolledTo = item; }
    const TreeItem* scrolledTo = nullptr;
    void setBusyPicture(bool busy) override { busyPicture = busy; }
    void setAddressText(const std::string& text) override { address = text; }
    std::vector<std::string> addressEntries() const override { return entries; }
    void addAddressEntry(const std::string& text) override { entries.push_back(text); }
    bool killPopupChecked() const override { return killPopup; }
    void setKillPopupChecked(bool checked) override { killPopup = checked; }
    void setKillPopupCaption(const std::string& caption) override { killPopupCaption = caption; }
    // Keeps the last lines shown and counts the calls, so a test can tell one redraw from several
    // with the same lines.
    void showCrosshair(const Crosshair& lines) override {
        crosshair = lines;
        ++crosshairShows;
    }
    CrosshairArea crosshairArea() const override { return area; }
};

}  // namespace tavrix::test
