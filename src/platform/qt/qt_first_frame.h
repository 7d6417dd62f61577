#pragma once
// What a window shows between being mapped and drawing its first frame.
#include <QWidget>

namespace tavrix {

// On X11 a window is made without a background, so until it draws its first
// frame the screen shows whatever lay there, black on most desktops and for
// long for a window drawn through OpenGL, as one holding a web view is. This
// gives the native window the colour of the widget's background, which the
// display fills in the moment the window maps; elsewhere it does nothing.
// Call between the native window's making and its first show (showEvent).
void fillUntilFirstFrame(QWidget* window);

}  // namespace tavrix
