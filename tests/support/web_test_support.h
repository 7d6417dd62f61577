#pragma once
// Helpers for tests that run web-engine panes offscreen: the application
// object, set up once per process, and waiting while events run.
#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <functional>
#include <string>

#include "platform/qt/qt_browser_pane.h"

namespace tavrix::test {

// The QApplication of a test program that shows browser panes.
inline void ensureWebApplication() {
    if (QApplication::instance()) return;
    prepareWebEngine();
    static int argc = 1;
    static char name[] = "tavrix-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Lets events run until the condition holds or the time is up; the condition's last answer.
inline bool waitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Lets events run until the pane shows the address, loaded (the browser may
// percent-encode characters such as "^").
inline bool paneShows(const QtBrowserPane& pane, const std::string& url, int ms = 15000) {
    return waitFor(
        [&] {
        const QByteArray shown = QByteArray::fromStdString(pane.locationURL());
        return QUrl::fromPercentEncoding(shown).toStdString() == url && pane.readyState() == 4;
        },
        ms);
}

// Lets events run for a while.
inline void settle(int ms) {
    waitFor([] { return false; }, ms);
}

}  // namespace tavrix::test
