// Setup › Data offscreen against the built data service started with
// --user-settings: a preset and its key chosen in the dialog are saved (the
// key in its own private file), the service restarts in place and takes its
// prices from the source with that key. The source is a stand-in of Stooq on
// loopback. With TAVRIX_SHOTS set to a folder, the Data page is saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <httplib.h>
#include <sys/stat.h>

#include <filesystem>

#include "browser/ui/data_source_page.h"
#include "browser/ui/frm_main.h"
#include "browser/ui/frm_setup.h"
#include "browser/ui/setup_tool.h"
#include "config/data_source_settings.h"
#include "fake_upstream.h"
#include "main_window_access.h"
#include "main_window_fixture.h"
#include "platform/ini_file.h"
#include "platform/qt/qt_settings_store.h"
#include "service_process.h"

#include "window_shots.h"

namespace tavrix {
namespace {

using test::shot;

// Clicks a radio button on its indicator, as a user does (a button as wide as
// the page takes no click right of its text).
void choose(QRadioButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    ASSERT_TRUE(button->isChecked()) << button->text().toStdString();
}

// Answers every message box that comes up with OK and keeps its text.
class MessageAnswers {
public:
    MessageAnswers() {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text().toStdString());
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

class DataSetupGuiTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        std::filesystem::create_directories(home.file("config/kelvane"));
        std::filesystem::create_directories(home.file("program"));
        source.record("ibm.us",
                      "Date,Open,High,Low,Close,Volume\n2024-03-13,180,182,179,181.25,5000\n"
                      "2024-03-14,181,183,180,182.5,5100\n");
        service = std::make_unique<test::ServiceProcess>(
            TAVRIX_DATASERVER_PROGRAM,
            std::vector<std::string>{"--port", "0", "--user-settings", "--today", "2024-03-15", "--upstream-origin",
                                     source.origin(), "--cache", home.file("cache")},
            std::map<std::string, std::optional<std::string>>{{"XDG_CONFIG_HOME", home.file("config")},
                                                              {"TAVRIX_HOME", home.file("program")},
                                                              {"STOOQ_API_KEY", std::nullopt}},
            home.file("out.txt"), home.file("log.txt"));
        ASSERT_GT(service->waitForPort(), 0) << service->log();
        store = std::make_unique<QtSettingsStore>(home.file("config/kelvane/kelvane.ini"));
        store->set("2.5", "WatchPos", "1");
    }

    test::TempFolder home;
    test::FakeUpstream source;
    std::unique_ptr<test::ServiceProcess> service;
    std::unique_ptr<QtSettingsStore> store;
};

TEST_F(DataSetupGuiTest, APresetAndItsKeyRestartTheLocalServiceWithThem) {
    MainWindowOptions options = windowOptions(store.get());
    options.folder = home.file("program");
    options.serverBase = service->baseUrl();
    frmMain w(options);
    SetupTool setupTool(w);
    w.registerTool(kSetupCommand, setupTool);
    w.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QToolButton* setupButton = ui(w).toolbarButton(kSetupCommand);
    ASSERT_NE(setupButton, nullptr);

    MessageAnswers answers;
    bool drove = false;
    QTimer::singleShot(200, qApp, [&] {
        frmSetup* d = setupTool.dialog();
        ASSERT_NE(d, nullptr);
        QTimer::singleShot(90000, d, &QDialog::reject);  // never left open by a failed check
        d->resize(d->sizeHint());
        d->selectSetupTab(9);
        EXPECT_EQ(d->tabSetup->tabText(8).toStdString(), "Data");
        DataSourcePage* page = d->dataPage;
        ASSERT_TRUE(page->isVisible());
        // The new page fits the dialog the other pages make: the dialog keeps its size.
        int tallest = 0;
        for (int i = 0; i < d->pages->count(); ++i)
            if (d->pages->widget(i) != page) tallest = std::max(tallest, d->pages->widget(i)->sizeHint().height());
        EXPECT_LE(page->sizeHint().height(), tallest);
        // Nothing chosen yet: sample prices, no key to give.
        EXPECT_TRUE(page->optDataSource[0]->isChecked());
        EXPECT_FALSE(page->txtDataKey->isEnabled());
        EXPECT_EQ(page->txtDataKey->echoMode(), QLineEdit::Password);

        // A custom address without {symbol} cannot be saved: the dialog stays on the Data page.
        choose(page->optDataSource[4]);
        EXPECT_TRUE(page->txtDataTemplate->isEnabled());
        EXPECT_TRUE(page->txtDataKey->isEnabled());
        EXPECT_FALSE(page->txtDataFolder->isEnabled());
        QTest::keyClicks(page->txtDataTemplate, "https://prices.example/all.csv");
        QTest::mouseClick(d->cmdClose, Qt::LeftButton);
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0],
                  "The custom address must start with http:// or https:// and hold {symbol} where the symbol goes.");
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->setupTab(), 9);

        // Stooq with a key.
        choose(page->optDataSource[1]);
        EXPECT_TRUE(page->txtDataKey->isEnabled());
        EXPECT_FALSE(page->chkDataPaid->isEnabled());
        EXPECT_FALSE(page->txtDataTemplate->isEnabled());
        QTest::keyClicks(page->txtDataKey, "gui-key-4471");
        shot(d, "setup-data");
        drove = true;
        QTest::mouseClick(d->cmdClose, Qt::LeftButton);
    });
    setupButton->click();
    ASSERT_TRUE(drove);
    EXPECT_EQ(setupTool.dialog(), nullptr);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[1], "The local data service restarted with the new data source.");

    // The settings hold the preset, in their file; the key is in its own file, the user's alone.
    EXPECT_EQ(store->get("Data", "Source", ""), "stooq");
    EXPECT_EQ(IniFileSettings(home.file("config/kelvane/kelvane.ini")).get("Data", "Source"), "stooq");
    EXPECT_EQ(home.read("program/datakey"), "gui-key-4471\n");
    struct stat st {};
    ASSERT_EQ(::stat(home.file("program/datakey").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(home.read("config/kelvane/kelvane.ini")->find("gui-key-4471"), std::string::npos);

    // The same service restarted and takes IBM's daily history from the source with the key.
    EXPECT_TRUE(service->running());
    EXPECT_EQ(test::ServiceProcess::count(service->log(), "restarting\n"), 1);
    httplib::Client client("127.0.0.1", service->port());
    const auto daily = client.Get("/data/daily?s=IBM");
    ASSERT_TRUE(daily);
    EXPECT_NE(daily->body.find("181.25"), std::string::npos) << daily->body;
    ASSERT_FALSE(source.targets().empty());
    EXPECT_NE(source.targets().front().find("apikey=gui-key-4471"), std::string::npos) << source.targets().front();
    EXPECT_EQ(service->log().find("gui-key-4471"), std::string::npos) << service->log();
    EXPECT_EQ(service->stop(), 0);
}

}  // namespace
}  // namespace tavrix
