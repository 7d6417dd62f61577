/*
 * Connects every browser pane's events to the main window, acting only on events from the pane of
 * the current tab. listen gives each pane a PaneListener, which forwards callbacks with the pane's
 * index. The status text, busy picture, address box and document hooks then follow the current
 * pane. documentComplete records the address and moves the document hooks to that pane.
 * documentEvent passes hooked events to the PopupBlocker, draws the crosshair and hands
 * right-clicked links to the first open tool that takes page links; newWindow asks the same
 * blocker about popup requests.
 */
#include "browser/page_hooks.h"

#include "browser/hub_context.h"
#include "browser/main_view.h"
#include "platform/tool_window.h"
#include "platform/text_util.h"
#include "browser/url_format.h"
#include "browser/window_state.h"
#include "platform/event_pump.h"
#include "platform/shell.h"

namespace tavrix {

// Forwards one pane's events with its index.
class PageHooks::PaneListener final : public BrowserPaneListener {
public:
    PaneListener(PageHooks& owner, int index) : owner_(owner), index_(index) {}
    void statusTextChange(const std::string& text) override { owner_.statusText(index_, text); }
    // Counts as busy until progress reaches its maximum.
    void progressChange(int progress, int maximum) override { owner_.busy(index_, progress != maximum); }
    void downloadBegin() override { owner_.busy(index_, true); }
    void downloadComplete() override { owner_.busy(index_, false); }
    void navigateComplete(const std::string&) override { owner_.navigateComplete(index_); }
    bool beforeNavigate(const std::string& url) override { return owner_.beforeNavigate(index_, url); }
    bool newWindow(const std::string&) override { return owner_.newWindow(index_); }
    void documentComplete(const std::string&) override { owner_.documentComplete(index_); }
    bool documentEvent(const DomEvent& event) override { return owner_.documentEvent(index_, event); }

private:
    PageHooks& owner_;
    int index_;
};

PageHooks::PageHooks(HubContext& hub) : hub_(hub) {}
PageHooks::~PageHooks() = default;

void PageHooks::listen() {
    for (int i = 0; i < kPaneCount; ++i) {
        // Each pane holds only a raw pointer to its listener; this array owns the listeners, and
        // stopListening clears those pointers.
        auto& listener = listeners_[static_cast<std::size_t>(i)];
        listener = std::make_unique<PaneListener>(*this, i);
        hub_.pane(i).setListener(listener.get());
    }
}

void PageHooks::stopListening() {
    for (BrowserPane* p : hub_.panes()) p->setListener(nullptr);
}

void PageHooks::release() {
    for (BrowserPane* p : hub_.panes()) p->setDocumentHooks(false);
}

void PageHooks::attach(int index) {
    // Only one pane holds document hooks at a time: every pane is released before the chosen pane
    // is hooked.
    release();
    hub_.pane(index).setDocumentHooks(true);
}

// Stores the box's new state in settings; ResearchBrowser::prepareLoad reads it back through
// readPopupBlocking.
void PageHooks::killPopupClicked() { storePopupBlocking(hub_.services().settings, hub_.view().killPopupChecked()); }

bool PageHooks::isCurrent(int index) const { return index == hub_.currentTab(); }

void PageHooks::statusText(int index, const std::string& text) {
    if (!isCurrent(index)) return;
    hub_.view().setStatusText(text);
    // Remembered so that navigateComplete can tell a hovered link's text apart from other status
    // text.
    hoverShown_ = text;
}

void PageHooks::busy(int index, bool busy) {
    if (isCurrent(index)) hub_.view().setBusyPicture(busy);
}

void PageHooks::navigateComplete(int index) {
    busy(index, false);
    // A link of the page left behind is no longer under the pointer; other
    // texts of the status bar (a warning) stay.
    if (isCurrent(index) && !hoverShown_.empty() && hub_.view().statusText() == hoverShown_) {
        hub_.view().setStatusText("");
        hoverShown_.clear();
    }
    // The engine may report the new address only after the page finished
    // loading; the address box and the hooks then follow it here.
    if (isCurrent(index) && !hub_.pane(index).busy() && hub_.pane(index).readyState() == 4) documentComplete(index);
}

bool PageHooks::beforeNavigate(int index, const std::string& url) {
    if (!isCurrent(index)) return true;
    // An address that showableAddress rejects leaves the box unchanged; the navigation itself is
    // never cancelled, because this always returns true.
    if (showableAddress(url)) hub_.view().setAddressText(url);
    hub_.view().setBusyPicture(true);
    return true;
}

bool PageHooks::newWindow(int /*index*/) {
    // The index is ignored: a popup request from any pane is decided by the one shared blocker.
    const bool allowed = popups_.newWindowRequested(hub_.view().killPopupChecked());
    if (!allowed) {
        hub_.view().setKillPopupCaption(popups_.caption());
        hub_.services().shell.beep();
    }
    return allowed;
}

void PageHooks::documentComplete(int index) {
    if (!isCurrent(index)) return;
    MainView& view = hub_.view();
    const std::string location = hub_.pane(index).locationURL();
    if (showableAddress(location)) {
        bool listed = false;
        // The match ignores case, so an address that differs only in case is not added to the list
        // a second time.
        for (const std::string& entry : view.addressEntries()) listed = listed || text::equalsNoCase(entry, location);
        if (!listed) view.addAddressEntry(location);
        view.setAddressText(location);
    } else {
        view.setAddressText("");
    }
    // Re-hooks after each completed load of the current pane, so the hooks follow the newly loaded
    // document.
    attach(index);
    view.setBusyPicture(false);
}

bool PageHooks::documentEvent(int index, const DomEvent& event) {
    if (!isCurrent(index)) return true;
    MainView& view = hub_.view();
    if (event.type == "mouseout") {
        // An empty Crosshair hides both lines when the pointer leaves the page.
        view.showCrosshair({});
        return true;
    }
    // Any hooked event other than mouseout closes the floating tree while the tree is collapsed.
    if (view.treeCollapsed()) view.hideFloatingTree();
    ToolWindow* reader = nullptr;
    // Picks the first registered tool that takes page links and is open; whether one exists also
    // tells pageEvent to read right-clicks.
    for (const auto& [key, tool] : hub_.tools())
        if (!reader && tool->takesPageLinks() && tool->isOpen()) reader = tool;
    const PageEventOutcome outcome =
        popups_.pageEvent(event, view.killPopupChecked(), reader != nullptr, view.crosshairArea());
    if (outcome.crosshair) view.showCrosshair(*outcome.crosshair);
    if (outcome.readWebLink) {
        clickedLink_ = *outcome.readWebLink;
        if (reader) reader->pageLink(clickedLink_);
        // Pending window events are processed right after the link is handed over.
        hub_.services().events.processEvents();
    }
    // This is false only for a right-click on a link while such a tool is open, which stops the
    // browser's own handling.
    return outcome.result;
}

}  // namespace tavrix
