#pragma once
// A tool window of the main window (signal chart dialog, chart analyzer,
// historical quotes, market map, ReadWeb, Setup, watchlist operations). It
// registers with the main window under its toolbar command's key; the main
// window knows it only through this interface.
#include "platform/browser_pane.h"

namespace tavrix {

// What the main window does around opening a tool, for tools that ask.
struct ToolNeeds {
    bool signalChartButton = false;  // the Advanced Charting tab and its Signal Chart button selected first
    bool paneCapture = false;        // the current pane saved as "SCREEN.bmp" first, when the tool is not open
    bool pageShown = false;          // refused while the current pane shows nothing; the page is hooked after
    bool refreshesTree = false;      // the tree is shown again after
    bool changesTabs = false;        // the tab pages are rebuilt after
};

class ToolWindow {
public:
    virtual ~ToolWindow() = default;

    // Opens the window, or brings it forward when it is open.
    virtual void open() = 0;
    virtual bool isOpen() const = 0;
    virtual void bringToFront() = 0;
    // Activating the main window puts open tool windows away (minimised or hidden).
    virtual void putAway() = 0;
    // Closing the main window closes them.
    virtual void close() = 0;

    virtual ToolNeeds needs() const { return {}; }
    // A right-clicked page link; windows that read links (ReadWeb) take it while open.
    virtual bool takesPageLinks() const { return false; }
    virtual void pageLink(const DomLink& /*link*/) {}
    // A right-click on the watchlist tree brings this window forward while it is open.
    virtual bool forwardOnTreeRightClick() const { return false; }
    // The splitter gave the watchlist tree a new width (twips); windows docked beside it follow.
    virtual void treeWidthChanged(int /*treeWidth*/) {}
};

}  // namespace tavrix
