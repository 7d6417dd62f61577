// maroth: the Tavrix desktop program.
//
// With the environment variable TAVRIX_READY_EXIT set, the program prints one
// line "ready <milliseconds>" to standard output as soon as its main window is
// ready (configuration accepted, tables loaded, tree built, start pages
// requested) and ends; "not ready" (exit code 1) when the load did not get
// that far. The start-up benchmark uses it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "browser/favorite_pages.h"
#include "browser/server_address.h"
#include "browser/startup.h"
#include "browser/ui/frm_main.h"
#include "browser/ui/frm_splash.h"
#include "browser/ui/frm_upgrade.h"
#include "platform/files.h"
#include "platform/qt/qt_browser_pane.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_system.h"

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    tavrix::prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrix"));

    tavrix::QtShell shell;
    tavrix::QtDialogs dialogs;
    tavrix::QtSettingsStore settings;
    tavrix::QtEventPump events;
    const std::string folder = tavrix::files::programFolder();
    const std::string server = tavrix::serverBaseAddress(settings);

    // A copy under another name puts itself in place as "maroth" and hands over.
    if (tavrix::executableNameRule(QCoreApplication::applicationFilePath().toStdString(), folder, shell)) return 0;

    {
        tavrix::QtPageFetcher upgradeFetcher;
        const tavrix::VersionCheck version = tavrix::checkVersion(upgradeFetcher, events, server, folder);
        if (version.offerUpgrade) {
            tavrix::frmUpgrade upgrade(
                version.newVersion,
                [&] { return tavrix::upgradeNow(upgradeFetcher, events, server, folder, shell); }, dialogs);
            upgrade.exec();
            if (upgrade.upgraded()) return 0;
        }
    }

    tavrix::prepareProgramFolders(folder);
    tavrix::frmSplash splash(shell, tavrix::defaultHomePage(server));
    splash.show();
    QCoreApplication::processEvents();

    tavrix::MainWindowOptions options;
    options.shell = &shell;
    options.settings = &settings;
    options.folder = folder;
    options.serverBase = server;
    options.closeSplash = [&splash] { splash.close(); };
    tavrix::frmMain window(options);
    window.load();
    window.show();

    if (qEnvironmentVariableIsSet("TAVRIX_READY_EXIT")) {
        const bool ready = window.browser().tablesLoaded();
        if (ready) std::printf("ready %lld\n", static_cast<long long>(sinceStart.elapsed()));
        else std::printf("not ready\n");
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        return ready ? 0 : 1;
    }
    return app.exec();
}
