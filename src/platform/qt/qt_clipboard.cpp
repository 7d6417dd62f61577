/*
 * Moves pictures between the application's clipboard and canvases: reading wraps the clipboard's
 * image in a new QtCanvas, and writing hands over a QtCanvas's finished image directly or builds
 * an RGB32 copy pixel by pixel from any other kind of surface.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/qt/qt_canvas.h"

namespace tavrix {

bool QtClipboard::hasImage() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

std::unique_ptr<Canvas> QtClipboard::image(const Canvas&) const {
    QImage picture = QGuiApplication::clipboard()->image();
    // A clipboard holding no image gives no canvas rather than a blank one.
    if (picture.isNull()) return nullptr;
    auto out = std::make_unique<QtCanvas>();
    // setImage converts to RGB32 and marks the picture as not made by reset, so a later reset
    // allocates a new one.
    out->setImage(picture);
    return out;
}

void QtClipboard::setImage(const Canvas& picture) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    if (const auto* q = dynamic_cast<const QtCanvas*>(&picture)) {
        clipboard->setImage(q->image());
        return;
    }
    // Another kind of surface: copied pixel by pixel.
    QImage copy(std::max(1, picture.width()), std::max(1, picture.height()), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            Rgb c = picture.pixel(x, y);
            copy.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    clipboard->setImage(copy);
}

}  // namespace tavrix
