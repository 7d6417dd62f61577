#pragma once
// Embedded web browser pane and read access to the loaded page.
#include <memory>
#include <string>
#include <vector>

namespace tavrix {

struct DomLink {
    std::string href;
    std::string text;
};

struct DomImage {
    std::string src;
    int width = 0;
    int height = 0;
};

// An element of the page; parent is empty at the root.
struct DomElement {
    std::string tagName;  // upper case, as the DOM gives it ("A", "IMG")
    std::string innerText;
    std::string outerHtml;
    std::string href;
    int width = 0;
    int height = 0;
    std::shared_ptr<const DomElement> parent;
};

struct DomDocument {
    bool available = false;  // false when the document could not be read
    std::string url;
    std::string title;
    std::string domain;
    std::string bodyHtml;
    std::string bodyText;
    std::string bodyTag;     // "BODY" for a page, "FRAMESET" for a frame set
    std::string windowName;  // the name of the document's window (a frame's name)
    std::vector<DomLink> links;
    std::vector<DomImage> images;
    std::vector<DomDocument> frames;  // readable frames only; others are left out
};

// A hooked document event: "click", "contextmenu", "mousemove" or "mouseout".
struct DomEvent {
    std::string type;
    std::shared_ptr<const DomElement> source;
    std::string domain;  // domain of the source element's document
    bool domainKnown = true;
    int screenX = 0;  // pointer position in screen pixels
    int screenY = 0;
    int frame = 0;  // 0 = the pane's document, i = frame i - 1
};

class BrowserPaneListener {
public:
    virtual ~BrowserPaneListener() = default;
    virtual void statusTextChange(const std::string& /*text*/) {}
    virtual void progressChange(int /*progress*/, int /*maximum*/) {}
    virtual void downloadBegin() {}
    virtual void downloadComplete() {}
    virtual void navigateComplete(const std::string& /*url*/) {}
    // Return false to cancel the navigation.
    virtual bool beforeNavigate(const std::string& /*url*/) { return true; }
    // Return false to cancel the new window.
    virtual bool newWindow(const std::string& /*url*/) { return true; }
    virtual void documentComplete(const std::string& /*url*/) {}
    // Hooked document events; true lets the page go on with its own handling.
    virtual bool documentEvent(const DomEvent& /*event*/) { return true; }
};

class BrowserPane {
public:
    virtual ~BrowserPane() = default;

    // A web address, a local file path, "about:blank", or "about:" followed by HTML.
    virtual void navigate(const std::string& address) = 0;
    virtual std::string locationURL() const = 0;
    virtual std::string locationName() const = 0;
    virtual bool busy() const = 0;
    // 4 when the page is complete.
    virtual int readyState() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void stop() = 0;
    virtual void refresh() = 0;
    virtual void setFocus() = 0;
    virtual void place(int left, int top, int width, int height) = 0;

    // The loaded document (and its readable frames); waits while letting events run.
    virtual DomDocument document() = 0;

    virtual void setListener(BrowserPaneListener* listener) = 0;
    // Turns the document hooks (click, context menu, mouse move, mouse out) on or off.
    virtual void setDocumentHooks(bool enabled) = 0;

    // A pane may hold no web view (and so no renderer process of the engine)
    // until it is shown or asked to load a page. Without its view it shows
    // "about:blank", complete, and going back, forward or reloading does nothing.
    virtual bool viewMade() const { return true; }
    virtual void makeView() {}
    // Lets the web view go with its page, history and renderer; the next
    // navigate() or makeView() makes a new one.
    virtual void releaseView() {}
};

}  // namespace tavrix
