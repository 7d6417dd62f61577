#include "platform/qt/qt_stop_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace tavrix {

namespace {

int gSignalSocket[2] = {-1, -1};
std::function<void()>* gStop = nullptr;

void onSignal(int) {
    const char byte = 1;
    // Async-signal-safe: a write to the socket the event loop watches.
    [[maybe_unused]] const ssize_t written = ::write(gSignalSocket[0], &byte, 1);
}

}  // namespace

void onStopSignals(QObject* parent, std::function<void()> stop) {
    if (gStop) {
        *gStop = std::move(stop);
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSocket) != 0) return;
    gStop = new std::function<void()>(std::move(stop));
    auto* notifier = new QSocketNotifier(gSignalSocket[1], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(gSignalSocket[1], &byte, 1);
        if (gStop && *gStop) (*gStop)();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : std::array{SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace tavrix
