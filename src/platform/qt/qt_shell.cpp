#include "platform/qt/qt_shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tavrix {

bool QtShell::openUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::TolerantMode));
}

bool QtShell::openFile(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool QtShell::startProgram(const std::string& program, const std::vector<std::string>& arguments, bool) {
    QStringList args;
    for (const auto& a : arguments) args << QString::fromStdString(a);
    // The started program does not share our output streams: if they are pipes
    // that close when we end, it would die writing to them.
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

void QtShell::beep() { QApplication::beep(); }

}  // namespace tavrix
