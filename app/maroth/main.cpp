// maroth: the Tavrix desktop program.
#include <QApplication>

#include "browser/server_address.h"
#include "browser/ui/frm_main.h"
#include "platform/qt/qt_browser_pane.h"
#include "platform/qt/qt_settings_store.h"

int main(int argc, char** argv) {
    tavrix::prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrix"));

    tavrix::QtSettingsStore settings;
    tavrix::frmMain window;
    window.show();
    window.webBrowser(0).navigate(tavrix::serverBaseAddress(settings) + "/");
    return app.exec();
}
