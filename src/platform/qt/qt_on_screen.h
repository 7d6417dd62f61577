#pragma once
// Windows are shown inside the screen's available area: a window placed where
// it was last time, on a screen that has since become smaller (or below a
// panel), is moved, and shrunk when it is larger than the area.
#include <QRect>

class QObject;

namespace tavrix {

// `window` (frame included) moved and, where it must be, shrunk to lie in `area`.
QRect placedInside(const QRect& window, const QRect& area);

// Keeps every top-level window of the application inside its screen's
// available area whenever it is shown. `parent` owns the watcher.
void keepWindowsOnScreen(QObject* parent);

}  // namespace tavrix
