#include "platform/qt/qt_first_frame.h"

#include <QGuiApplication>
#include <QPalette>

#ifdef TAVRIX_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavrix {

void fillUntilFirstFrame(QWidget* window) {
#ifdef TAVRIX_HAVE_XCB
    if (!window || !window->isWindow()) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    const QColor colour = window->palette().color(QPalette::Window);
    // Opaque on a visual with alpha; a visual without keeps only the colour bits.
    const uint32_t pixel = 0xFF000000u | (static_cast<uint32_t>(colour.red()) << 16) |
                           (static_cast<uint32_t>(colour.green()) << 8) | static_cast<uint32_t>(colour.blue());
    xcb_change_window_attributes(x11->connection(), static_cast<xcb_window_t>(window->winId()), XCB_CW_BACK_PIXEL,
                                 &pixel);
    xcb_flush(x11->connection());
#else
    (void)window;
#endif
}

}  // namespace tavrix
