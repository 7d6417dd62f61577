#pragma once
// Pictures of windows for a person to look at: with TAVRIX_SHOTS set to a
// folder, shot() saves the widget as FOLDER/NAME.png; otherwise nothing.
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrix::test {

inline void shot(QWidget* widget, const std::string& name) {
    const char* folder = std::getenv("TAVRIX_SHOTS");
    if (!folder || !widget) return;
    std::filesystem::create_directories(folder);
    widget->grab().save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

}  // namespace tavrix::test
