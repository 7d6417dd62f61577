#pragma once
// The panes' events: the current pane's status, busy picture and address,
// the hooks on the current page's document and frames, popup blocking, the
// crosshair and the right-clicked link handed to a tool that reads links.
#include <array>
#include <memory>
#include <string>

#include "browser/page_events.h"
#include "platform/browser_pane.h"

namespace tavrix {

class HubContext;

class PageHooks {
public:
    explicit PageHooks(HubContext& hub);
    ~PageHooks();
    PageHooks(const PageHooks&) = delete;
    PageHooks& operator=(const PageHooks&) = delete;

    // Listens to every pane; stops listening when the hub goes.
    void listen();
    void stopListening();

    // Releases every hook and hooks the pane's document and its first six frames.
    void attach(int pane);
    void release();

    const PopupBlocker& popupBlocker() const { return popups_; }
    void killPopupClicked();
    // The last right-clicked link while a link-reading tool was open.
    const DomLink& clickedLink() const { return clickedLink_; }
    void clearClickedLink() { clickedLink_ = {}; }

private:
    class PaneListener;
    friend class PaneListener;

    void statusText(int index, const std::string& text);
    void busy(int index, bool busy);
    void navigateComplete(int index);
    bool beforeNavigate(int index, const std::string& url);
    bool newWindow(int index);
    void documentComplete(int index);
    bool documentEvent(int index, const DomEvent& event);
    bool isCurrent(int index) const;

    HubContext& hub_;
    std::array<std::unique_ptr<PaneListener>, 7> listeners_;
    PopupBlocker popups_;
    DomLink clickedLink_;
    std::string hoverShown_;  // the hovered link's address the status bar shows
};

}  // namespace tavrix
