#include "platform/qt/qt_on_screen.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tavrix {

QRect placedInside(const QRect& window, const QRect& area) {
    if (!area.isValid()) return window;
    QRect placed = window;
    placed.setWidth(std::min(window.width(), area.width()));
    placed.setHeight(std::min(window.height(), area.height()));
    const int left = std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1);
    const int top = std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1);
    placed.moveTopLeft({left, top});
    return placed;
}

namespace {

class OnScreenWatcher final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen() ||
            (window->windowFlags() & Qt::Popup) == Qt::Popup)
            return false;
        QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center());
        if (!screen) screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen) return false;
        const QRect frame = window->frameGeometry();
        const QRect placed = placedInside(frame, screen->availableGeometry());
        if (placed == frame) return false;
        // The frame's edges around the client area stay as they are.
        const QMargins edges(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
                             frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
        if (placed.size() != frame.size()) window->resize(placed.size().shrunkBy(edges));
        window->move(placed.topLeft());
        return false;
    }
};

}  // namespace

void keepWindowsOnScreen(QObject* parent) {
    if (!qApp) return;
    qApp->installEventFilter(new OnScreenWatcher(parent));
}

}  // namespace tavrix
