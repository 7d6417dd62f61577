// The main window offscreen against the local data service: start-up, the
// not-accepted path, the version check and upgrade window, symbol entry
// through the widgets, the tree, popup blocking and the stored window state.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QUrl>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QWebEngineScript>
#include <filesystem>

#include "config/remote_config_protocol.h"
#include "browser/command_table.h"
#include "browser/startup.h"
#include "browser/update_keys.h"
#include "platform/ed25519.h"
#include "browser/ui/frm_main.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "browser/ui/frm_upgrade.h"
#include "browser/ui/quick_link_button.h"
#include "browser/ui/watch_tree_view.h"
#include "dataserver/data_server.h"
#include "fake_tools.h"
#include "fakes.h"
#include "platform/files.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_system.h"
#include "signing_keys.h"
#include "temp_folder.h"
#include "window_shots.h"

namespace fs = std::filesystem;

#include "web_test_support.h"

namespace tavrix {
namespace {

class MainWindowGuiTest : public test::MainWindowFixture {
protected:
    std::unique_ptr<frmMain> makeWindow(SettingsStore* store = nullptr) {
        return std::make_unique<frmMain>(windowOptions(store));
    }

    std::unique_ptr<frmMain> loadedWindow(SettingsStore* store = nullptr) {
        auto w = makeWindow(store);
        w->load();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // The pane shows the address (the browser may percent-encode characters such as "^").
    bool paneAt(frmMain& w, int pane, const std::string& url, int ms = 15000) {
        return test::paneShows(w.webBrowser(pane), url, ms);
    }

    void runScript(frmMain& w, int pane, const std::string& js) {
        bool done = false;
        // The program's own pages run no script of theirs: the test's runs beside the pane's hooks.
        w.webBrowser(pane).view()->page()->runJavaScript(QString::fromStdString(js), QWebEngineScript::ApplicationWorld,
                                                         [&](const QVariant&) { done = true; });
        test::waitFor([&] { return done; });
    }

    QTreeWidgetItem* treeItem(frmMain& w, const QString& text) {
        for (QTreeWidgetItemIterator it(ui(w).TreeView1); *it; ++it)
            if ((*it)->text(0) == text) return *it;
        return nullptr;
    }
};

TEST_F(MainWindowGuiTest, AcceptedStartOpensTheStartPagesWithTablesAndTree) {
    auto w = makeWindow();
    QSignalSpy ready(w.get(), &frmMain::ready);
    w->load();
    w->show();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(w->windowTitle().toStdString(), "Tavrix (v2.6.4)");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(paneAt(*w, 0, base + "/start/home.htm"));
    // The hidden tabs' panes hold no web view until their tab is shown.
    for (int t = 1; t < kTabs; ++t) EXPECT_EQ(w->webBrowser(t).view(), nullptr) << "pane " << t;

    // Tabs, quick-link buttons and the tree from the tables.
    EXPECT_EQ(ui(*w).TabStrip1->count(), 7);
    EXPECT_EQ(ui(*w).TabStrip1->tabText(1).toStdString(), "Quote && News");
    EXPECT_EQ(ui(*w).option[0][0]->text().toStdString(), "Yahoo");
    EXPECT_TRUE(ui(*w).option[0][0]->isVisibleTo(ui(*w).ChoiceFrame[0]));
    EXPECT_FALSE(ui(*w).option[0][7]->isVisibleTo(ui(*w).ChoiceFrame[0]));
    EXPECT_EQ(ui(*w).option[6][1]->text().toStdString(), "Detail Chart (95,96,97)");
    EXPECT_FALSE(ui(*w).option[6][0]->isVisibleTo(ui(*w).ChoiceFrame[6]));  // no signal chart in this build
    EXPECT_TRUE(ui(*w).ChoiceFrame[0]->isVisible());
    EXPECT_FALSE(ui(*w).ChoiceFrame[1]->isVisible());
    ASSERT_GE(ui(*w).TreeView1->topLevelItemCount(), 5);
    EXPECT_EQ(ui(*w).TreeView1->topLevelItem(0)->text(0).toStdString(), "@ Index Components");
    EXPECT_GT(ui(*w).TreeView1->topLevelItem(0)->childCount(), 20);
    EXPECT_EQ(ui(*w).TreeView1->topLevelItem(1)->child(2)->text(0).toStdString(), "NYSE");
    EXPECT_TRUE(ui(*w).TreeView1->isVisible());
    EXPECT_EQ(ui(*w).cmdMove->text().toStdString(), ">");
    EXPECT_EQ(ui(*w).chkKillpop->text().toStdString(), "Kill Popup (0 killed)");
    EXPECT_TRUE(ui(*w).chkKillpop->isChecked());
    // Commands whose windows are not built are not on the toolbar.
    EXPECT_FALSE(ui(*w).toolbarButton("ChartAnalyzer")->isVisibleTo(ui(*w).Toolbar1));
    EXPECT_TRUE(ui(*w).toolbarButton("Delete")->isVisibleTo(ui(*w).Toolbar1));
    // The address box follows the current pane.
    EXPECT_TRUE(test::waitFor([&] {
        return ui(*w).WebAddress->currentText().toStdString() == base + "/start/home.htm";
    })) << ui(*w).WebAddress->currentText().toStdString()
        << " entries " << ui(*w).WebAddress->count() << " pane " << w->webBrowser(0).locationURL() << " busy "
        << w->webBrowser(0).busy();

    // A tab shown for the first time shows its frame and its pane, made then, with its start page
    // (PU2-PU7) and its address; the tabs not shown yet still hold no view.
    for (int t : {2, 5, 1, 6, 3, 4}) {
        SCOPED_TRACE(t);
        // A click where the strip shows the tab; the strip's own choice (its keys) where it scrolled the tab away.
        QTabBar* strip = ui(*w).TabStrip1;
        if (t == 2) QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(t).center());
        else strip->setCurrentIndex(t);
        EXPECT_EQ(w->browser().currentTab(), t);
        EXPECT_TRUE(ui(*w).ChoiceFrame[static_cast<std::size_t>(t)]->isVisible());
        EXPECT_FALSE(ui(*w).ChoiceFrame[0]->isVisible());
        ASSERT_NE(w->webBrowser(t).view(), nullptr);
        EXPECT_TRUE(w->webBrowser(t).view()->isVisible());
        const std::string start = base + "/start/pu" + std::to_string(t + 1) + ".htm";
        EXPECT_TRUE(paneAt(*w, t, start)) << w->webBrowser(t).locationURL();
        EXPECT_TRUE(test::waitFor([&] { return ui(*w).WebAddress->currentText().toStdString() == start; }))
            << ui(*w).WebAddress->currentText().toStdString();
        // The pane fills its place in the frame.
        const Rect& place = w->layoutState().rows[static_cast<std::size_t>(t)].pane;
        EXPECT_EQ(w->webBrowser(t).view()->geometry(), QRect(w->toPixels(place.left), w->toPixels(place.top),
                                                             w->toPixels(place.width), w->toPixels(place.height)));
        test::shot(w.get(), "main-window-tab-" + std::to_string(t));
    }
    for (int t = 0; t < kTabs; ++t) EXPECT_NE(w->webBrowser(t).view(), nullptr) << "pane " << t;
    // Shown again, a pane keeps its page: nothing loads anew.
    ui(*w).TabStrip1->setCurrentIndex(0);
    ASSERT_EQ(w->browser().currentTab(), 0);
    EXPECT_EQ(ui(*w).WebAddress->currentText().toStdString(), base + "/start/home.htm");
    EXPECT_EQ(w->webBrowser(0).readyState(), 4);  // a navigate would have set it back at once

    w->close();
    for (const char* name : {"watch.dat", "settab.dat", "setsys.dat", "setshow.dat", "Index.dat"})
        EXPECT_TRUE(folder.exists(name)) << name;
}

TEST_F(MainWindowGuiTest, NotAcceptedWarnsOpensTheMakersPageAndEndsWithoutTouchingFiles) {
    dataserver::ConfigReplyOptions config;
    config.acknowledge = false;
    config.msg = "Back soon";
    server.service().setConfigOptions(config);
    // clang-format off
    const std::map<std::string, std::string> files = {
        {"setsys.dat", "5,\"CHART\",\"Mine\",\"0||\",\"http://mine/MSFT\"\r\n"},
        {"settab.dat", "One\r\nTwo\r\n"},
        {"setshow.dat", "0,0,\"5\"\r\n"},
        {"watch.dat", "\"Group\",\"Mine\"\r\n\"Symbol\",\"IBM\"\r\n"},
    };
    // clang-format on
    for (const auto& [name, bytes] : files) folder.write(name, bytes);
    const auto stamp = fs::last_write_time(folder.file("setsys.dat"));

    auto w = makeWindow();
    w->load();
    ASSERT_GE(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Cannot connect to server, please check your connection to the internet, or try again later\rBack soon");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    w->show();
    ASSERT_TRUE(test::waitFor([&] { return !w->isVisible(); }));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Back soon");
    EXPECT_EQ(shell.openedUrls, (std::vector<std::string>{base + "/"}));
    for (const auto& [name, bytes] : files) EXPECT_EQ(folder.read(name), bytes) << name;
    EXPECT_EQ(fs::last_write_time(folder.file("setsys.dat")), stamp);
    EXPECT_FALSE(folder.exists("Index.dat"));
    EXPECT_EQ(ui(*w).TreeView1->topLevelItemCount(), 0);
}

TEST_F(MainWindowGuiTest, VersionCheckAndTheUpgradeWindow) {
    QtPageFetcher fetcher;
    QtEventPump events;
    folder.write("maroth2", "an old download");
    server.service().setVersionText("U2.6.4");
    VersionCheck check = checkVersion(fetcher, events, base, folder.path());
    EXPECT_FALSE(check.offerUpgrade);
    EXPECT_FALSE(folder.exists("maroth2"));

    server.service().setVersionText("2.6.3");
    check = checkVersion(fetcher, events, base, folder.path());
    ASSERT_TRUE(check.offerUpgrade);
    EXPECT_EQ(check.newVersion, "2.6.3");

    const std::string program = "#!/bin/sh\necho upgraded\n";
    server.service().setUpgradeBytes(program);
    auto offer = [&] {
        return std::make_unique<frmUpgrade>(
            check.newVersion, [&] { return upgradeNow(fetcher, events, base, folder.path(), shell); }, dialogs);
    };
    // The program trusts a throw-away key through its trust file; the service signs with a key given to it.
    const std::string trustedKey = test::throwAwayPrivateKeyPem();
    folder.write(kUpdateTrustFile, Ed25519Signer::fromPem(trustedKey)->publicKeyPem());

    // Unsigned (the service has no key) and wrongly signed downloads are deleted, never started.
    for (const std::string& serviceKey : {std::string(), test::throwAwayPrivateKeyPem()}) {
        if (!serviceKey.empty()) {
            ASSERT_TRUE(server.service().setUpdateKey(serviceKey));
        }
        auto refused = offer();
        refused->show();
        EXPECT_EQ(refused->Label1->text().toStdString(), "New version 2.6.3 is available");
        EXPECT_EQ(refused->windowTitle().toStdString(), "Tavrix");
        EXPECT_EQ(refused->OKButton->text().toStdString(), "Click Here to Upgrade Now!");
        EXPECT_TRUE(refused->OKButton->isDefault());
        QTest::mouseClick(refused->OKButton, Qt::LeftButton);
        EXPECT_FALSE(refused->upgraded());
        EXPECT_FALSE(refused->isVisible());
        EXPECT_TRUE(shell.started.empty());
        EXPECT_FALSE(folder.exists("maroth2"));
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.messages.back().text, kUpgradeNotVerified);
    }
    EXPECT_EQ(dialogs.messages.size(), 2u);

    // Correctly signed: nothing runs until the user says yes; Cancel, Escape and the close box are "not now".
    ASSERT_TRUE(server.service().setUpdateKey(trustedKey));
    auto notNow = offer();
    notNow->show();
    QTest::mouseClick(notNow->CancelButton, Qt::LeftButton);
    EXPECT_FALSE(notNow->isVisible());
    auto escaped = offer();
    escaped->show();
    QTest::keyClick(escaped.get(), Qt::Key_Escape);
    EXPECT_FALSE(escaped->isVisible());
    auto closed = offer();
    closed->show();
    EXPECT_TRUE(closed->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(closed->close());
    EXPECT_FALSE(closed->isVisible());
    for (auto* window : {notNow.get(), escaped.get(), closed.get()}) EXPECT_FALSE(window->upgraded());
    EXPECT_TRUE(shell.started.empty());
    EXPECT_FALSE(folder.exists("maroth2"));

    auto genuine = offer();
    genuine->show();
    QTest::mouseClick(genuine->OKButton, Qt::LeftButton);
    EXPECT_TRUE(genuine->upgraded());
    EXPECT_FALSE(genuine->OKButton->isEnabled());
    EXPECT_FALSE(genuine->CancelButton->isEnabled());
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].first, folder.file("maroth2"));
    EXPECT_EQ(folder.read("maroth2"), program);
}

TEST_F(MainWindowGuiTest, GoOpensTheSelectedLinkWithTheSymbolInItsIndexForm) {
    auto w = loadedWindow();
    LinkTables& links = w->browser().links();
    w->switchTab(1);
    // Nothing typed, checked or selected: MSFT on the tab's first button.
    links.library[60] = LinkEntry{"G", "Quote", "0||", base + "/q?s=MSFT&d=t"};
    links.quickLinks[1][0] = "60";
    QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
    EXPECT_TRUE(paneAt(*w, 1, base + "/q?s=MSFT&d=t"));

    struct Case {
        const char* attributes;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"0||", base + "/q?s=$COMPX&d=t"},
        {"0|^|", base + "/q?s=^COMPX&d=t"},
        {"0||.X", base + "/q?s=COMPX.X&d=t"},
    };
    // clang-format on
    for (const Case& c : cases) {
        links.library[61] = LinkEntry{"G", "Index", c.attributes, base + "/q?s=MSFT&d=t"};
        links.quickLinks[1][3] = "61";
        w->buildTabPages(PaneReset::Keep);
        w->layoutQuickLinkRow(1);
        QTest::mouseClick(ui(*w).option[1][3], Qt::LeftButton);
        ASSERT_TRUE(ui(*w).option[1][3]->isChecked());
        ui(*w).txtSymbol->setText("$compx");
        QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
        EXPECT_EQ(ui(*w).txtSymbol->text().toStdString(), "$COMPX");
        EXPECT_TRUE(paneAt(*w, 1, c.expected)) << c.attributes << ": " << w->webBrowser(1).locationURL();
    }

    // An image link makes a Glance-Chart page with the symbol as typed.
    random.values = {0.5};
    links.library[62] = LinkEntry{"G", "Image", "1|$|", base + "/chart/image?s=MSFT&p=d"};
    links.quickLinks[1][4] = "62";
    w->buildTabPages(PaneReset::Keep);
    ui(*w).option[1][4]->setChecked(true);
    ui(*w).txtSymbol->setText("$COMPX");
    QTest::keyClick(ui(*w).txtSymbol, Qt::Key_Return);
    const std::string page = files::programPath(folder.path(), "TEMP.htm");
    EXPECT_TRUE(test::waitFor([&] { return w->webBrowser(1).locationURL() == "file://" + page; }))
        << w->webBrowser(1).locationURL();
    const auto lines = files::readTextLines(page, files::FileKind::Page);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[2], "<img src=\"" + base + "/chart/image?s=$COMPX&amp;p=d&amp;mps500=50000\">");
    EXPECT_TRUE(test::waitFor([&] { return w->webBrowser(1).document().images.size() == 1; }));

    // A double-click on a quick-link button (its first click selects it) acts as Go.
    ui(*w).txtSymbol->setText("ibm");
    QTest::mouseClick(ui(*w).option[1][0], Qt::LeftButton);
    EXPECT_TRUE(ui(*w).option[1][0]->isChecked());
    EXPECT_TRUE(paneAt(*w, 1, "file://" + page));  // a click alone opens nothing
    QTest::mouseDClick(ui(*w).option[1][0], Qt::LeftButton);
    EXPECT_TRUE(paneAt(*w, 1, base + "/q?s=IBM&d=t"));
}

TEST_F(MainWindowGuiTest, CheckedTreeItemsAndADoubleClickedSymbol) {
    folder.write("watch.dat",
                 "\"Group\",\"Mine\"\r\n\"Symbol\",\"A\"\r\n\"Symbol\",\"B\"\r\n"
                 "\"Group\",\"Indexes\"\r\n\"Subgroup\",\"S&P 500 (SPX)\"\r\n");
    auto w = loadedWindow();
    LinkTables& links = w->browser().links();
    links.library[60] = LinkEntry{"G", "Quote", "0||", base + "/q?s=MSFT&d=t"};
    links.quickLinks[0][0] = "60";
    ui(*w).option[0][0]->setChecked(true);

    QTreeWidgetItem* a = treeItem(*w, "A");
    QTreeWidgetItem* b = treeItem(*w, "B");
    QTreeWidgetItem* spx = treeItem(*w, "S&P 500 (SPX)");
    ASSERT_TRUE(a && b && spx);
    // Checking the list checks its symbols.
    treeItem(*w, "Mine")->setCheckState(0, Qt::Checked);
    a = treeItem(*w, "A");
    EXPECT_EQ(a->checkState(0), Qt::Checked);
    EXPECT_EQ(treeItem(*w, "B")->checkState(0), Qt::Checked);
    treeItem(*w, "S&P 500 (SPX)")->setCheckState(0, Qt::Checked);
    QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
    EXPECT_TRUE(paneAt(*w, 0, base + "/q?s=+A+B+$SPX&d=t")) << w->webBrowser(0).locationURL();

    // Uncheck everything again, then double-click the symbol B.
    treeItem(*w, "Mine")->setCheckState(0, Qt::Unchecked);
    treeItem(*w, "S&P 500 (SPX)")->setCheckState(0, Qt::Unchecked);
    b = treeItem(*w, "B");
    ui(*w).TreeView1->scrollToItem(b);
    const QPoint at = ui(*w).TreeView1->visualItemRect(b).center();
    QTest::mouseClick(ui(*w).TreeView1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->browser().tree().selected()->text, "B");
    QTest::mouseDClick(ui(*w).TreeView1->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(paneAt(*w, 0, base + "/q?s=B&d=t")) << w->webBrowser(0).locationURL();
    EXPECT_EQ(ui(*w).txtSymbol->text().toStdString(), "");

    // A click on an index list puts its index symbol into the box.
    QTreeWidgetItem* index = treeItem(*w, "S&P 500 (SPX)");
    ui(*w).TreeView1->scrollToItem(index);
    QTest::mouseClick(ui(*w).TreeView1->viewport(), Qt::LeftButton, {},
                      ui(*w).TreeView1->visualItemRect(index).center());
    EXPECT_EQ(ui(*w).txtSymbol->text().toStdString(), "$SPX");

    // Deleting the symbol B through the toolbar, confirmed: the selection moves to A.
    b = treeItem(*w, "B");
    QTest::mouseClick(ui(*w).TreeView1->viewport(), Qt::LeftButton, {}, ui(*w).TreeView1->visualItemRect(b).center());
    dialogs.questionAnswers = {true};
    QTest::mouseClick(ui(*w).toolbarButton("Delete"), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0], "B");
    EXPECT_EQ(treeItem(*w, "B"), nullptr);
    ASSERT_NE(ui(*w).TreeView1->currentItem(), nullptr);
    EXPECT_EQ(ui(*w).TreeView1->currentItem()->text(0).toStdString(), "A");
}

// A right-click acts on the item it highlights: the list right-clicked is the
// one the next command (Add Symbols) works on, not the one clicked before.
TEST_F(MainWindowGuiTest, ARightClickedItemIsTheOneCommandsActOn) {
    folder.write("watch.dat", "\"Group\",\"Mine\"\r\n\"Symbol\",\"A\"\r\n\"Group\",\"Other\"\r\n\"Symbol\",\"Z\"\r\n");
    auto w = loadedWindow();
    QTreeWidget* tree = ui(*w).TreeView1;
    const auto click = [&](const char* text, Qt::MouseButton button) {
        QTreeWidgetItem* item = treeItem(*w, text);
        ASSERT_NE(item, nullptr) << text;
        tree->scrollToItem(item);
        // The menu a right-click opens is closed once it shows, however long that takes.
        QTimer closer;
        closer.setInterval(50);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        if (button == Qt::RightButton) closer.start();
        QTest::mouseClick(tree->viewport(), button, {}, tree->visualItemRect(item).center());
        closer.stop();
    };
    click("A", Qt::LeftButton);
    ASSERT_EQ(w->browser().tree().selected()->text, "A");
    click("Other", Qt::RightButton);
    EXPECT_EQ(w->browser().tree().selected()->text, "Other");
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Other");
    dialogs.inputAnswers = {std::optional<std::string>("NEW1")};
    QTest::mouseClick(ui(*w).toolbarButton("AddSymbol"), Qt::LeftButton);
    QTreeWidgetItem* other = treeItem(*w, "Other");
    ASSERT_NE(other, nullptr);
    std::vector<std::string> children;
    for (int i = 0; i < other->childCount(); ++i) children.push_back(other->child(i)->text(0).toStdString());
    EXPECT_EQ(children, (std::vector<std::string>{"Z", "NEW1"}));
    EXPECT_EQ(treeItem(*w, "Mine")->childCount(), 1);
}

TEST_F(MainWindowGuiTest, PopupBlocking) {
    auto w = loadedWindow();
    ASSERT_TRUE(paneAt(*w, 0, base + "/start/home.htm"));
    const std::string target = base + "/start/pu2.htm";
    // The first new-window request after start is allowed (a saved page outside the
    // program folder: pages in it run no script).
    test::TempFolder web;
    web.write("onload.htm", "<html><body><script>window.open('" + target + "');</script>onload</body></html>");
    w->webBrowser(0).navigate(web.file("onload.htm"));
    ASSERT_TRUE(test::waitFor([&] { return w->webBrowser(0).popups().size() == 1; }));
    EXPECT_EQ(ui(*w).chkKillpop->text().toStdString(), "Kill Popup (0 killed)");

    // A page that opens a window when the mouse moves over it is refused.
    web.write("popup.htm",
              "<html><body style='height:400px'><script>document.onmousemove = function () { window.open('" + target +
                  "?moved'); };</script><a id=t target=_blank href='" + target + "?clicked'>open</a></body></html>");
    w->webBrowser(0).navigate(web.file("popup.htm"));
    ASSERT_TRUE(test::waitFor([&] {
        return w->webBrowser(0).locationURL() == "file://" + web.file("popup.htm") &&
               w->webBrowser(0).readyState() == 4;
    }));
    test::settle(200);
    runScript(*w, 0,
              "document.body.dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: 20, clientY: 20}))");
    ASSERT_TRUE(test::waitFor([&] { return ui(*w).chkKillpop->text() == QStringLiteral("Kill popup (1 killed)"); }))
        << ui(*w).chkKillpop->text().toStdString();
    EXPECT_EQ(shell.beeps, 1);
    test::settle(300);
    EXPECT_EQ(w->webBrowser(0).popups().size(), 1);

    // A click on a link with a target opens its window.
    runScript(*w, 0, "document.getElementById('t').click()");
    ASSERT_TRUE(test::waitFor([&] { return w->webBrowser(0).popups().size() == 2; }));
    EXPECT_EQ(ui(*w).chkKillpop->text().toStdString(), "Kill popup (1 killed)");
    for (const auto& p : w->webBrowser(0).popups())
        if (p) p->close();

    // Unchecked, nothing is refused; the setting is stored.
    QTest::mouseClick(ui(*w).chkKillpop, Qt::LeftButton);
    EXPECT_FALSE(ui(*w).chkKillpop->isChecked());
    EXPECT_EQ(settings.get("2.5", "popup"), "0");
}

// A tab shown long after the start: its pane's popup blocking and page hooks
// work as the first tab's do, and Back and Forward act on that pane alone.
TEST_F(MainWindowGuiTest, PopupBlockingHooksAndHistoryInATabShownLate) {
    auto w = loadedWindow();
    ASSERT_TRUE(paneAt(*w, 0, base + "/start/home.htm"));
    test::settle(300);
    const int late = 4;
    ASSERT_EQ(w->webBrowser(late).view(), nullptr);
    QTest::mouseClick(ui(*w).TabStrip1, Qt::LeftButton, {}, ui(*w).TabStrip1->tabRect(late).center());
    ASSERT_TRUE(paneAt(*w, late, base + "/start/pu5.htm"));

    // A page that opens a window when the mouse moves over it is refused; a
    // click on a link with a target opens its window.
    const std::string target = base + "/start/pu2.htm";
    test::TempFolder web;
    web.write("popup.htm",
              "<html><body style='height:400px'><script>document.onmousemove = function () { window.open('" + target +
                  "?moved'); };</script><a id=t target=_blank href='" + target + "?clicked'>open</a></body></html>");
    w->webBrowser(late).navigate(web.file("popup.htm"));
    ASSERT_TRUE(test::waitFor([&] {
        return w->webBrowser(late).locationURL() == "file://" + web.file("popup.htm") &&
               w->webBrowser(late).readyState() == 4;
    }));
    test::settle(200);
    runScript(*w, late,
              "document.body.dispatchEvent(new MouseEvent('mousemove', {bubbles: true, clientX: 20, clientY: 20}))");
    ASSERT_TRUE(test::waitFor([&] { return ui(*w).chkKillpop->text() == QStringLiteral("Kill popup (1 killed)"); }))
        << ui(*w).chkKillpop->text().toStdString();
    EXPECT_EQ(shell.beeps, 1);
    test::settle(300);
    EXPECT_TRUE(w->webBrowser(late).popups().empty());
    runScript(*w, late, "document.getElementById('t').click()");
    ASSERT_TRUE(test::waitFor([&] { return w->webBrowser(late).popups().size() == 1; }));
    EXPECT_EQ(ui(*w).chkKillpop->text().toStdString(), "Kill popup (1 killed)");
    for (const auto& p : w->webBrowser(late).popups())
        if (p) p->close();

    // Back and Forward on this tab move its own pane.
    const std::string first = w->webBrowser(0).locationURL();
    QTest::mouseClick(ui(*w).toolbarButton("Back"), Qt::LeftButton);
    EXPECT_TRUE(paneAt(*w, late, base + "/start/pu5.htm")) << w->webBrowser(late).locationURL();
    QTest::mouseClick(ui(*w).toolbarButton("Forward"), Qt::LeftButton);
    EXPECT_TRUE(test::waitFor([&] { return w->webBrowser(late).locationURL() == "file://" + web.file("popup.htm"); }))
        << w->webBrowser(late).locationURL();
    EXPECT_EQ(w->webBrowser(0).locationURL(), first);
}

// The signal chart drawn from the strategy dialog while another tab shows:
// pane 6 is made for it, and showing the Advanced Charting tab shows the chart
// rather than the tab's start page.
TEST_F(MainWindowGuiTest, AChartDrawnIntoAHiddenTabMakesItsPane) {
    Strategy strategy;
    QuoteTable table;
    QtCanvas picture;
    auto w = makeWindow();
    w->attachSignalChart(SignalChartParts{strategy, table, picture, dialogs,
                                          [&] { return storedChartChoices(settings, w->browser().remote().values); },
                                          [] {}});
    w->load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->webBrowser(kAdvancedChartingTab).view(), nullptr);
    ASSERT_NE(w->browser().signalCharts(), nullptr);
    w->browser().signalCharts()->chart("IBM");  // the strategy dialog's Re-Draw
    const std::string chart = "file://" + folder.path() + "TEMP.htm";
    ASSERT_NE(w->webBrowser(kAdvancedChartingTab).view(), nullptr);
    EXPECT_TRUE(paneAt(*w, kAdvancedChartingTab, chart, 30000)) << w->webBrowser(kAdvancedChartingTab).locationURL();
    EXPECT_EQ(w->browser().currentTab(), 0);
    QTest::mouseClick(ui(*w).TabStrip1, Qt::LeftButton, {}, ui(*w).TabStrip1->tabRect(kAdvancedChartingTab).center());
    test::settle(500);
    EXPECT_TRUE(paneAt(*w, kAdvancedChartingTab, chart)) << w->webBrowser(kAdvancedChartingTab).locationURL();
    EXPECT_TRUE(w->webBrowser(kAdvancedChartingTab).view()->isVisible());
}

TEST_F(MainWindowGuiTest, WindowPlacementAndTreePositionPersistAcrossARestart) {
    QtSettingsStore store(folder.file("kelvane.ini"));
    store.set("2.5", "WatchPos", "1");
    QRect placed;
    {
        auto w = loadedWindow(&store);
        w->setWindowState(Qt::WindowNoState);
        w->setGeometry(60, 40, 720, 520);
        ASSERT_TRUE(test::waitFor([&] { return w->geometry() == QRect(60, 40, 720, 520); }));
        placed = w->geometry();
        EXPECT_TRUE(ui(*w).TreeView1->isVisible());
        QTest::mouseClick(ui(*w).cmdMove, Qt::LeftButton);  // collapse
        EXPECT_EQ(ui(*w).cmdMove->text().toStdString(), "<");
        EXPECT_FALSE(ui(*w).TreeView1->isVisible());
        // The floating tree shows under the symbol box and hides again on Go.
        QTest::mouseMove(ui(*w).txtSymbol);
        EXPECT_TRUE(ui(*w).TreeView1->isVisible());
        EXPECT_EQ(ui(*w).TreeView1->geometry().top(), ui(*w).txtSymbol->geometry().bottom() + 1);
        QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
        EXPECT_FALSE(ui(*w).TreeView1->isVisible());
        w->close();
    }
    store.sync();
    EXPECT_EQ(store.get("2.5", "WatchPos", ""), "2");
    EXPECT_EQ(store.get("2.5", "WinState", ""), "0");

    QtSettingsStore reread(folder.file("kelvane.ini"));
    QCursor::setPos(0, 0);  // away from the symbol box, which would show the floating tree
    auto w = loadedWindow(&reread);
    EXPECT_EQ(w->geometry(), placed);
    // Collapsed again at the first activation.
    EXPECT_TRUE(test::waitFor([&] { return ui(*w).cmdMove->text() == QStringLiteral("<"); }));
    EXPECT_TRUE(w->treeIsCollapsed());
    EXPECT_FALSE(ui(*w).TreeView1->isVisible());
    // Expanding stores the shown tree.
    QTest::mouseClick(ui(*w).cmdMove, Qt::LeftButton);
    EXPECT_TRUE(ui(*w).TreeView1->isVisible());
    EXPECT_EQ(reread.get("2.5", "WatchPos", ""), "1");
}

TEST_F(MainWindowGuiTest, SplitterDragClampsTheTree) {
    auto w = loadedWindow();
    MainWindowLayout& l = w->layoutState();
    const int y = w->toPixels(l.tabStrip.top) + 40;
    const int edge = w->toPixels(l.tree.right()) + 1;
    QWidget* client = w->centralWidget();
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(edge, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(2, y), client->mapToGlobal(QPointF(2, y)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(client, &move);
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(2, y));
    EXPECT_EQ(l.tree.width, 4 * l.m.U - 1);
    EXPECT_EQ(ui(*w).TreeView1->width(), w->toPixels(4 * l.m.U - 1));
    EXPECT_EQ(ui(*w).TabStrip1->x(), w->toPixels(l.tree.left + l.tree.width + 50));
}

TEST_F(MainWindowGuiTest, StatusBarHintsOverTheToolbar) {
    auto w = loadedWindow();
    QToolButton* del = ui(*w).toolbarButton("Delete");
    QTest::mouseMove(del, QPoint(del->width() / 2, del->height() / 2));
    EXPECT_TRUE(test::waitFor([&] {
        return ui(*w).panels[0]->text() == QStringLiteral("Delete selected symbol or watchlist");
    })) << ui(*w).panels[0]->text().toStdString();
    QTest::mouseMove(del, QPoint(del->width() / 2, del->height() / 20));  // above the 10 % band
    EXPECT_TRUE(test::waitFor([&] { return ui(*w).panels[0]->text().isEmpty(); }));
    QTest::mouseMove(ui(*w).chkKillpop, QPoint(5, ui(*w).chkKillpop->height() / 2));
    EXPECT_TRUE(test::waitFor([&] {
        return ui(*w).panels[0]->text() == QStringLiteral("Check this box to kill popup windows (0 killed).");
    })) << ui(*w).panels[0]->text().toStdString();
    QCursor::setPos(0, 0);
}

TEST_F(MainWindowGuiTest, TradingNotesAndTheScreenCapture) {
    auto w = loadedWindow();
    QToolButton* help = ui(*w).toolbarButton("Help");
    ASSERT_NE(help->menu(), nullptr);
    QAction* view = help->menu()->findChild<QAction*>(QStringLiteral("ViewNote"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text().toStdString(), "View My Trading Notes");
    view->trigger();
    EXPECT_TRUE(folder.exists("NOTE.txt"));
    EXPECT_TRUE(test::waitFor([&] { return w->webBrowser(0).locationURL() == "file://" + folder.file("NOTE.txt"); }));
    EXPECT_TRUE(w->captureScreen());
    QImage shot(QString::fromStdString(folder.file("SCREEN.bmp")));
    ASSERT_FALSE(shot.isNull());
    const Rect& pane = w->layoutState().rows[0].pane;
    EXPECT_EQ(shot.width(), w->toPixels(pane.width + 10));
}

TEST_F(MainWindowGuiTest, WindowsBuiltElsewherePlugIn) {
    test::FakeSignalCharts charts;
    test::FakeToolWindow analyzer;
    analyzer.wanted.paneCapture = true;
    // The capture is there when the analyzer opens.
    analyzer.onOpen = [&] { EXPECT_TRUE(folder.exists("SCREEN.bmp")); };
    test::FakeToolWindow setup;
    setup.wanted.changesTabs = true;
    frmMain* window = nullptr;
    setup.onOpen = [&] { window->browser().links().library[27].name = "Renamed"; };
    auto w = makeWindow();
    window = w.get();
    w->registerTool("ChartAnalyzer", analyzer);
    w->registerTool("Setup", setup);
    w->browser().setSignalCharts(&charts);
    w->load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const std::vector<std::string>& charted = charts.charted;
    const int& analyzerShown = analyzer.opens;

    EXPECT_TRUE(ui(*w).toolbarButton("ChartAnalyzer")->isVisibleTo(ui(*w).Toolbar1));
    EXPECT_TRUE(ui(*w).toolbarButton("Setup")->isVisibleTo(ui(*w).Toolbar1));
    EXPECT_FALSE(ui(*w).toolbarButton("MktMap")->isVisibleTo(ui(*w).Toolbar1));
    QTest::mouseClick(ui(*w).toolbarButton("ChartAnalyzer"), Qt::LeftButton);
    EXPECT_EQ(analyzerShown, 1);

    // Setup's changes show on the quick-link row when it closes.
    QTest::mouseClick(ui(*w).toolbarButton("Setup"), Qt::LeftButton);
    EXPECT_EQ(ui(*w).option[0][0]->text().toStdString(), "Renamed");

    // With the signal chart the Advanced Charting tab starts on its Signal Chart button.
    w->switchTab(6);
    EXPECT_TRUE(ui(*w).option[6][0]->isVisible());
    EXPECT_TRUE(ui(*w).option[6][0]->isChecked());
    ui(*w).txtSymbol->setText("dell");
    QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
    EXPECT_EQ(charted, (std::vector<std::string>{"DELL"}));

    // Activating the window again puts open tools away; closing it closes them.
    w->browser().putAwayTools();
    EXPECT_EQ(analyzer.putAways, 1);
    w->close();
    EXPECT_EQ(analyzer.closes, 1);
    EXPECT_EQ(setup.closes, 1);
}

// Keyboard shortcuts of the command table, shown in the tooltips.
TEST_F(MainWindowGuiTest, KeyboardShortcuts) {
    auto w = loadedWindow();
    w->activateWindow();
    EXPECT_EQ(ui(*w).toolbarButton("Back")->toolTip().toStdString(), "Go Back (Alt+Left)");
    EXPECT_EQ(ui(*w).toolbarButton("Refresh")->toolTip().toStdString(), "Refresh current browser window (F5)");
    ui(*w).txtSymbol->setFocus();
    QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(
        test::waitFor([&] { return ui(*w).WebAddress->hasFocus() || ui(*w).WebAddress->lineEdit()->hasFocus(); }));
    ui(*w).txtSymbol->setFocus();
    QTest::keyClick(w.get(), Qt::Key_F6);
    EXPECT_TRUE(test::waitFor([&] { return ui(*w).WebAddress->lineEdit()->hasFocus(); }));
    ui(*w).txtSymbol->setFocus();
    QTest::keyClick(ui(*w).txtSymbol, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->browser().currentTab(), 1);
    EXPECT_TRUE(ui(*w).ChoiceFrame[1]->isVisible());
    QTest::keyClick(ui(*w).txtSymbol, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->browser().currentTab(), 0);
    QTest::keyClick(ui(*w).txtSymbol, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->browser().currentTab(), 6);
}

// The window's own signal chart: Go on the Advanced Charting tab's Signal Chart
// button draws the chart from the data service and shows its page in pane 6.
TEST_F(MainWindowGuiTest, SignalChartDrawsIntoTheAdvancedChartingPane) {
    Strategy strategy;
    QuoteTable table;
    QtCanvas picture;
    int hidden = 0;
    auto w = makeWindow();
    w->attachSignalChart(SignalChartParts{strategy, table, picture, dialogs,
                                          [&] { return storedChartChoices(settings, w->browser().remote().values); },
                                          [&] { ++hidden; }});
    w->load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The user's clicks from a fresh start: the symbol typed, the Advanced
    // Charting tab, its Signal Chart button, Go.
    QTest::mouseClick(ui(*w).txtSymbol, Qt::LeftButton);
    QTest::keyClicks(ui(*w).txtSymbol, "ibm");
    QTabBar* tabs = ui(*w).TabStrip1;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(6).center());
    ASSERT_EQ(w->browser().currentTab(), 6);
    ASSERT_TRUE(ui(*w).option[6][0]->isVisible());
    QTest::mouseClick(ui(*w).option[6][0], Qt::LeftButton);
    EXPECT_TRUE(ui(*w).option[6][0]->isChecked());
    QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
    EXPECT_TRUE(paneAt(*w, 6, "file://" + folder.path() + "TEMP.htm", 30000));
    EXPECT_EQ(table.loadedSymbol, "IBM");
    EXPECT_GE(table.barCount, 30);
    EXPECT_GE(hidden, 1);
    EXPECT_TRUE(folder.exists("Signal/TEMP.bmp"));
    ASSERT_NE(w->browser().signalCharts(), nullptr);
    EXPECT_EQ(w->browser().signalCharts()->lastSymbol(), "IBM");
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// The program's own generated pages show the images their links name: the
// Glance Chart page of the Advanced Charting tab with the data service's chart.
TEST_F(MainWindowGuiTest, GeneratedPagesShowTheirImages) {
    auto w = loadedWindow();
    w->switchTab(6);
    ui(*w).option[6][2]->click();  // Glance Chart (98)
    ui(*w).txtSymbol->setText("IBM");
    QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
    ASSERT_TRUE(paneAt(*w, 6, "file://" + folder.path() + "TEMP.htm"));
    std::string widths;
    const bool loaded = test::waitFor(
        [&] {
        bool done = false;
        w->webBrowser(6).view()->page()->runJavaScript(
            QStringLiteral("Array.from(document.images).map(i => i.complete ? i.naturalWidth : -1).join(',')"),
            QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
                widths = v.toString().toStdString();
                done = true;
            });
        test::waitFor([&] { return done; });
        if (widths.empty() || widths.find("-1") != std::string::npos) return false;
        return true;
        },
        15000);
    ASSERT_TRUE(loaded) << widths;
    std::size_t images = 0;
    for (std::size_t at = 0; at <= widths.size();) {
        const std::size_t comma = std::min(widths.find(',', at), widths.size());
        EXPECT_GT(std::stoi(widths.substr(at, comma - at)), 0) << widths;
        ++images;
        at = comma + 1;
    }
    EXPECT_GE(images, 1u);
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// A watchlist edit is on disk shortly after it is made, so a crash (a kill
// without the exit's writes) does not lose it; a burst makes one write.
TEST_F(MainWindowGuiTest, WatchlistEditsAreWrittenWithoutWaitingForTheExit) {
    auto w = loadedWindow();
    dialogs.inputAnswers = {std::optional<std::string>("My Tech")};
    QTest::mouseClick(ui(*w).toolbarButton("AddWatchList"), Qt::LeftButton);
    dialogs.inputAnswers = {std::optional<std::string>("ibm intc csco")};
    QTest::mouseClick(ui(*w).toolbarButton("AddSymbol"), Qt::LeftButton);
    const std::string path = folder.file("watch.dat");
    EXPECT_TRUE(test::waitFor(
        [&] {
        const std::string saved = folder.read("watch.dat").value_or("");
        return saved.find("\"My Tech\"") != std::string::npos && saved.find("\"CSCO\"") != std::string::npos;
        },
        4000))
        << folder.read("watch.dat").value_or("(none)");
    // The window is still open: nothing of the exit has run.
    EXPECT_TRUE(w->isVisible());
}

// On a screen smaller than the toolbar with its captions, the buttons show
// their icons only: the window fits the screen with every command, the
// "Kill Popup" box and the address box in view.
TEST_F(MainWindowGuiTest, TheWindowFitsASmallScreenWithEveryCommandReachable) {
    auto w = makeWindow();
    w->load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QRect area = w->screen()->availableGeometry();
    ASSERT_LE(area.width(), 1024);  // the offscreen screen: 800 x 600
    EXPECT_LE(w->minimumWidth(), area.width());
    EXPECT_LE(w->minimumHeight(), area.height());
    w->resize(area.width() - 16, area.height() - 40);
    QApplication::processEvents();
    auto rightEdge = [&](QWidget* widget) { return widget->mapTo(w.get(), QPoint(widget->width(), 0)).x(); };
    int shown = 0;
    for (const CommandRow& row : commandRows()) {
        if (row.place != CommandPlace::Toolbar) continue;
        QToolButton* button = ui(*w).toolbarButton(std::string(row.key));
        ASSERT_NE(button, nullptr) << row.key;
        if (!button->isVisibleTo(ui(*w).Toolbar1)) continue;
        ++shown;
        EXPECT_LE(rightEdge(button), w->width()) << row.key;
        EXPECT_FALSE(button->toolTip().isEmpty()) << row.key;  // the caption stays as a tip
    }
    EXPECT_GT(shown, 5);
    EXPECT_TRUE(ui(*w).chkKillpop->isVisible());
    EXPECT_LE(rightEdge(ui(*w).chkKillpop), w->width());
    EXPECT_TRUE(ui(*w).WebAddress->isVisible());
    EXPECT_LT(ui(*w).WebAddress->mapTo(w.get(), QPoint(0, 0)).x() + 80, w->width());
    test::shot(w.get(), "main-small-screen.png");
}

}  // namespace
}  // namespace tavrix
