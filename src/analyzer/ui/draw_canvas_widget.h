#pragma once
// picCanvas: shows the analyzer's picture and the scratch picture over it,
// and hands mouse events to the editor in canvas twips.
#include <QWidget>

#include "analyzer/canvas_editor.h"
#include "platform/qt/qt_canvas.h"

namespace tavrix {

class DrawCanvasWidget final : public QWidget {
    Q_OBJECT
public:
    DrawCanvasWidget(QtCanvas& surface, QWidget* parent);
    void setEditor(CanvasEditor* editor) { editor_ = editor; }
    // Follows the picture's size and repaints.
    void refresh();
    void showPointer(Pointer pointer);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QtCanvas& surface_;
    CanvasEditor* editor_ = nullptr;
};

}  // namespace tavrix
