#pragma once
#include "platform/shell.h"

namespace tavrix {

// Desktop services and detached processes (arguments as a list, no shell).
class QtShell final : public Shell {
public:
    bool openUrl(const std::string& url) override;
    bool openFile(const std::string& path) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& arguments, bool minimised) override;
    void beep() override;
};

}  // namespace tavrix
