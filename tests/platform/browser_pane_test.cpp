// The web-engine browser pane: navigation, document queries, hooked document
// events and new-window requests, running offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/qt/qt_browser_pane.h"
#include "test_peers.h"

namespace fs = std::filesystem;

#include "web_test_support.h"

namespace tavrix {
namespace {

// Runs events until the condition holds or the time is up.

struct RecordingListener : BrowserPaneListener {
    std::vector<DomEvent> events;
    std::vector<std::string> completed, newWindows, before;
    bool allowClick = true;
    bool allowNewWindow = true;
    int progress = 0;
    void documentComplete(const std::string& url) override { completed.push_back(url); }
    void progressChange(int p, int) override { progress = p; }
    bool beforeNavigate(const std::string& url) override {
        before.push_back(url);
        return true;
    }
    bool newWindow(const std::string& url) override {
        newWindows.push_back(url);
        return allowNewWindow;
    }
    bool documentEvent(const DomEvent& e) override {
        events.push_back(e);
        return e.type != "click" || allowClick;
    }
};

class BrowserPaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureWebApplication(); }

    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tavrix-pane-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        peer_.server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><head><title>Served</title></head><body><p>from the peer</p>"
                "<a href='/other'>Other</a></body></html>",
                "text/html");
        });
        peer_.server.Get("/other", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Other</title></head><body>other</body></html>", "text/html");
        });
        peer_.start();
        window_ = std::make_unique<QWidget>();
        window_->resize(800, 600);
        pane_ = std::make_unique<QtBrowserPane>(window_.get());
        pane_->place(0, 0, 800, 600);
        pane_->setListener(&listener_);
        window_->show();
    }
    void TearDown() override {
        pane_.reset();
        window_.reset();
        fs::remove_all(dir_);
    }

    std::string writePage(const std::string& name, const std::string& html) {
        std::string path = (dir_ / name).string();
        std::ofstream(path) << html;
        return path;
    }

    bool load(const std::string& address) {
        std::size_t before = listener_.completed.size();
        pane_->navigate(address);
        return test::waitFor([&] { return listener_.completed.size() > before && pane_->readyState() == 4; });
    }

    void runScript(const std::string& js) {
        bool done = false;
        pane_->view()->page()->runJavaScript(QString::fromStdString(js), [&](const QVariant&) { done = true; });
        test::waitFor([&] { return done; });
    }

    fs::path dir_;
    test::HttpPeer peer_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<QtBrowserPane> pane_;
    RecordingListener listener_;
};

TEST_F(BrowserPaneTest, LoadsALocalPageAndReadsItsDocument) {
    std::string path = writePage("TEMP.htm",
                                 "<html><head><title>Local</title></head><body><b>Hello</b>"
                                 "<a href='http://example.invalid/q?s=MSFT&d=t'>MSFT</a>"
                                 "<img src='x.bmp' width=640 height=400></body></html>");
    ASSERT_TRUE(load(path));
    EXPECT_EQ(pane_->readyState(), 4);
    EXPECT_FALSE(pane_->busy());
    EXPECT_EQ(pane_->locationName(), "Local");
    DomDocument doc = pane_->document();
    ASSERT_TRUE(doc.available);
    EXPECT_EQ(doc.title, "Local");
    EXPECT_NE(doc.bodyHtml.find("<b>Hello</b>"), std::string::npos);
    ASSERT_EQ(doc.links.size(), 1u);
    EXPECT_EQ(doc.links[0].href, "http://example.invalid/q?s=MSFT&d=t");
    EXPECT_EQ(doc.links[0].text, "MSFT");
    ASSERT_EQ(doc.images.size(), 1u);
    EXPECT_EQ(doc.images[0].width, 640);

    // The same file rewritten shows the new content.
    writePage("TEMP.htm", "<html><head><title>Rewritten</title></head><body>new</body></html>");
    ASSERT_TRUE(load(path));
    EXPECT_EQ(pane_->document().bodyText, "new");
}

TEST_F(BrowserPaneTest, LoadsAServedPageAndAnInlinePage) {
    ASSERT_TRUE(load(peer_.url("/page")));
    EXPECT_EQ(pane_->locationURL(), peer_.url("/page"));
    EXPECT_EQ(pane_->document().bodyText.find("from the peer") != std::string::npos, true);
    EXPECT_FALSE(listener_.before.empty());
    EXPECT_EQ(listener_.progress, 100);

    ASSERT_TRUE(load("about:<html><body><font size=+1>Loading ...</font></body></html>"));
    EXPECT_EQ(pane_->document().bodyText, "Loading ...");
    ASSERT_TRUE(load("about:blank"));
    EXPECT_EQ(pane_->document().bodyText, "");
}

// A caller that navigates and then waits for the document to be complete must
// get the page it asked for, not the late report of a load it replaced: one
// still fetching a picture, or one that ended before its report arrived.
TEST_F(BrowserPaneTest, ANavigationThatCutsALoadShortIsCompleteOnlyWhenItsOwnPageIs) {
    peer_.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>slow<img src='/slow.png'></body></html>", "text/html");
    });
    peer_.server.Get("/slow.png", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("", "image/png");
    });
    peer_.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/other"); });
    struct Case {
        std::string first, second, body;
        bool waitForFirst;
        bool twice = false;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"/slow", "/other", "other", true},
        {"/slow", "/moved", "other", true},
        {"/slow", "/other#part", "other", true},
        {"about:blank", "/other", "other", false},
        {"about:blank", "/other", "other", false, true},
        {"/page", "/other", "other", false},
        {"/slow", "about:<html><body>inline</body></html>", "inline", true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " then " + c.second);
        ASSERT_TRUE(load("about:blank"));
        const auto address = [&](const std::string& a) { return a.rfind('/', 0) == 0 ? peer_.url(a) : a; };
        pane_->navigate(address(c.first));
        if (c.waitForFirst) {
            ASSERT_TRUE(test::waitFor([&] { return pane_->locationURL() == address(c.first) && pane_->busy(); }));
        } else {
            // Seen starting, then given time to end while its report waits
            // in the event queue.
            ASSERT_TRUE(test::waitFor([&] { return pane_->busy(); }));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        if (c.twice) pane_->navigate(address(c.first));
        pane_->navigate(address(c.second));
        ASSERT_TRUE(test::waitFor([&] { return pane_->readyState() == 4; }));
        EXPECT_EQ(pane_->document().bodyText, c.body);
    }
}

// The window's start: each new pane is sent to about:blank and at once to its
// start page. The engine may report the end of the blank page after the
// second call and nothing more; the pane ends complete on its start page.
TEST_F(BrowserPaneTest, ANewPaneSentOnAtOnceEndsCompleteOnTheLastPageAskedFor) {
    std::vector<std::unique_ptr<QtBrowserPane>> panes;
    for (int i = 0; i < 6; ++i) {
        panes.push_back(std::make_unique<QtBrowserPane>(window_.get()));
        panes.back()->place(0, 0, 400, 300);
        panes.back()->view()->show();
        panes.back()->navigate("about:blank");
    }
    ASSERT_TRUE(test::waitFor([&] { return panes.front()->busy(); }));
    for (auto& pane : panes) pane->navigate("about:blank");
    for (auto& pane : panes) pane->navigate(peer_.url("/other"));
    for (auto& pane : panes) {
        ASSERT_TRUE(test::waitFor([&] { return pane->readyState() == 4; }));
        EXPECT_EQ(pane->locationURL(), peer_.url("/other"));
        // It ends on that page, never left on the blank one. (On a loaded
        // machine the page may still be arriving when the pane first reads
        // complete: the reload that follows a late report can race it.)
        EXPECT_TRUE(test::waitFor([&] { return pane->readyState() == 4 && pane->document().bodyText == "other"; }));
    }
}

// A pane that makes its view when needed holds none until it is asked to load
// a page or to make it, behaves meanwhile as a blank page, applies what it was
// told before (place, name, trusted folder) to the view it makes, and lets the
// view go on request.
TEST_F(BrowserPaneTest, APaneMadeWhenNeededHoldsNoViewUntilAskedAndLetsItGo) {
    std::atomic<int> probes{0};
    peer_.server.Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
        ++probes;
        res.set_content("x", "text/plain");
    });
    QtBrowserPane lazy(window_.get(), ViewCreation::WhenNeeded);
    RecordingListener heard;
    lazy.setListener(&heard);
    lazy.setViewName(QStringLiteral("webBrowser3"));
    lazy.place(10, 20, 400, 300);
    const fs::path own = dir_ / "own";
    fs::create_directories(own);
    lazy.trustLocalFolder(own.string(), peer_.url(""));

    EXPECT_FALSE(lazy.viewMade());
    EXPECT_EQ(lazy.view(), nullptr);
    EXPECT_EQ(lazy.locationURL(), "about:blank");
    EXPECT_EQ(lazy.readyState(), 4);
    EXPECT_FALSE(lazy.busy());
    lazy.goBack();
    lazy.refresh();
    lazy.stop();
    lazy.setFocus();
    EXPECT_FALSE(lazy.document().available);
    EXPECT_FALSE(lazy.viewMade());

    // Asked to load a page: the view is made where the pane was placed, under its name.
    lazy.navigate(peer_.url("/page"));
    ASSERT_NE(lazy.view(), nullptr);
    EXPECT_EQ(lazy.view()->objectName(), QStringLiteral("webBrowser3"));
    EXPECT_EQ(lazy.view()->geometry(), QRect(10, 20, 400, 300));
    EXPECT_TRUE(lazy.view()->isVisible());
    ASSERT_TRUE(test::waitFor([&] { return lazy.readyState() == 4 && !heard.completed.empty(); }));
    EXPECT_EQ(lazy.locationURL(), peer_.url("/page"));

    // The folder trusted before the view existed: its pages run no script and reach no other site.
    const std::string foreign = "http://localhost:" + peer_.url("").substr(peer_.url("").rfind(':') + 1);
    std::ofstream((own / "TEMP.htm").string()) << "<html><head><title>Own</title></head><body><script>"
                                                  "document.title='ran'</script><img src='"
                                               << foreign
                                               << "/probe'>"
                                                  "</body></html>";
    const std::size_t before = heard.completed.size();
    lazy.navigate((own / "TEMP.htm").string());
    ASSERT_TRUE(test::waitFor([&] { return heard.completed.size() > before && lazy.readyState() == 4; }));
    test::settle(300);
    EXPECT_EQ(lazy.locationName(), "Own");
    EXPECT_EQ(probes, 0);

    // Let go: the pane is blank again, and nothing of the old page reaches the listener.
    QPointer<QWebEngineView> old = lazy.view();
    lazy.releaseView();
    EXPECT_FALSE(lazy.viewMade());
    EXPECT_EQ(lazy.locationURL(), "about:blank");
    EXPECT_EQ(lazy.readyState(), 4);
    ASSERT_TRUE(test::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // as the main loop does
        return old.isNull();
    }));
    const std::size_t heardBefore = heard.completed.size();
    lazy.makeView();
    ASSERT_NE(lazy.view(), nullptr);
    EXPECT_EQ(lazy.view()->geometry(), QRect(10, 20, 400, 300));
    ASSERT_TRUE(load(peer_.url("/other")));  // the fixture's pane, while the new view idles
    EXPECT_EQ(heard.completed.size(), heardBefore);
    lazy.navigate(peer_.url("/other"));
    EXPECT_TRUE(test::paneShows(lazy, peer_.url("/other")));
}

// Back goes to the page before, whatever the first load was.
TEST_F(BrowserPaneTest, BackReturnsToThePageBefore) {
    ASSERT_TRUE(load("about:blank"));
    ASSERT_TRUE(load(peer_.url("/page")));
    ASSERT_TRUE(load(peer_.url("/other")));
    pane_->goBack();
    EXPECT_TRUE(test::waitFor([&] { return pane_->locationURL() == peer_.url("/page"); })) << pane_->locationURL();
}

TEST_F(BrowserPaneTest, HookedClicksReachTheProgramWhichDecidesWhetherThePageGoesOn) {
    ASSERT_TRUE(load(peer_.url("/page")));
    pane_->setDocumentHooks(true);

    listener_.allowClick = false;
    runScript("document.querySelector('a').click()");
    ASSERT_TRUE(test::waitFor([&] { return !listener_.events.empty(); }));
    const DomEvent& e = listener_.events.back();
    EXPECT_EQ(e.type, "click");
    ASSERT_TRUE(e.source);
    EXPECT_EQ(e.source->tagName, "A");
    EXPECT_EQ(e.source->innerText, "Other");
    EXPECT_EQ(e.source->href, peer_.url("/other"));
    ASSERT_TRUE(e.source->parent);
    EXPECT_EQ(e.source->parent->tagName, "BODY");
    EXPECT_EQ(e.domain, "127.0.0.1");
    // Cancelled: the page stays.
    test::waitFor([] { return false; }, 500);
    EXPECT_EQ(pane_->locationURL(), peer_.url("/page"));

    listener_.allowClick = true;
    std::size_t before = listener_.completed.size();
    runScript("document.querySelector('a').click()");
    ASSERT_TRUE(test::waitFor([&] { return listener_.completed.size() > before; }));
    EXPECT_EQ(pane_->locationURL(), peer_.url("/other"));
}

TEST_F(BrowserPaneTest, ARightClickOnALinkOfALargePageArrivesWhole) {
    // The whole page's HTML is far beyond what one hook message may carry.
    std::string rows;
    for (int i = 0; i < 2000; ++i) rows += "<tr><td>row " + std::to_string(i) + " of a long table</td></tr>";
    std::string html = "<html><body><table>" + rows + "<tr><td><a id=t href='" + peer_.url("/other") +
                       "'><span>IBM</span></a></td></tr></table></body></html>";
    ASSERT_TRUE(load(writePage("large.htm", html)));
    pane_->setDocumentHooks(true);
    runScript("document.querySelector('span').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}))");
    ASSERT_TRUE(test::waitFor([&] { return !listener_.events.empty(); }));
    const DomEvent& e = listener_.events.back();
    EXPECT_EQ(e.type, "contextmenu");
    ASSERT_TRUE(e.source);
    EXPECT_EQ(e.source->tagName, "SPAN");
    ASSERT_TRUE(e.source->parent);
    EXPECT_EQ(e.source->parent->tagName, "A");
    EXPECT_EQ(e.source->parent->innerText, "IBM");
    EXPECT_EQ(e.source->parent->href, peer_.url("/other"));
    EXPECT_NE(e.source->parent->outerHtml.find("id=\"t\""), std::string::npos) << e.source->parent->outerHtml;
    int depth = 0;
    for (auto n = e.source; n; n = n->parent) ++depth;
    EXPECT_EQ(depth, 8);  // SPAN A TD TR TBODY TABLE BODY HTML
}

TEST_F(BrowserPaneTest, HooksOffLetThePageGoOnWithoutAsking) {
    ASSERT_TRUE(load(peer_.url("/page")));
    pane_->setDocumentHooks(false);
    listener_.allowClick = false;
    runScript("document.querySelector('a').click()");
    ASSERT_TRUE(test::waitFor([&] { return pane_->locationURL() == peer_.url("/other"); }));
    EXPECT_TRUE(listener_.events.empty());
}

TEST_F(BrowserPaneTest, ANewWindowRequestCanBeCancelledOrAllowed) {
    std::string html = "<html><body><a id=t target=_blank href='" + peer_.url("/other") + "'>popup</a></body></html>";
    ASSERT_TRUE(load(writePage("popup.htm", html)));

    listener_.allowNewWindow = false;
    runScript("document.getElementById('t').click()");
    ASSERT_TRUE(test::waitFor([&] { return !listener_.newWindows.empty(); }));
    EXPECT_EQ(listener_.newWindows.back(), peer_.url("/other"));
    test::waitFor([] { return false; }, 300);
    EXPECT_TRUE(pane_->popups().isEmpty());

    listener_.allowNewWindow = true;
    runScript("document.getElementById('t').click()");
    ASSERT_TRUE(test::waitFor([&] { return pane_->popups().size() == 1; }));
    ASSERT_TRUE(pane_->popups().front());
    EXPECT_TRUE(
        test::waitFor([&] { return pane_->popups().front()->url().toString().toStdString() == peer_.url("/other"); }));
}

// What a page may reach: the program's own pages (in the trusted folder) show
// the folder's and the server's images and nothing else, run no script of
// theirs, and still answer document queries; other local pages reach neither
// the web nor other files.
TEST_F(BrowserPaneTest, OwnPagesRunNoScriptAndLoadOnlyTheFolderAndTheServer) {
    std::atomic<int> probes{0}, serverImages{0};
    peer_.server.Get("/probe", [&](const httplib::Request&, httplib::Response& res) {
        ++probes;
        res.set_content("x", "text/plain");
    });
    peer_.server.Get("/server.png", [&](const httplib::Request&, httplib::Response& res) {
        ++serverImages;
        res.set_content("x", "image/png");
    });
    const fs::path own = dir_ / "own";
    fs::create_directories(own);
    pane_->trustLocalFolder(own.string(), peer_.url(""));
    // The same peer under another name is another origin: the "foreign" site.
    const std::string foreign = "http://localhost:" + peer_.url("").substr(peer_.url("").rfind(':') + 1);
    const std::string steal =
        "<script>document.title='ran';fetch('file:///etc/hostname').then(r=>r.text())"
        ".then(t=>fetch('" +
        foreign + "/probe?'+t));fetch('" + foreign + "/probe')</script>";
    const std::string body = steal + "<img src='" + foreign +
                             "/probe'><img src='file:///etc/hostname'>"
                             "<img src='" +
                             peer_.url("/server.png") + "'><b>text</b>";

    std::ofstream((own / "TEMP.htm").string())
        << "<html><head><title>Own</title></head><body>" << body << "</body></html>";
    ASSERT_TRUE(load((own / "TEMP.htm").string()));
    ASSERT_TRUE(test::waitFor([&] { return serverImages > 0; }));
    EXPECT_EQ(pane_->locationName(), "Own");    // the page's script did not run
    const DomDocument doc = pane_->document();  // the program's own queries still do
    ASSERT_TRUE(doc.available);
    EXPECT_EQ(doc.images.size(), 3u);

    // A local page elsewhere runs its script but reaches nothing.
    ASSERT_TRUE(
        load(writePage("saved.htm", "<html><head><title>Saved</title></head><body>" + body + "</body></html>")));
    ASSERT_TRUE(test::waitFor([&] { return pane_->locationName() == "ran"; }));
    test::waitFor([] { return false; }, 500);
    EXPECT_EQ(probes, 0);
    EXPECT_EQ(serverImages, 1);
}

}  // namespace
}  // namespace tavrix
