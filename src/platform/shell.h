#pragma once
#include <string>
#include <vector>

namespace tavrix {

// The desktop: default applications and starting programs.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a URL in the desktop's default browser.
    virtual bool openUrl(const std::string& url) = 0;
    // Opens a file or folder with the desktop's default application.
    virtual bool openFile(const std::string& path) = 0;
    // Starts a program; arguments are passed as a list, never through a shell.
    virtual bool startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              bool minimised = false) = 0;
    // Beeps.
    virtual void beep() = 0;
};

}  // namespace tavrix
