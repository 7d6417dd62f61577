#include "platform/qt/qt_system.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace tavrix {

void QtEventPump::processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventPump::waitForEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::tm SystemClock::localNow() const {
    std::time_t t = std::chrono::system_clock::to_time_t(now());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

SystemRandom::SystemRandom()
    : engine_(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}

double SystemRandom::next() { return dist_(engine_); }

}  // namespace tavrix
