/*
 * Shows the program's modal dialogs through Qt: message boxes, a text prompt, and file choosers
 * for opening and saving. Message boxes go through runBox, which forces plain text and widens the
 * box to its title before exec, while the input dialog is widened by its own fitTitle. An empty
 * title falls back to the product name, and a cancelled prompt or file chooser gives no value
 * rather than an empty string.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "platform/version.h"

namespace tavrix {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QString captionOr(const std::string& title) { return title.empty() ? QString::fromLatin1(kProductName) : q(title); }

// Window managers cut a title to the box's width ("DELETE Symbol?" became
// "DELE..."): every box is made at least as wide as its whole title, with room
// for the title bar's buttons.
int titleWidth(const QWidget& box) {
    // The title is measured in the application's font for QMdiSubWindowTitleBar; a title 200
    // pixels wide, for example, asks for 360.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return metrics.horizontalAdvance(box.windowTitle()) + 160;
}

void fitTitle(QMessageBox& box) {
    // A zero-high spacer spanning every column goes into a new bottom row, so only the width
    // grows; a box whose layout is not a grid keeps its own size.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

// The dialog sizes itself to its layout: its widest field widens it.
void fitTitle(QInputDialog& box) {
    box.setMinimumWidth(titleWidth(box));
    // Each field that is present is given the title width less 40; findChild gives null for a kind
    // of field the dialog lacks, and that one is skipped.
    for (QWidget* field :
         {static_cast<QWidget*>(box.findChild<QLineEdit*>()), static_cast<QWidget*>(box.findChild<QComboBox*>())})
        if (field) field->setMinimumWidth(titleWidth(box) - 40);
}

namespace {

// Message texts are shown as they are: outside text (a symbol, a page's words)
// is never read as markup.
int runBox(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    fitTitle(box);
    return box.exec();
}
}  // namespace

void QtDialogs::message(const std::string& text, MessageIcon icon, const std::string& title) {
    // Indexed by the MessageIcon value, so this table depends on the enumerators coming in the
    // order Information, Warning, Question, Critical.
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Question,
                                              QMessageBox::Critical};
    QMessageBox box(icons[static_cast<int>(icon)], captionOr(title), q(text), QMessageBox::Ok, parent_);
    runBox(box);
}

bool QtDialogs::question(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Question, captionOr(title), q(text), QMessageBox::Yes | QMessageBox::No, parent_);
    // Yes is the default button, so Enter confirms.
    box.setDefaultButton(QMessageBox::Yes);
    return runBox(box) == QMessageBox::Yes;
}

Answer QtDialogs::askYesNoCancel(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Question, captionOr(title), q(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    switch (runBox(box)) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Any result other than Yes or No counts as Cancel.
        default:
            return Answer::Cancel;
    }
}

std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
    QInputDialog box(parent_);
    box.setWindowTitle(captionOr(title));
    box.setLabelText(q(prompt));
    box.setTextValue(q(defaultText));
    fitTitle(box);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

std::optional<std::string> QtDialogs::openFile(const std::string& title, const std::string& filter,
                                               const std::string& initialDir) {
    QString path = QFileDialog::getOpenFileName(parent_, q(title), q(initialDir), q(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

std::optional<std::string> QtDialogs::saveFile(const std::string& title, const std::string& filter,
                                               const std::string& initialDir, const std::string& defaultName) {
    QString start = q(initialDir);
    // The default name is joined to the folder with a slash, so the chooser opens there with the
    // name filled in; folder /data with name chart.bmp starts at /data/chart.bmp.
    if (!defaultName.empty()) start += QLatin1Char('/') + q(defaultName);
    QString path = QFileDialog::getSaveFileName(parent_, q(title), start, q(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace tavrix
