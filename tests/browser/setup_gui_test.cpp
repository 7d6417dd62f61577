// Setup, the link picker and the link menu offscreen against the local data
// service. With TAVRIX_SHOTS set to a folder, the Setup tabs and the menu are
// saved there as pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <cstdlib>
#include <filesystem>

#include "browser/ui/frm_main.h"
#include "browser/ui/frm_setup.h"
#include "browser/ui/frm_view.h"
#include "browser/ui/link_menu_popup.h"
#include "browser/ui/setup_tool.h"
#include "dataserver/data_server.h"
#include "fakes.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "temp_folder.h"
#include "web_test_support.h"

#include "window_shots.h"

namespace tavrix {
namespace {

using test::shot;

// Runs f once the event loop turns (inside a modal dialog's or a menu's own loop).
void later(std::function<void()> f) { QTimer::singleShot(200, qApp, std::move(f)); }

class SetupGuiTest : public test::MainWindowFixture {
protected:
    std::unique_ptr<frmMain> loadedWindow() {
        auto w = std::make_unique<frmMain>(windowOptions());
        setupTool = std::make_unique<SetupTool>(*w);
        w->registerTool(kSetupCommand, *setupTool);
        w->attachLinkMenus(dialogs);
        menus = w->linkMenus();
        w->load();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    bool paneAt(frmMain& w, int pane, const std::string& url, int ms = 15000) {
        return test::paneShows(w.webBrowser(pane), url, ms);
    }

    std::unique_ptr<SetupTool> setupTool;
    LinkMenuService* menus = nullptr;
};

TEST_F(SetupGuiTest, ALinkAddedInSetupOpensFromAQuickLinkButton) {
    auto w = loadedWindow();
    QToolButton* setupButton = ui(*w).toolbarButton(kSetupCommand);
    ASSERT_NE(setupButton, nullptr);
    ASSERT_TRUE(setupButton->isVisible());

    bool drove = false;
    later([&] {
        frmSetup* d = setupTool->dialog();
        ASSERT_NE(d, nullptr);
        QTimer::singleShot(60000, d, &QDialog::reject);  // never left open by a failed check
        d->resize(d->sizeHint());
        shot(d, "setup-tab1");
        // Link Library: entry 60 gets a name, a group and a URL with the placeholder.
        d->selectSetupTab(7);
        shot(d, "setup-tab7");
        d->listLinks->setCurrentRow(60);
        EXPECT_EQ(d->selectedLink(), 60);
        QTest::keyClicks(d->txtLinkName, "Desk Quote");
        d->comboLinkGroup->setEditText("R&D");
        d->txtLinkURL->setText(QString::fromStdString(base + "/q?s=MSFT&d=t"));
        EXPECT_EQ(d->listLinks->item(60)->text().toStdString(), "60:R&D" + std::string(15, ' ') + " - Desk Quote");
        d->selectSetupTab(8);
        shot(d, "setup-tab8");
        for (int t = 2; t <= 6; ++t) {
            d->selectSetupTab(t);
            shot(d, "setup-tab" + std::to_string(t));
        }
        // Tab 1: the new entry is in the refilled lists; choose it for button 8.
        d->selectSetupTab(1);
        QComboBox* combo = d->comboOption[7];
        const int index = combo->findText("60:", Qt::MatchStartsWith);
        ASSERT_GT(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        EXPECT_EQ(d->lblOption[7]->text().toStdString(), "Desk Quote");
        // The caption box renames the main window's tab at once.
        d->txtTabPageDesc->selectAll();
        QTest::keyClicks(d->txtTabPageDesc, "Markets & More");
        EXPECT_EQ(ui(*w).TabStrip1->tabText(0).toStdString(), "Markets && More");
        drove = true;
        QTest::mouseClick(d->cmdClose, Qt::LeftButton);
    });
    setupButton->click();
    ASSERT_TRUE(drove);
    EXPECT_EQ(setupTool->dialog(), nullptr);

    LinkTables& links = w->browser().links();
    EXPECT_EQ(links.library[60], (LinkEntry{"R&&D", "Desk Quote", "0||", base + "/q?s=MSFT&d=t"}));
    EXPECT_EQ(links.quickLinks[0][7], "60");
    EXPECT_EQ(links.tabTitles[0], "Markets && More");
    // Already on disk when Setup closed, not only at the exit: what a start
    // after a crash (kill -9) would read.
    LinkTables fromDisk(folder.path(), base);
    fromDisk.loadAtStartUp();
    EXPECT_EQ(fromDisk.library[60], links.library[60]);
    EXPECT_EQ(fromDisk.quickLinks[0][7], "60");
    EXPECT_EQ(fromDisk.tabTitles[0], "Markets && More");
    // The rebuilt tab page shows the button with the name and opens the URL with the typed symbol.
    w->switchTab(0);
    QuickLinkButton* button = ui(*w).option[0][7];
    EXPECT_TRUE(test::waitFor([&] { return button->isVisible(); }, 3000));
    EXPECT_EQ(button->text().toStdString(), "Desk Quote");
    ui(*w).txtSymbol->setText("ibm");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    QTest::mouseClick(ui(*w).cmdGo, Qt::LeftButton);
    EXPECT_TRUE(paneAt(*w, 0, base + "/q?s=IBM&d=t")) << "at " << w->webBrowser(0).locationURL();
}

// Chooses an action of the shown menu by its path of captions, with the keyboard.
void chooseFromMenu(QMenu* top, const QStringList& path) {
    QMenu* menu = top;
    for (int i = 0; i < path.size(); ++i) {
        QAction* action = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == path[i]) action = a;
        ASSERT_NE(action, nullptr) << path[i].toStdString();
        menu->setActiveAction(action);
        if (i + 1 < path.size()) {
            QTest::keyClick(menu, Qt::Key_Right);
            ASSERT_TRUE(test::waitFor([&] { return action->menu()->isVisible(); }, 3000));
            menu = action->menu();
        } else {
            QTest::keyClick(menu, Qt::Key_Return);
        }
    }
}

TEST_F(SetupGuiTest, TheFavoriteMenuFromTheToolbar) {
    auto w = loadedWindow();
    QToolButton* favorite = ui(*w).toolbarButton("Favorite");
    ASSERT_NE(favorite, nullptr);
    ASSERT_TRUE(favorite->isVisible());
    w->switchTab(1);
    w->browser().links().library[0].url = base + "/q?s=MSFT&d=t";

    bool chose = false;
    later([&] {
        QMenu* shown = menus->popup().shownMenu();
        ASSERT_NE(shown, nullptr);
        QTimer::singleShot(30000, shown, &QMenu::close);  // never left open by a failed check
        shot(shown, "menu-toolbar");
        chooseFromMenu(shown, {"My Link Library Items", "CHART", "00 - BigCharts"});
        chose = true;
    });
    ui(*w).txtSymbol->setText("intc");
    favorite->click();
    ASSERT_TRUE(chose);
    EXPECT_TRUE(paneAt(*w, 1, base + "/q?s=INTC&d=t")) << w->webBrowser(1).locationURL();
    EXPECT_EQ(menus->menus().recent()[0].rfind("My Link Library Items - CHART - 00 - BigCharts;{|};", 0), 0u);

    // A server page command.
    later([&] {
        QMenu* shown = menus->popup().shownMenu();
        ASSERT_NE(shown, nullptr);
        QTimer::singleShot(30000, shown, &QMenu::close);
        chooseFromMenu(shown, {"More Links ..."});
    });
    favorite->click();
    EXPECT_TRUE(paneAt(*w, 1, base + "/morelinks.htm"));
}

TEST_F(SetupGuiTest, GetLinksOnATwoFramePage) {
    frmView picker(kEditLinkCaption, base + "/frames.htm", false);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_EQ(picker.minimumSize(), picker.size());
    ASSERT_TRUE(test::waitFor([&] {
        return picker.webView->readyState() == 4 && picker.webView->document().frames.size() == 2 &&
               picker.webView->document().frames[1].images.size() == 1;
    }));
    picker.getLinks();
    EXPECT_TRUE(picker.chkExpand->isChecked());
    ASSERT_EQ(picker.tvTreeView->topLevelItemCount(), 1);
    QTreeWidgetItem* top = picker.tvTreeView->topLevelItem(0);
    EXPECT_EQ(top->text(0).toStdString(), "Frame - Market Frames");
    ASSERT_EQ(top->childCount(), 2);  // a frame set: no groups of its own
    QTreeWidgetItem* menuFrame = top->child(0);
    QTreeWidgetItem* chartFrame = top->child(1);
    EXPECT_EQ(menuFrame->text(0).toStdString(), "Frame - Frame Menu");
    EXPECT_EQ(chartFrame->text(0).toStdString(), "Frame - Frame Chart");
    ASSERT_EQ(menuFrame->childCount(), 1);
    EXPECT_EQ(menuFrame->child(0)->text(0).toStdString(), "Links");
    EXPECT_EQ(menuFrame->child(0)->child(0)->text(0).toStdString(), "MSFT (" + base + "/q?s=MSFT&d=t)");
    ASSERT_EQ(chartFrame->childCount(), 2);
    EXPECT_EQ(chartFrame->child(0)->text(0).toStdString(), "Links");
    QTreeWidgetItem* images = chartFrame->child(1);
    EXPECT_EQ(images->text(0).toStdString(), "Images");
    ASSERT_EQ(images->childCount(), 1);
    shot(&picker, "link-picker");

    // A right-click on an image node: the box gets its URL, the flag becomes 1.
    QTreeWidgetItem* image = images->child(0);
    picker.tvTreeView->scrollToItem(image);
    const QRect at = picker.tvTreeView->visualItemRect(image);
    emit picker.tvTreeView->customContextMenuRequested(at.center());
    EXPECT_EQ(picker.txtViewURL->text().toStdString(), base + "/chart/image?s=MSFT&p=d");
    EXPECT_TRUE(picker.imageFlag());
    // Typing resets it; Save hands back the box and the flag.
    QTest::keyClicks(picker.txtViewURL, "&x=1");
    EXPECT_FALSE(picker.imageFlag());
    picker.nodeChosen(image);
    EXPECT_TRUE(picker.imageFlag());
    QTest::mouseClick(picker.cmdSave, Qt::LeftButton);
    EXPECT_TRUE(picker.result().saved);
    EXPECT_TRUE(picker.result().image);
    EXPECT_EQ(picker.result().url, base + "/chart/image?s=MSFT&p=d");
}

TEST_F(SetupGuiTest, ViewModeHidesThePanel) {
    frmView picker("Charts -- BigCharts", base + "/help.htm", false);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    EXPECT_FALSE(picker.panel->isVisible());
    EXPECT_TRUE(picker.txtViewURL->isReadOnly());
    EXPECT_TRUE(picker.chkLargeView->isChecked());
    EXPECT_FALSE(picker.chkLargeView->isEnabled());
    EXPECT_TRUE(test::waitFor([&] { return picker.txtViewURL->text().toStdString() == base + "/help.htm"; }));
    // Escape goes back a page and leaves the picker open; Close closes it.
    picker.webView->navigate(base + "/");
    EXPECT_TRUE(test::waitFor([&] { return picker.txtViewURL->text().toStdString() == base + "/"; }));
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return picker.webView->locationURL() != base + "/"; }));
    EXPECT_TRUE(picker.isVisible());
    QTest::mouseClick(picker.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_FALSE(picker.result().saved);
}

}  // namespace
}  // namespace tavrix
