/*
 * Turns one hooked page event into a PageEventOutcome and tracks whether the next new-window
 * request will be refused. pageEvent re-arms blockNextPopup_ from the Kill Popup state on each
 * event, then clears it for right-clicks, unreadable domains and link HTML that asks for a window.
 * newWindowRequested reads that flag, counts a refusal and re-arms the flag. Mouse moves go to
 * crosshairFor, which converts screen pixels to twips before testing them against the pane's
 * bounds.
 */
#include "browser/page_events.h"

#include <cmath>
#include <limits>

#include "platform/text_util.h"

namespace tavrix {

namespace {

// The first element named "A" from the source up its parent chain.
const DomElement* enclosingLink(const DomElement* element) {
    // Walks from the event source up through its parents, so a click on an image or span inside a
    // link still finds the link; a null source yields null.
    for (const DomElement* e = element; e; e = e->parent.get())
        if (text::equalsNoCase(e->tagName, "A")) return e;
    return nullptr;
}

// Link HTML that opens a window on purpose.
bool opensWindowOnPurpose(const std::string& outerHtml) {
    const std::string html = text::upper(outerHtml);
    // The marks are matched against the upper-cased HTML, so "target=" or "window.open" in any
    // case counts.
    for (const char* mark : {"TARGET=", "ONCLICK", "JAVASCRIPT:", "WINDOW.OPEN"})
        if (html.find(mark) != std::string::npos) return true;
    return false;
}

}  // namespace

Crosshair crosshairFor(const DomElement* element, int screenX, int screenY, const CrosshairArea& area) {
    Crosshair lines;
    // Both lines stay empty when the element is missing, is not an image, or is at most 300 pixels
    // wide or at most 100 pixels tall.
    if (!element || !text::equalsNoCase(element->tagName, "IMG") || element->width <= 300 || element->height <= 100)
        return lines;
    const int left = area.frame.left + area.pane.left;
    const int top = area.frame.top + area.pane.top;
    // Example: screenY 40 at 15 twips per pixel gives 600; with originY 100 the line sits at 500
    // twips in client coordinates.
    const int y = static_cast<int>(std::lround(screenY * area.twipsPerPixelY)) - area.originY;
    if (top < y && y < top + area.pane.height) lines.horizontal = Rect{left, y, area.pane.width, 1};
    const int x = static_cast<int>(std::lround(screenX * area.twipsPerPixelX)) - area.originX;
    if (left < x && x < left + area.pane.width) lines.vertical = Rect{x, top, 1, area.pane.height};
    return lines;
}

PageEventOutcome PopupBlocker::pageEvent(const DomEvent& event, bool killPopup, bool readWebOpen,
                                         const CrosshairArea& area) {
    PageEventOutcome out;
    // Re-armed on every event, so a later new-window request is blocked only if nothing after this
    // event cleared the flag.
    blockNextPopup_ = killPopup ? 1 : 0;
    // With the box unchecked, a click needs nothing more: the flag is already 0.
    if (event.type == "click" && !killPopup) return out;
    // The maker's own pages may open windows; so may a page whose domain cannot be read.
    if (!event.domainKnown || text::containsNoCase(event.domain, "KELVANE")) blockNextPopup_ = 0;

    if (event.type == "contextmenu") {
        blockNextPopup_ = 0;
        if (!readWebOpen) return out;
    }
    if (event.type == "click" || event.type == "contextmenu") {
        const DomElement* link = enclosingLink(event.source.get());
        if (!link) return out;
        if (event.type == "contextmenu") {
            out.readWebLink = DomLink{link->href, link->innerText};
            out.result = false;
            return out;
        }
        if (opensWindowOnPurpose(link->outerHtml)) blockNextPopup_ = 0;
        return out;
    }
    if (event.type == "mousemove") out.crosshair = crosshairFor(event.source.get(), event.screenX, event.screenY, area);
    return out;
}

bool PopupBlocker::newWindowRequested(bool killPopup) {
    bool allowed = true;
    if (blockNextPopup_ == 1 && killPopup) {
        allowed = false;
        // Saturates at 32767, so the count in the caption never wraps to a negative number.
        if (killed_ < std::numeric_limits<std::int16_t>::max()) ++killed_;
    }
    // Re-armed after each request, whether it was allowed or refused.
    blockNextPopup_ = killPopup ? 1 : 0;
    return allowed;
}

std::string PopupBlocker::caption() const { return "Kill popup (" + std::to_string(killed_) + " killed)"; }

}  // namespace tavrix
