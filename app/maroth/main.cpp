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
#include "histqt/ui/hist_qt_tool.h"
#include "marketmap/ui/market_map_tool.h"
#include "browser/ui/link_menu_popup.h"
#include "browser/ui/setup_tool.h"
#include "analyzer/ui/draw_tool.h"
#include "explore/ui/explore_tool.h"
#include "info_options.h"
#include "platform/files.h"
#include "platform/unattended_dialogs.h"
#include "platform/qt/qt_browser_pane.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_on_screen.h"
#include "platform/qt/qt_stop_signals.h"
#include "platform/qt/qt_system.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "strategy/ui/chart_option_tool.h"
#include "strategy/ui/frm_chart_option.h"
#include "watchlists/ui/mng_watch_tool.h"
#include "browser/system_watchlists.h"
#include "watchlists/symbol_extraction.h"
#include "watchlists/ui/frm_scan_watch.h"
#include "watchlists/ui/read_web_tool.h"
#include "platform/vector_state.h"

namespace {

// "ready <ms>" now when the window is ready, "page <ms>" once the first tab's start page has loaded.
void reportStart(tavrix::frmMain& window, const QElapsedTimer& sinceStart) {
    if (!window.browser().tablesLoaded()) {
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

}  // namespace

int main(int argc, char** argv) {
    tavrix::cpu::clearUpperVectorState();  // the web engine library leaves them in use
    if (const auto exitCode = tavrix::answerInfoOption(argc, argv)) return *exitCode;
    QElapsedTimer sinceStart;
    sinceStart.start();
    tavrix::prepareWebEngine();
    QApplication app(argc, argv);
    // Every window, tool windows too, opens inside the screen's available area.
    tavrix::keepWindowsOnScreen(&app);
    QApplication::setApplicationName(QStringLiteral("kelvane"));

    tavrix::QtShell shell;
    tavrix::QtDialogs dialogs;
    tavrix::QtSettingsStore settings;
    tavrix::QtEventPump events;
    const std::string folder = tavrix::files::programFolder();
    const std::string server = tavrix::serverBaseAddress(settings);

    const bool readyReport = qEnvironmentVariableIsSet("TAVRIX_READY_REPORT");
    const bool unattended = qEnvironmentVariableIsSet("TAVRIX_READY_EXIT") || readyReport ||
                            QGuiApplication::platformName() == QStringLiteral("offscreen") ||
                            QGuiApplication::platformName() == QStringLiteral("minimal");
    tavrix::UnattendedDialogs unattendedDialogs(std::cerr);

    // A copy under another name puts itself in place as "maroth" and hands over.
    if (tavrix::executableNameRule(QCoreApplication::applicationFilePath().toStdString(), folder, shell)) return 0;

    // The splash comes at once and says what the start is waiting for.
    tavrix::frmSplash splash(shell, tavrix::defaultHomePage(server));
    splash.setWaitingFor(tavrix::waitingForVersion(server));
    splash.show();
    QCoreApplication::processEvents();
    {
        tavrix::QtPageFetcher upgradeFetcher;
        const tavrix::VersionCheck version = tavrix::checkVersion(upgradeFetcher, events, server, folder);
        if (version.offerUpgrade && unattended) {
            unattendedDialogs.message(tavrix::upgradeLabel(version.newVersion), tavrix::MessageIcon::Information);
        } else if (version.offerUpgrade) {
            splash.hide();
            tavrix::frmUpgrade upgrade(
                version.newVersion,
                [&] { return tavrix::upgradeNow(upgradeFetcher, events, server, folder, shell); }, dialogs);
            upgrade.exec();
            if (upgrade.upgraded()) return 0;
            splash.show();
        }
    }

    tavrix::prepareProgramFolders(folder);
    splash.setWaitingFor(tavrix::waitingForConfiguration(server));
    QCoreApplication::processEvents();

    tavrix::MainWindowOptions options;
    options.shell = &shell;
    options.settings = &settings;
    options.folder = folder;
    options.serverBase = server;
    options.closeSplash = [&splash] { splash.close(); };
    if (unattended) options.dialogs = &unattendedDialogs;

    // The program's one strategy and quote table; the Signal Chart dialog owns
    // the strategy's editing and is loaded hidden once the window has loaded.
    tavrix::Strategy strategy;
    tavrix::QuoteTable quoteTable;
    tavrix::QtDialogs chartDialogs;
    tavrix::frmChartOption* chartOption = nullptr;  // a child of the window
    // The chart picture, kept for the whole run and reused from chart to chart.
    tavrix::QtCanvas chartPicture;

    tavrix::frmMain window(options);
    // Tool windows register under their toolbar commands.
    tavrix::ChartOptionTool chartOptionTool;
    window.registerTool(tavrix::kChartOptionCommand, chartOptionTool);
    tavrix::MngWatchTool mngWatchTool([&]() -> tavrix::WatchTree& { return window.browser().tree(); }, folder, &window);
    window.registerTool(tavrix::kMngWatchCommand, mngWatchTool);
    tavrix::QtPageFetcher histFetcher;  // the historical quote window's own fetcher
    tavrix::SystemClock clock;
    tavrix::HistQtTool histQtTool([&] {
        return tavrix::HistQtServices{settings, dialogs, shell, histFetcher, events, clock,
                                      [&]() -> const tavrix::RemoteConfig& { return window.browser().remote().values; },
                                      [&]() -> const tavrix::TreeItem* { return window.browser().tree().selected(); },
                                      folder, &window};
    });
    window.registerTool(tavrix::kHistQtCommand, histQtTool);
    tavrix::MarketMapTool marketMapTool(window, settings, dialogs, clock);
    window.registerTool(tavrix::kMktMapCommand, marketMapTool);
    tavrix::QtDialogs linkMenuDialogs(&window);
    tavrix::LinkMenuService linkMenus(window.browser(), &window, linkMenuDialogs);
    window.browser().setLinkMenus(&linkMenus.menus());
    tavrix::SetupTool setupTool(window);
    window.registerTool(tavrix::kSetupCommand, setupTool);
    tavrix::QtClipboard clipboard;
    tavrix::DrawTool drawTool(tavrix::DrawServices{settings, clipboard, shell, events, folder,
                                                   [&] { window.setAutoHide(false); },
                                                   [&] {
                                                       window.show();
                                                       window.raise();
                                                   }},
                              &window);
    window.registerTool(tavrix::kChartAnalyzerCommand, drawTool);
    tavrix::ReadWebTool readWebTool(
        [&]() -> tavrix::WatchTree& { return window.browser().tree(); }, folder,
        tavrix::ReadWebSources{[&] { return window.browser().pageHooks().clickedLink(); },
                               [&] {
                                   tavrix::BrowserPane& pane = window.browser().currentPane();
                                   return tavrix::pageLinkList(pane.locationURL(), pane.document());
                               },
                               [&] { window.refreshTree(); }},
        &window);
    window.registerTool(tavrix::kReadWebCommand, readWebTool);
    tavrix::ExploreTool exploreTool(window, strategy, settings, folder);
    window.registerTool(tavrix::kExploreCommand, exploreTool);
    tavrix::SystemClock systemClock;
    tavrix::SystemWatchlistService systemWatchlists(
        window.browser(), readWebTool, systemClock,
        [&](const std::vector<std::string>& rows) { return tavrix::frmScanWatch::choose(rows, &window); });
    window.browser().setSystemWatchlists(&systemWatchlists);

    window.attachSignalChart(tavrix::SignalChartParts{
        strategy, quoteTable, chartPicture, chartDialogs,
        [&] {
            return chartOption ? chartOption->displayChoices()
                               : tavrix::storedChartChoices(settings, window.browser().remote().values);
        },
        [&] {
            if (chartOption) chartOption->hide();
        },
        [&](int frequency) {
            if (chartOption) chartOption->setFrequency(frequency);
        }});
    window.load();

    tavrix::ChartOptionHooks chartHooks;
    chartHooks.symbolBoxText = [&] { return window.symbolBoxText(); };
    chartHooks.procSignalChart = [&](const std::string& symbol) {
        if (tavrix::SignalCharts* charts = window.browser().signalCharts()) charts->chart(symbol);
    };
    chartHooks.clearAutoHide = [&] { window.setAutoHide(false); };
    chartHooks.editSavedChart = [&](const std::string& name) { drawTool.editSavedChart(name, chartOption); };
    // The strategy dialog, loaded hidden, is built once the window shows its
    // first frame: the window does not wait for a dialog no one sees yet.
    auto loadChartOption = [&] {
        if (chartOption) return;
        chartOption = new tavrix::frmChartOption(
            tavrix::ChartOptionServices{strategy, settings, chartDialogs, quoteTable, window.browser().tree(),
                                        window.browser().remote().values, folder},
            chartHooks, &window);
        chartDialogs.setParent(chartOption);
        chartOption->load();
        chartOptionTool.setDialog(chartOption);
    };
    QObject::connect(&window, &tavrix::frmMain::drawn, &window, loadChartOption);
    // A window kept from drawing (minimised) gets its dialog all the same.
    QTimer::singleShot(2000, &window, loadChartOption);

    window.show();
    // A stop signal closes the window, which saves what a normal exit saves,
    // and leaves every event loop (a modal dialog's too).
    tavrix::onStopSignals(&app, [&window] {
        window.close();
        QCoreApplication::exit(0);
    });

    if (readyReport) reportStart(window, sinceStart);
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
