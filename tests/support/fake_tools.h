/*
 * Doubles for a tool window, the signal charts and the system watchlists that the main window
 * plugs in. Each override only records the call in a public counter or vector, or answers from a
 * public field that the test sets beforehand. Tests read these members afterwards to see what the
 * window asked for.
 */
#pragma once
// Stand-ins for the tool windows and services the main window plugs in.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser/hub_services.h"
#include "platform/tool_window.h"

namespace tavrix::test {

class FakeToolWindow : public ToolWindow {
public:
    // What needs() returns.
    ToolNeeds wanted;
    bool shown = false;
    bool readsLinks = false;
    bool forwardOnRightClick = false;
    int opens = 0;
    int fronts = 0;
    int putAways = 0;
    int closes = 0;
    std::vector<DomLink> links;
    std::function<void()> onOpen;

    // shown is set before onOpen runs, so the callback sees isOpen() as true.
    void open() override {
        ++opens;
        shown = true;
        if (onOpen) onOpen();
    }
    bool isOpen() const override { return shown; }
    void bringToFront() override { ++fronts; }
    // Only counts; shown is unchanged, so isOpen() stays true.
    void putAway() override { ++putAways; }
    // Clears shown, so isOpen() is false afterwards.
    void close() override {
        ++closes;
        shown = false;
    }
    ToolNeeds needs() const override { return wanted; }
    bool takesPageLinks() const override { return readsLinks; }
    // Keeps each link in the order it arrived.
    void pageLink(const DomLink& link) override { links.push_back(link); }
    bool forwardOnTreeRightClick() const override { return forwardOnRightClick; }
};

class FakeSignalCharts : public SignalCharts {
public:
    std::vector<std::string> charted;
    int redraws = 0;
    std::vector<std::pair<int, std::string>> atFrequency;
    std::string last;

    void chart(const std::string& symbol) override { charted.push_back(symbol); }
    void redraw() override { ++redraws; }
    void chartAtFrequency(int frequency, const std::string& symbol) override {
        atFrequency.emplace_back(frequency, symbol);
    }
    std::string lastSymbol() const override { return last; }
};

class FakeSystemWatchlists : public SystemWatchlists {
public:
    // Stores the pointers as given; the fake neither owns nor reads the items.
    std::vector<TreeItem*> refreshed;
    int scanLists = 0;
    void refresh(TreeItem* item) override { refreshed.push_back(item); }
    void addScanWatchlist() override { ++scanLists; }
};

}  // namespace tavrix::test
