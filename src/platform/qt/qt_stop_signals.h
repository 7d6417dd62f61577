#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as closing its window does, so
// a logout, a `kill` or Ctrl+C in the terminal saves what a normal exit
// saves. The handler only writes a byte to a socket; the window is closed by
// the event loop that reads it.
#include <functional>

class QObject;

namespace tavrix {

// Calls `stop` on the event loop of `parent` when one of the signals comes.
// Installs the handlers once per process; a second call replaces `stop`.
void onStopSignals(QObject* parent, std::function<void()> stop);

}  // namespace tavrix
