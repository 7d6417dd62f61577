#pragma once
// What the main window does with the hooked events of the current page:
// popup blocking, the clicked link for ReadWeb and the crosshair over large
// chart images.
#include <cstdint>
#include <optional>
#include <string>

#include "browser/twips.h"
#include "platform/browser_pane.h"

namespace tavrix {

// Where the crosshair may be drawn, all in twips of the main window's client
// area except the origin, which is the client area's top-left on the screen.
struct CrosshairArea {
    Rect frame;       // the current tab's frame
    Rect pane;        // its pane, inside the frame
    int originX = 0;  // client area left on the screen
    int originY = 0;  // client area top on the screen
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
};

// The two one-twip lines; a line is hidden when its optional is empty.
struct Crosshair {
    std::optional<Rect> horizontal;
    std::optional<Rect> vertical;
};

struct PageEventOutcome {
    bool result = true;                  // true: the browser goes on with its own handling
    std::optional<DomLink> readWebLink;  // a right-clicked link to hand to the open ReadWeb window
    std::optional<Crosshair> crosshair;  // mouse moves: where the lines go (both hidden when empty)
};

// Popup blocking and the decisions on page events. blockNextPopup starts at 0,
// so the first new-window request after start is allowed.
class PopupBlocker {
public:
    // A hooked click, right-click or mouse move of the current page.
    // killPopup: the "Kill Popup" box is checked; readWebOpen: the ReadWeb window is open.
    PageEventOutcome pageEvent(const DomEvent& event, bool killPopup, bool readWebOpen, const CrosshairArea& area);

    // A pane asks for a new window; true when it may open. A refused request
    // counts; the caller shows caption() and beeps.
    bool newWindowRequested(bool killPopup);

    int blockNextPopup() const { return blockNextPopup_; }
    int killed() const { return killed_; }
    // "Kill popup (n killed)".
    std::string caption() const;

private:
    int blockNextPopup_ = 0;
    std::int16_t killed_ = 0;  // stops at its largest value instead of wrapping
};

// The design caption of the "Kill Popup" box before the first blocked popup.
inline constexpr const char* kKillPopupCaption = "Kill Popup (0 killed)";

// The crosshair for a mouse move at a screen position over an element:
// shown only over an image wider than 300 and taller than 100 pixels, and
// each line only while the pointer lies inside the pane along its axis.
Crosshair crosshairFor(const DomElement* element, int screenX, int screenY, const CrosshairArea& area);

}  // namespace tavrix
