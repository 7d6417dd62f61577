// maroth: the Tavrix desktop program.
//
// With the environment variable TAVRIX_READY_EXIT set, the program prints one
// line "ready <milliseconds>" to standard output as soon as its main window is
// ready (configuration accepted, tables loaded, tree built, start pages
// requested) and ends; "not ready" (exit code 1) when the load did not get
// that far. The start-up benchmark uses it. With TAVRIX_READY_REPORT set
// instead, it prints the same line and runs on, printing "page <milliseconds>"
// when the first tab's start page has loaded, so that a benchmark can measure
// the running program. In these modes, and on the offscreen platform, no one
// can answer a dialog: messages go to standard error, no upgrade is offered,
// and the start never waits for a click.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "browser/favorite_pages.h"
#include "config/server_address.h"
#include "browser/startup.h"
#include "browser/ui/frm_main.h"
#include "browser/ui/frm_splash.h"
#include "browser/ui/frm_upgrade.h"
#include "info_options.h"
#include "main_tools.h"
#include "platform/files.h"
#include "platform/unattended_dialogs.h"
#include "platform/qt/qt_browser_pane.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_on_screen.h"
#include "platform/qt/qt_stop_signals.h"
#include "platform/qt/qt_system.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "strategy/ui/frm_chart_option.h"
#include "platform/vector_state.h"
#include "signal_chart_dialog.h"

namespace {

// "ready <ms>" now when the window is ready, "page <ms>" once the first tab's start page has loaded.
void reportStart(tavrix::frmMain& window, const QElapsedTimer& sinceStart) {
    if (!window.tablesLoaded()) {
        std::printf("not ready\n");
        std::fflush(stdout);
        return;
    }
    std::printf("ready %lld\n", static_cast<long long>(sinceStart.elapsed()));
    std::fflush(stdout);
    QWebEngineView* view = window.webBrowser(0).view();
    if (!view) return;
    auto* once = new QObject(view);
    QObject::connect(view->page(), &QWebEnginePage::loadFinished, once, [once, &sinceStart] {
        std::printf("page %lld\n", static_cast<long long>(sinceStart.elapsed()));
        std::fflush(stdout);
        once->deleteLater();
    });
}

// Every window, tool windows too, opens inside the screen's available area; the
// settings live under the program's own name.
void prepareApplication(QApplication& app) {
    tavrix::keepWindowsOnScreen(&app);
    QApplication::setApplicationName(QStringLiteral("kelvane"));
}

// The splash shown (again), saying what the start waits for, and drawn now.
void showWaitingFor(tavrix::frmSplash& splash, const std::string& what) {
    splash.setWaitingFor(what);
    splash.show();
    QCoreApplication::processEvents();
}

// No one can answer a dialog when a benchmark runs the program or it draws offscreen.
bool runsUnattended(bool readyReport) {
    const QString platform = QGuiApplication::platformName();
    return qEnvironmentVariableIsSet("TAVRIX_READY_EXIT") || readyReport || platform == QStringLiteral("offscreen") ||
           platform == QStringLiteral("minimal");
}

// What the start-up steps before the window run on.
struct StartServices {
    tavrix::Shell& shell;
    tavrix::Dialogs& dialogs;
    tavrix::EventPump& events;
    tavrix::PageFetcher& upgradeFetcher;
    const std::string& server;
    const std::string& folder;
};

// The version check: a newer version is offered before the window (told on standard
// error when no one can answer); true when the user upgraded and this copy ends.
bool upgradedInstead(const StartServices& start, tavrix::frmSplash& splash, tavrix::Dialogs* unattended) {
    const tavrix::VersionCheck version =
        tavrix::checkVersion(start.upgradeFetcher, start.events, start.server, start.folder);
    if (!version.offerUpgrade) return false;
    if (unattended) {
        unattended->message(tavrix::upgradeLabel(version.newVersion), tavrix::MessageIcon::Information);
        return false;
    }
    splash.hide();
    tavrix::frmUpgrade upgrade(
        version.newVersion,
        [&] { return tavrix::upgradeNow(start.upgradeFetcher, start.events, start.server, start.folder, start.shell); },
        start.dialogs);
    upgrade.exec();
    if (upgrade.upgraded()) return true;
    splash.show();
    return false;
}

// The main window's services; the splash closes when the window is ready.
tavrix::MainWindowOptions mainWindowOptions(const StartServices& start, tavrix::SettingsStore& settings,
                                            tavrix::PageFetcher& fetcher, tavrix::frmSplash& splash,
                                            tavrix::Dialogs* unattended) {
    tavrix::MainWindowOptions options;
    options.shell = &start.shell;
    options.settings = &settings;
    options.folder = start.folder;
    options.serverBase = start.server;
    options.fetcher = &fetcher;
    options.closeSplash = [&splash] { splash.close(); };
    if (unattended) options.dialogs = unattended;
    return options;
}

// Every tool window under its toolbar command; a tool no command takes is named.
void registerTools(tavrix::frmMain& window, tavrix::MainTools& tools) {
    for (const std::string& key : tools.registerAll(window))
        std::cerr << "maroth: no command for the tool window " << key << "\n";
}

// A stop signal closes the window, which saves what a normal exit saves, and
// leaves every event loop (a modal dialog's too).
void closeOnStopSignals(QApplication& app, tavrix::frmMain& window) {
    tavrix::onStopSignals(&app, [&window] {
        window.close();
        QCoreApplication::exit(0);
    });
}

// The event loop until the window closes; with TAVRIX_READY_EXIT, only the
// report of whether the window is ready.
int runUntilClosed(QApplication& app, tavrix::frmMain& window, const QElapsedTimer& sinceStart, bool readyReport) {
    if (readyReport) reportStart(window, sinceStart);
    if (!qEnvironmentVariableIsSet("TAVRIX_READY_EXIT")) return app.exec();
    const bool ready = window.tablesLoaded();
    if (ready) std::printf("ready %lld\n", static_cast<long long>(sinceStart.elapsed()));
    else std::printf("not ready\n");
    std::fflush(stdout);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return ready ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    tavrix::cpu::clearUpperVectorState();  // the web engine library leaves them in use
    if (const auto exitCode = tavrix::answerInfoOption(argc, argv)) return *exitCode;
    QElapsedTimer sinceStart;
    sinceStart.start();
    tavrix::prepareWebEngine();
    QApplication app(argc, argv);
    prepareApplication(app);

    tavrix::QtShell shell;
    tavrix::QtDialogs dialogs;
    tavrix::QtSettingsStore settings;
    tavrix::QtEventPump events;
    const std::string folder = tavrix::files::programFolder();
    const std::string server = tavrix::serverBaseAddress(settings);

    const bool readyReport = qEnvironmentVariableIsSet("TAVRIX_READY_REPORT");
    const bool unattended = runsUnattended(readyReport);
    tavrix::UnattendedDialogs unattendedDialogs(std::cerr);

    // A copy under another name puts itself in place as "maroth" and hands over.
    if (tavrix::executableNameRule(QCoreApplication::applicationFilePath().toStdString(), folder, shell)) return 0;

    // The version file and the configuration are asked for together, before
    // the splash is drawn; the version check and the window's load take the
    // answers, so neither waits for the other's request.
    tavrix::QtPageFetcher upgradeFetcher;
    tavrix::QtPageFetcher windowFetcher;
    tavrix::sendStartRequestsAhead(upgradeFetcher, windowFetcher, server);

    // The splash comes at once and says what the start is waiting for.
    tavrix::frmSplash splash(shell, tavrix::defaultHomePage(server));
    showWaitingFor(splash, tavrix::waitingForVersion(server));
    const StartServices start{shell, dialogs, events, upgradeFetcher, server, folder};
    if (upgradedInstead(start, splash, unattended ? &unattendedDialogs : nullptr)) return 0;

    tavrix::prepareProgramFolders(folder);
    showWaitingFor(splash, tavrix::waitingForConfiguration(server));
    const tavrix::MainWindowOptions options =
        mainWindowOptions(start, settings, windowFetcher, splash, unattended ? &unattendedDialogs : nullptr);

    // The program's one strategy and quote table; the Signal Chart dialog owns
    // the strategy's editing and is loaded hidden once the window has loaded.
    tavrix::Strategy strategy;
    tavrix::QuoteTable quoteTable;
    tavrix::QtDialogs chartDialogs;
    tavrix::frmChartOption* chartOption = nullptr;  // a child of the window
    // The chart picture, kept for the whole run and reused from chart to chart.
    tavrix::QtCanvas chartPicture;

    tavrix::frmMain window(options);
    tavrix::MainTools tools(window, {dialogs, shell, events, strategy});
    registerTools(window, tools);
    const tavrix::SignalChartDialog chart{strategy, quoteTable, chartDialogs, chartPicture, chartOption};
    tavrix::attachSignalChart(window, chart);
    window.load();
    tavrix::loadChartOptionWhenDrawn(window, chart, tools);
    window.show();
    closeOnStopSignals(app, window);
    return runUntilClosed(app, window, sinceStart, readyReport);
}
