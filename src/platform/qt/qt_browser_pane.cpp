/*
 * Puts a QWebEngineView behind the program's browser pane. Each view's HookedPage injects
 * hookScript into its frames, and the script reports mouse events through window.prompt with a
 * per-process token. javaScriptPrompt hands those reports to onHookMessage, and an answer of "0"
 * makes the script cancel the event. navigate records the address it awaits, so that
 * onLoadingChanged can load it once more when a superseded load reports its end. trustLocalFolder
 * installs OwnPageGuard, which together with allowRemoteFor limits what pages from the trusted
 * folder may load and run.
 */
#include "platform/qt/qt_browser_pane.h"

#include <QDir>

#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <memory>

namespace tavrix {

namespace {

// A token per process so that a page's own prompt() can never pose as a hook.
const QString& hookToken() {
    // The token is made once per process: 64 random bits from the system generator, written as 16
    // hex digits.
    static const QString token =
        QStringLiteral("tavrix-hook-%1:").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return token;
}

// Runs in every frame of every page, in its own script world: reports click,
// context menu, mouse move and mouse out of the document and obeys the answer.
QString hookScript() {
    // The token goes in as a JavaScript string literal: a one-item JSON array quotes and escapes
    // it, and mid(1).chopped(1) strips the brackets. The script hooks only the top document (0)
    // and the first six child frames of the top window. It reports at most one mouse move every 15
    // ms, and it listens in the capture phase, so an answer of "0" can stop the event before the
    // page's own handlers see it.
    return QStringLiteral(R"JS(
(function () {
  if (window.__tavrixHooked) return;
  window.__tavrixHooked = true;
  var TOKEN = %1;
  // The browser cuts a prompt's text at about 10 KB, so an element's text and
  // HTML are sent only for the element under the pointer and the first link
  // around it (the only ones read), each cut short.
  var LIMIT = 1000;
  function frameIndex() {
    try {
      if (window.top === window) return 0;
      if (window.parent !== window.top) return -1;
      var fs = window.parent.frames;
      for (var i = 0; i < fs.length; i++) if (fs[i] === window) return i + 1;
    } catch (e) {}
    return -1;
  }
  var FRAME = frameIndex();
  if (FRAME < 0 || FRAME > 6) return;
  function cut(s) { s = s || ""; return s.length > LIMIT ? s.substring(0, LIMIT) : s; }
  function describe(el) {
    var chain = [];
    var linkSeen = false;
    for (var n = el; n && n.nodeType === 1 && chain.length < 64; n = n.parentElement) {
      var href = "";
      try { href = n.href ? String(n.href) : (n.getAttribute("href") || ""); } catch (e) {}
      var tag = n.tagName || "";
      var full = n === el || (!linkSeen && tag.toUpperCase() === "A");
      if (tag.toUpperCase() === "A") linkSeen = true;
      chain.push({t: tag, x: full ? cut(n.innerText) : "", h: full ? cut(n.outerHTML) : "", r: cut(href),
                  w: n.width || n.offsetWidth || 0, g: n.height || n.offsetHeight || 0});
    }
    return chain;
  }
  var lastMove = 0;
  function report(e) {
    if (e.type === "mousemove") {
      var now = Date.now();
      if (now - lastMove < 15) return true;
      lastMove = now;
    }
    var el = e.target;
    if (el && el.nodeType !== 1) el = el.parentElement;
    var domain = null;
    try { domain = document.domain; } catch (x) {}
    var msg = JSON.stringify({type: e.type, chain: e.type === "mouseout" ? [] : describe(el), domain: domain,
                              sx: e.screenX, sy: e.screenY, frame: FRAME});
    return window.prompt(TOKEN + msg, "") !== "0";
  }
  ["click", "contextmenu", "mousemove", "mouseout"].forEach(function (type) {
    document.addEventListener(type, function (e) {
      if (!report(e)) { e.preventDefault(); e.stopPropagation(); }
    }, true);
  });
})();
)JS")
        .arg(
            QString::fromUtf8(QJsonDocument(QJsonArray{hookToken()}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
}

// Reads the document and its readable frames as one JSON text.
const char* kDocumentScript = R"JS(
(function () {
  function read(doc, depth) {
    var out = {url: "", title: "", domain: "", html: "", text: "", links: [], images: [], frames: []};
    try {
      out.url = String(doc.URL || ""); out.title = String(doc.title || "");
      try { out.domain = String(doc.domain || ""); } catch (e) {}
      if (doc.body) { out.html = doc.body.innerHTML; out.text = doc.body.innerText; out.bodyTag = String(doc.body.tagName || ""); }
      try { out.name = doc.defaultView ? String(doc.defaultView.name || "") : ""; } catch (e) {}
      var ls = doc.links;
      for (var i = 0; i < ls.length; i++) out.links.push({href: String(ls[i].href || ""), text: ls[i].innerText || ""});
      var im = doc.images;
      for (var j = 0; j < im.length; j++) out.images.push({src: String(im[j].src || ""), w: im[j].width, h: im[j].height});
      if (depth < 2) {
        var fs = doc.defaultView ? doc.defaultView.frames : [];
        for (var k = 0; k < fs.length; k++) {
          try { var d = fs[k].document; if (d) out.frames.push(read(d, depth + 1)); } catch (e) {}
        }
      }
    } catch (e) {}
    return out;
  }
  return JSON.stringify(read(document, 0));
})();
)JS";

// Missing or non-string values read as an empty string.
std::string str(const QJsonValue& v) { return v.toString().toStdString(); }

// Marks the document as available whatever fields are present. An unparsable answer gives an empty
// object, so every field reads empty; frames are nested as deep as the script read them, two
// levels below the top.
DomDocument toDocument(const QJsonObject& o) {
    DomDocument d;
    d.available = true;
    d.url = str(o["url"]);
    d.title = str(o["title"]);
    d.domain = str(o["domain"]);
    d.bodyHtml = str(o["html"]);
    d.bodyText = str(o["text"]);
    d.bodyTag = o["bodyTag"].toString().toUpper().toStdString();
    d.windowName = str(o["name"]);
    for (const auto& l : o["links"].toArray())
        d.links.push_back({str(l.toObject()["href"]), str(l.toObject()["text"])});
    for (const auto& i : o["images"].toArray()) {
        QJsonObject io = i.toObject();
        // Missing or non-numeric sizes read as 0.
        d.images.push_back({str(io["src"]), io["w"].toInt(), io["h"].toInt()});
    }
    for (const auto& f : o["frames"].toArray()) d.frames.push_back(toDocument(f.toObject()));
    return d;
}

// The page a new-window request gets: its first navigation names the window's
// address, which the pane's listener may refuse; an accepted page is shown in
// a window of its own.
class PopupPage final : public QWebEnginePage {
public:
    PopupPage(std::function<bool(const QUrl&)> decide, std::function<void(QWebEnginePage*)> open, QObject* parent)
        : QWebEnginePage(parent), decide_(std::move(decide)), open_(std::move(open)) {}

protected:
    // Only the first main-frame navigation is judged; sub-frame ones and later ones pass. A
    // refused page deletes itself later and goes nowhere, while an accepted one is handed to
    // open_.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (decided_ || !isMainFrame) return true;
        decided_ = true;
        if (!decide_(url)) {
            deleteLater();
            return false;
        }
        open_(this);
        return true;
    }

private:
    std::function<bool(const QUrl&)> decide_;
    std::function<void(QWebEnginePage*)> open_;
    bool decided_ = false;
};

}  // namespace

void prepareWebEngine() {
    // The flags are added to any the environment already holds, each only if it is missing. GPU
    // use is turned off only for the offscreen platform, and the sandbox only when the effective
    // user is root.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-background-networking")) flags += " --disable-background-networking";
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && !flags.contains("--disable-gpu")) flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

HookedPage::HookedPage(QtBrowserPane* pane, QObject* parent) : QWebEnginePage(parent), pane_(pane) {
    QWebEngineScript script;
    script.setName(QStringLiteral("tavrix-hooks"));
    script.setSourceCode(hookScript());
    // The script runs in the application world, apart from the page's own scripts but on the same
    // document; this is why the token is needed to tell its prompts apart from the page's.
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    scripts().insert(script);
}

// A page its pane has let go (deleted later) goes nowhere and opens nothing.
bool HookedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // After releaseView, page_ is null or a newer page, so an old page still being deleted goes
    // nowhere.
    if (pane_->page_ != this) return false;
    if (!isMainFrame) return true;
    // Redirects are flagged so that onBeforeNavigate can move the awaited address along with them.
    return pane_->onBeforeNavigate(url, type == NavigationTypeRedirect);
}

QWebEnginePage* HookedPage::createWindow(WebWindowType) {
    if (pane_->page_ != this) return nullptr;
    // The lambdas hold the pane by QPointer, so once the pane is gone the popup is refused and
    // nothing is opened.
    QPointer<QtBrowserPane> pane(pane_);
    return new PopupPage([pane](const QUrl& url) { return pane && pane->onNewWindow(url); },
                         [pane](QWebEnginePage* page) {
        if (pane) pane->openPopup(page);
    },
                         pane_);
}

bool HookedPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg, const QString& defaultValue,
                                  QString* result) {
    if (msg.startsWith(hookToken())) {
        *result = pane_->page_ == this ? pane_->onHookMessage(msg.mid(hookToken().size())) : QStringLiteral("1");
        return true;
    }
    return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
}

// Requests of the program's own pages that reach beyond the folder and the
// server are refused, whatever the page holds: a stand-in for a content policy
// the generated pages do not carry, so their text stays as written.
class QtBrowserPane::OwnPageGuard final : public QWebEngineUrlRequestInterceptor {
public:
    OwnPageGuard(const QtBrowserPane& pane, QObject* parent) : QWebEngineUrlRequestInterceptor(parent), pane_(pane) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Main-frame loads are not judged here; they go through acceptNavigationRequest and
        // allowRemoteFor. Only requests made by a page inside the trusted folder are checked.
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
        if (!pane_.isOwnPage(info.firstPartyUrl())) return;
        if (!pane_.ownPageMayLoad(info.requestUrl())) info.block(true);
    }

private:
    const QtBrowserPane& pane_;
};

QtBrowserPane::QtBrowserPane(QWidget* parent, ViewCreation creation) : parent_(parent) {
    // With any other creation mode, the view is made by the first navigate().
    if (creation == ViewCreation::Now) makeView();
}

QtBrowserPane::~QtBrowserPane() {
    // Popups are top-level windows with no parent, so the pane deletes the ones still present.
    for (auto& p : popups_)
        if (p) p->deleteLater();
}

void QtBrowserPane::setViewName(const QString& name) {
    // The name is kept so that a view made later gets it too.
    viewName_ = name;
    if (view_) view_->setObjectName(name);
}

void QtBrowserPane::makeView() {
    // Makes the view only once. The page is a child of the view, so deleting the view deletes it
    // as well; the interceptor is attached here when trustLocalFolder ran before the view existed.
    if (view_) return;
    view_ = new QWebEngineView(parent_.data());
    view_->setObjectName(viewName_);
    page_ = new HookedPage(this, view_);
    view_->setPage(page_);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    if (guard_) page_->setUrlRequestInterceptor(guard_);
    connect(page_, &QWebEnginePage::loadingChanged, this, &QtBrowserPane::onLoadingChanged);
    connect(page_, &QWebEnginePage::loadProgress, this, [this](int p) {
        // readyState_ goes 0 (no view), 1 (load started), 3 (progress seen), 4 (ended).
        if (loading_ && readyState_ < 3) readyState_ = 3;
        if (listener_) listener_->progressChange(p, 100);
    });
    connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (listener_) listener_->navigateComplete(url.toString().toStdString());
    });
    connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        if (listener_) listener_->statusTextChange(url.toStdString());
    });
    // A view made in a frame already on screen shows with it.
    if (placed_.isValid()) view_->setGeometry(placed_);
    view_->show();
}

void QtBrowserPane::releaseView() {
    if (!view_) return;
    // Nothing the old page still reports reaches the listener.
    disconnect(page_, nullptr, this, nullptr);
    // Focus goes back to the parent when the view or one of its children had it, so it does not
    // stay on a hidden widget.
    const bool hadFocus = view_->hasFocus() || view_->isAncestorOf(QApplication::focusWidget());
    view_->hide();
    view_->deleteLater();
    view_ = nullptr;
    // A null page_ makes HookedPage refuse navigation, windows and hooks from the old page.
    page_ = nullptr;
    awaited_.clear();
    awaitedHtml_.clear();
    retried_ = false;
    loading_ = false;
    readyState_ = 0;
    if (hadFocus && parent_) parent_->setFocus();
}

namespace {

// Whether the engine's address for a load is the one asked for: the engine
// writes "/" for an empty path and drops the fragment from loads.
bool sameLoad(const QUrl& a, const QUrl& b) {
    const auto form = QUrl::StripTrailingSlash | QUrl::RemoveFragment | QUrl::NormalizePathSegments;
    return a.adjusted(form) == b.adjusted(form);
}

}  // namespace

void QtBrowserPane::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // When the awaited address starts loading, awaited_ is cleared, so the end of that load is
        // taken as final.
        if (!awaited_.isEmpty() && sameLoad(info.url(), awaited_)) awaited_.clear();
        loading_ = true;
        readyState_ = 1;
        if (listener_) listener_->downloadBegin();
        return;
    }
    // A load replaced by a later navigate() may report its end after that
    // call, and the engine then reports nothing more for the new one: the
    // document is not the one asked for, so the address is loaded once more.
    if (!awaited_.isEmpty() && !sameLoad(info.url(), awaited_) && !retried_) {
        retried_ = true;
        if (awaitedHtml_.isEmpty()) page_->load(awaited_);
        else page_->setHtml(awaitedHtml_, awaited_);
        return;
    }
    awaited_.clear();
    awaitedHtml_.clear();
    loading_ = false;
    readyState_ = 4;
    if (listener_) {
        listener_->downloadComplete();
        listener_->documentComplete(locationURL());
    }
}

void QtBrowserPane::navigate(const std::string& address) {
    makeView();
    const QString a = QString::fromStdString(address);
    // "about:" followed by text other than "blank" shows the text after "about:" as HTML, with
    // about:blank as its address. "about:<b>hi</b>" shows "<b>hi</b>", and a retry sends the same
    // HTML again.
    if (a.startsWith(QLatin1String("about:"), Qt::CaseInsensitive) &&
        a.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) != 0) {
        readyState_ = 1;
        awaited_ = QUrl(QStringLiteral("about:blank"));
        awaitedHtml_ = a.mid(6);
        retried_ = false;
        page_->setHtml(awaitedHtml_, awaited_);
        return;
    }
    // AssumeLocalFile makes a plain path read as a local file. The settings are chosen before the
    // load, so they fit the page that will be loaded.
    QUrl url = QUrl::fromUserInput(a, QString(), QUrl::AssumeLocalFile);
    allowRemoteFor(url);
    readyState_ = 1;
    awaited_ = url;
    awaitedHtml_.clear();
    retried_ = false;
    page_->load(url);
}

std::string QtBrowserPane::locationURL() const {
    return page_ ? page_->url().toString().toStdString() : std::string("about:blank");
}
std::string QtBrowserPane::locationName() const { return page_ ? page_->title().toStdString() : std::string(); }
// Without a page, the pane reads as complete.
int QtBrowserPane::readyState() const { return page_ ? readyState_ : 4; }
void QtBrowserPane::goBack() {
    if (page_) page_->triggerAction(QWebEnginePage::Back);
}
void QtBrowserPane::goForward() {
    if (page_) page_->triggerAction(QWebEnginePage::Forward);
}
void QtBrowserPane::stop() {
    if (page_) page_->triggerAction(QWebEnginePage::Stop);
}
void QtBrowserPane::refresh() {
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
}
void QtBrowserPane::setFocus() {
    if (view_) view_->setFocus();
}
void QtBrowserPane::place(int left, int top, int width, int height) {
    placed_ = QRect(left, top, width, height);
    if (view_) view_->setGeometry(placed_);
}

DomDocument QtBrowserPane::document() {
    if (!page_) return {};
    // The results live in shared_ptrs, so a callback that arrives after the 10-second limit writes
    // to memory that still exists rather than to locals that are gone.
    auto result = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    page_->runJavaScript(QString::fromLatin1(kDocumentScript), QWebEngineScript::ApplicationWorld,
                         [result, done](const QVariant& v) {
        *result = v.toString();
        *done = true;
    });
    QEventLoop loop;
    QTimer tick;
    // Polls every 5 ms; the nested loop handles window events while it waits.
    connect(&tick, &QTimer::timeout, &loop, [&] {
        if (*done) loop.quit();
    });
    tick.start(5);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!*done) loop.exec();
    // A time-out or an empty answer gives a default DomDocument.
    if (!*done || result->isEmpty()) return {};
    return toDocument(QJsonDocument::fromJson(result->toUtf8()).object());
}

void QtBrowserPane::trustLocalFolder(const std::string& folder, const std::string& server) {
    // cleanPath removes trailing slashes and dot segments, so the prefix test in isOwnPage
    // compares like with like. The guard is made only once; later calls change only the folder and
    // the server.
    trustedFolder_ = QDir::cleanPath(QString::fromStdString(folder));
    trustedServer_ = QUrl(QString::fromStdString(server));
    if (!guard_) {
        guard_ = new OwnPageGuard(*this, this);
        if (page_) page_->setUrlRequestInterceptor(guard_);
    }
}

bool QtBrowserPane::isOwnPage(const QUrl& url) const {
    if (!url.isLocalFile() || trustedFolder_.isEmpty()) return false;
    // The added "/" keeps "/data/pages" from matching "/data/pages2/x"; only files below the
    // folder count, not the folder itself.
    return QDir::cleanPath(url.toLocalFile()).startsWith(trustedFolder_ + QLatin1Char('/'));
}

bool QtBrowserPane::ownPageMayLoad(const QUrl& url) const {
    // Local files must lie inside the trusted folder, and any scheme other than http and https is
    // refused.
    if (url.isLocalFile()) return isOwnPage(url);
    // The server's origin: scheme, host and port (its default when not written).
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return trustedServer_.isValid() && scheme == trustedServer_.scheme().toLower() &&
           url.host().compare(trustedServer_.host(), Qt::CaseInsensitive) == 0 &&
           url.port(defaultPort) == trustedServer_.port(defaultPort);
}

void QtBrowserPane::allowRemoteFor(const QUrl& url) {
    const bool own = isOwnPage(url);
    // Needs page_, so it is reached only after makeView or from the page's own navigation.
    QWebEngineSettings* settings = page_->settings();
    // Generated pages carry no script: only the pane's own hooks (another
    // world) run there, so text a server slipped into one cannot.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, !own);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, own);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, own);
}

bool QtBrowserPane::onBeforeNavigate(const QUrl& url, bool redirect) {
    // The load asked for goes on at the address it was sent to.
    if (redirect && !awaited_.isEmpty()) awaited_ = url;
    allowRemoteFor(url);
    // With no listener, every navigation is allowed.
    return listener_ ? listener_->beforeNavigate(url.toString().toStdString()) : true;
}

bool QtBrowserPane::onNewWindow(const QUrl& url) {
    return listener_ ? listener_->newWindow(url.toString().toStdString()) : true;
}

void QtBrowserPane::openPopup(QWebEnginePage* page) {
    auto* window = new QWebEngineView();
    // The page is reparented to its window, so closing the window deletes both; it is remembered
    // so that the pane's destructor can delete popups still open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPage(page);
    page->setParent(window);
    window->resize(800, 600);
    window->show();
    popups_.append(window);
}

QString QtBrowserPane::onHookMessage(const QString& json) {
    // "1" lets the event go on when hooks are off or there is no listener.
    if (!hooks_ || !listener_) return QStringLiteral("1");
    QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    DomEvent event;
    event.type = str(o["type"]);
    // domainKnown is false when the script could not read document.domain and sent null.
    event.domainKnown = o["domain"].isString();
    event.domain = str(o["domain"]);
    event.screenX = o["sx"].toInt();
    event.screenY = o["sy"].toInt();
    event.frame = o["frame"].toInt();
    // The chain arrives element first; build it root first so each element knows its parent.
    QJsonArray chain = o["chain"].toArray();
    // A chain [span, a, body] is built as body, then a, then span, so source is the span and its
    // parent is the a. A mouseout has an empty chain, so source stays null.
    std::shared_ptr<const DomElement> parent;
    for (qsizetype i = chain.size() - 1; i >= 0; --i) {
        QJsonObject e = chain[i].toObject();
        auto el = std::make_shared<DomElement>();
        el->tagName = str(e["t"]);
        el->innerText = str(e["x"]);
        el->outerHtml = str(e["h"]);
        el->href = str(e["r"]);
        el->width = e["w"].toInt();
        el->height = e["g"].toInt();
        el->parent = parent;
        parent = el;
    }
    event.source = parent;
    // A listener answer of false becomes "0", which makes the script cancel the event.
    return listener_->documentEvent(event) ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace tavrix
