/*
 * A modeless dialog that resizes the editor's canvas live. Each change of a spin scroll bar goes
 * through stepSide, the new size is set on the editor and redrawn at once, and the read-only boxes
 * show it. The size at opening is kept so that Cancel can put it back, while OK only marks the
 * editor dirty, since the size is already applied by then. The dialog deletes itself when closed.
 */
#include "analyzer/ui/frm_pic_size.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "analyzer/viewport_layout.h"

namespace tavrix {

// The starting size is the canvas size rounded to whole twips, so Cancel restores these rounded
// values rather than the exact floats.
frmPicSize::frmPicSize(CanvasEditor& editor, QWidget* owner)
    : QDialog(owner),
      editor_(editor),
      startW_(int(std::lround(editor.canvasWidth()))),
      startH_(int(std::lround(editor.canvasHeight()))),
      w_(startW_),
      h_(startH_) {
    setObjectName(QStringLiteral("frmPicSize"));
    setWindowTitle(QStringLiteral("Change Image Size"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* frame = new QGroupBox(QStringLiteral("Image Size"), this);
    auto* grid = new QGridLayout(frame);
    auto spinRow = [&](int row, const QString& caption, const QString& name, QLineEdit*& text, QScrollBar*& spin) {
        grid->addWidget(new QLabel(caption, frame), row, 0);
        text = new QLineEdit(frame);
        text->setObjectName(name == "W" ? QStringLiteral("TextW") : QStringLiteral("TextH"));
        text->setReadOnly(true);
        grid->addWidget(text, row, 1);
        spin = new QScrollBar(Qt::Vertical, frame);
        spin->setObjectName(name == "W" ? QStringLiteral("VScrollW") : QStringLiteral("VScrollH"));
        // Only the change since the last value seen is used, so the wide range around zero just
        // leaves room for many steps either way before the bar stops.
        spin->setRange(-9999, 9999);
        spin->setValue(0);
        spin->setFixedHeight(text->sizeHint().height());
        grid->addWidget(spin, row, 2);
    };
    spinRow(0, QStringLiteral("Width"), QStringLiteral("W"), TextW, VScrollW);
    spinRow(1, QStringLiteral("Height"), QStringLiteral("H"), TextH, VScrollH);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    showSize(w_, h_);

    connect(VScrollW, &QScrollBar::valueChanged, this, [this](int v) { step(true, v); });
    connect(VScrollH, &QScrollBar::valueChanged, this, [this](int v) { step(false, v); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        editor_.SetDirty();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        editor_.setCanvasSize(float(startW_), float(startH_));
        reject();
    });
}

// Turns a spin change into a size change: moving the bar from 0 to 1 makes a width of 500 into
// 490, since stepSide goes the opposite way to the value. The last value is updated even when
// stepSide refuses the step, so the next move is measured from the bar's new place.
void frmPicSize::step(bool width, int value) {
    int& size = width ? w_ : h_;
    int& last = width ? lastW_ : lastH_;
    size = stepSide(size, last, value);
    last = value;
    // Both sides are set on every step, so the side that did not move is applied again unchanged.
    editor_.setCanvasSize(float(w_), float(h_));
    editor_.Redraw();
    showSize(w_, h_);
}

void frmPicSize::showSize(int w, int h) {
    TextW->setText(QString::number(w));
    TextH->setText(QString::number(h));
}

}  // namespace tavrix
