/*
 * Shows the shared picture surface in a widget of the same size, and paints the editor's scratch
 * picture over it while that is visible. Qt mouse events become editor calls, with positions in
 * twips. Without an editor set, mouse events are ignored and only the surface is painted. The
 * widget follows the surface's size only when refresh is called.
 */
#include "analyzer/ui/draw_canvas_widget.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrix {

namespace {

MouseButton buttonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::RightButton:
            return MouseButton::Right;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        default:
            return MouseButton::None;
    }
}

// A move reports every held button: left wins over right, and right wins over middle.
MouseButton heldButton(Qt::MouseButtons held) {
    if (held & Qt::LeftButton) return MouseButton::Left;
    if (held & Qt::RightButton) return MouseButton::Right;
    if (held & Qt::MiddleButton) return MouseButton::Middle;
    return MouseButton::None;
}

float twips(qreal pixels) { return float(pixels) * kTwipsPerPixel; }

}  // namespace

DrawCanvasWidget::DrawCanvasWidget(QtCanvas& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setObjectName(QStringLiteral("picCanvas"));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // The surface image covers every painted rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    refresh();
}

void DrawCanvasWidget::refresh() {
    const QSize size(surface_.width(), surface_.height());
    if (this->size() != size) resize(size);
    update();
}

void DrawCanvasWidget::showPointer(Pointer pointer) {
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,     Qt::CrossCursor,   Qt::SizeAllCursor,
                                             Qt::SizeHorCursor,   Qt::SizeVerCursor, Qt::SizeFDiagCursor,
                                             Qt::SizeBDiagCursor, Qt::WaitCursor};
    // The pointer's numeric value indexes this table, so its order must match the Pointer
    // enumeration.
    setCursor(shapes[static_cast<int>(pointer)]);
}

void DrawCanvasWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // Only the damaged rectangle of the surface is copied, to the same place.
    p.drawImage(e->rect().topLeft(), surface_.image(), e->rect());
    if (!editor_) return;
    const ScratchView s = editor_->scratch();
    if (!s.visible || !s.picture) return;
    // The scratch position is in twips and is divided back into pixels. A scratch picture that is
    // not a QtCanvas is not drawn.
    if (const auto* picture = dynamic_cast<const QtCanvas*>(s.picture.get()))
        p.drawImage(QPointF(s.x / kTwipsPerPixel, s.y / kTwipsPerPixel), picture->image());
}

void DrawCanvasWidget::mousePressEvent(QMouseEvent* e) {
    // Presses and releases report the button that changed, while moves report the buttons held.
    if (editor_) editor_->mouseDown(buttonOf(e->button()), twips(e->position().x()), twips(e->position().y()));
}

void DrawCanvasWidget::mouseMoveEvent(QMouseEvent* e) {
    if (editor_) editor_->mouseMove(heldButton(e->buttons()), twips(e->position().x()), twips(e->position().y()));
}

void DrawCanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (editor_) editor_->mouseUp(buttonOf(e->button()), twips(e->position().x()), twips(e->position().y()));
}

void DrawCanvasWidget::leaveEvent(QEvent*) {
    if (editor_) editor_->leaveCanvas();
}

}  // namespace tavrix
