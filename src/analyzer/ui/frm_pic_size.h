#pragma once
// frmPicSize, "Change Image Size": spin controls that change the canvas's
// width and height 10 twips a step; Cancel restores the size at opening.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "analyzer/canvas_editor.h"

namespace tavrix {

class frmPicSize final : public QDialog {
    Q_OBJECT
public:
    frmPicSize(CanvasEditor& editor, QWidget* owner);

    QLineEdit* TextW = nullptr;
    QLineEdit* TextH = nullptr;
    QScrollBar* VScrollW = nullptr;
    QScrollBar* VScrollH = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void step(bool width, int value);
    void showSize(int w, int h);

    CanvasEditor& editor_;
    int startW_, startH_;
    int w_, h_;
    int lastW_ = 0, lastH_ = 0;  // the spin values last seen
};

}  // namespace tavrix
