// The floor of a program built like maroth: a bare Qt WebEngine window with N
// views in tabs, each loading one page, nothing else. The start-up footprint
// benchmark starts it beside maroth to measure both in one run.
//
// Usage: bare_web_window VIEWS URL
// Prints "ready <ms>" once the views are made, their pages requested and the
// window shown, and "page <ms>" when the first view's page has loaded; then
// runs until it is ended. The web engine is set up as maroth sets it up.
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_browser_pane.h"
#include "platform/vector_state.h"

int main(int argc, char** argv) {
    tavrix::cpu::clearUpperVectorState();
    QElapsedTimer sinceStart;
    sinceStart.start();
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_web_window VIEWS URL\n");
        return 2;
    }
    const int views = std::atoi(argv[1]);
    const QUrl url(QString::fromLocal8Bit(argv[2]));
    tavrix::prepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bare-web-window"));

    QTabWidget window;
    window.resize(1024, 768);
    for (int i = 0; i < views; ++i) {
        auto* view = new QWebEngineView(&window);
        window.addTab(view, QStringLiteral("View %1").arg(i + 1));
        view->load(url);
        if (i == 0)
            QObject::connect(view, &QWebEngineView::loadFinished, view, [&sinceStart, reported = false]() mutable {
                if (reported) return;
                reported = true;
                std::printf("page %lld\n", static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stdout);
            });
    }
    window.show();
    std::printf("ready %lld\n", static_cast<long long>(sinceStart.elapsed()));
    std::fflush(stdout);
    return app.exec();
}
