#pragma once
#include <QPointer>
#include <QRect>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "platform/browser_pane.h"

namespace tavrix {

// Sets up the web engine for this process; call before QApplication exists.
// Chromium's sandbox cannot run as root, so it is turned off only then.
void prepareWebEngine();

class QtBrowserPane;

// The page of a pane: navigation, new-window and document-hook decisions go
// back to the pane's listener. Hooks reach C++ synchronously through a
// prompt() carrying a per-process token, so a handler's answer can cancel the
// page's own handling.
class HookedPage final : public QWebEnginePage {
    Q_OBJECT
public:
    HookedPage(QtBrowserPane* pane, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                          QString* result) override;

private:
    QtBrowserPane* pane_;
};

// When a pane makes its web view: at once, or when first shown or asked to
// load a page (a hidden tab's pane then costs no renderer process).
enum class ViewCreation { Now, WhenNeeded };

// Browser pane over QWebEngineView.
class QtBrowserPane final : public QObject, public BrowserPane {
    Q_OBJECT
public:
    explicit QtBrowserPane(QWidget* parent = nullptr, ViewCreation creation = ViewCreation::Now);
    ~QtBrowserPane() override;

    // The web view; null while the pane has none.
    QWebEngineView* view() const { return view_; }
    // The view's object name, kept for views made later.
    void setViewName(const QString& name);

    void navigate(const std::string& address) override;
    std::string locationURL() const override;
    std::string locationName() const override;
    bool busy() const override { return loading_; }
    int readyState() const override;
    void goBack() override;
    void goForward() override;
    void stop() override;
    void refresh() override;
    void setFocus() override;
    void place(int left, int top, int width, int height) override;
    DomDocument document() override;
    void setListener(BrowserPaneListener* listener) override { listener_ = listener; }
    void setDocumentHooks(bool enabled) override { hooks_ = enabled; }
    bool viewMade() const override { return view_ != nullptr; }
    void makeView() override;
    void releaseView() override;

    // The program's own folder and its server: pages generated in the folder
    // (chart pages, messages) show the folder's images and the server's, run
    // no script of their own and load nothing else; other local pages may
    // neither read local files nor reach the web.
    void trustLocalFolder(const std::string& folder, const std::string& server = {});

    // Popup windows this pane allowed and opened (newest last).
    const QList<QPointer<QWebEngineView>>& popups() const { return popups_; }

private:
    friend class HookedPage;
    bool onNewWindow(const QUrl& url);
    bool onBeforeNavigate(const QUrl& url, bool redirect);
    QString onHookMessage(const QString& json);
    void openPopup(QWebEnginePage* page);
    // Settings for the page about to load: the program's own pages or any other.
    void allowRemoteFor(const QUrl& url);
    bool isOwnPage(const QUrl& url) const;
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    // What the program's own pages may load besides themselves.
    bool ownPageMayLoad(const QUrl& url) const;

    QPointer<QWidget> parent_;
    QString viewName_;
    QRect placed_;  // where the view goes, kept while there is none
    QWebEngineView* view_ = nullptr;
    HookedPage* page_ = nullptr;
    BrowserPaneListener* listener_ = nullptr;
    bool hooks_ = false;
    bool loading_ = false;
    int readyState_ = 0;
    // The address (and inline page) of the last navigate() until its load is
    // seen starting: the end of a load it replaced, reported late, is not its
    // end. Such an end loads the address once more.
    QUrl awaited_;
    QString awaitedHtml_;
    bool retried_ = false;
    QList<QPointer<QWebEngineView>> popups_;
    QString trustedFolder_;
    QUrl trustedServer_;
    class OwnPageGuard;
    OwnPageGuard* guard_ = nullptr;
};

}  // namespace tavrix
