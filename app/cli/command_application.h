#pragma once
// The Qt application object a command runs under: Qt's network, settings and
// (for drawing) fonts need one for the whole run. QCoreApplication, or
// QGuiApplication for commands that draw text.
#include <QCoreApplication>

namespace tavrix::cli {

template <typename Application = QCoreApplication>
class CommandApplication {
public:
    CommandApplication() : app_(argc_, argv_) {}

private:
    int argc_ = 1;  // Qt keeps references to these for the application's life
    char name_[11] = "tavrix-cli";
    char* argv_[2] = {name_, nullptr};
    Application app_;
};

}  // namespace tavrix::cli
