#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace tavrix {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
QString captionOr(const std::string& title) { return title.empty() ? QApplication::applicationDisplayName() : q(title); }
}  // namespace

void QtDialogs::message(const std::string& text, MessageIcon icon, const std::string& title) {
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Question, QMessageBox::Critical};
    QMessageBox box(icons[static_cast<int>(icon)], captionOr(title), q(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::question(const std::string& text, const std::string& title) {
    return QMessageBox::question(parent_, captionOr(title), q(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Answer QtDialogs::askYesNoCancel(const std::string& text, const std::string& title) {
    switch (QMessageBox::question(parent_, captionOr(title), q(text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        default: return Answer::Cancel;
    }
}

std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
    bool ok = false;
    QString value = QInputDialog::getText(parent_, captionOr(title), q(prompt), QLineEdit::Normal, q(defaultText), &ok);
    if (!ok) return std::nullopt;
    return value.toStdString();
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
    if (!defaultName.empty()) start += QLatin1Char('/') + q(defaultName);
    QString path = QFileDialog::getSaveFileName(parent_, q(title), start, q(filter));
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace tavrix
