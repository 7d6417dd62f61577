#pragma once
// Dialogs for a run with no one to answer them (an offscreen start, a start
// that only reports when it is ready): messages go to a stream, questions are
// answered No and every input or file dialog is cancelled, so nothing waits.
#include <ostream>

#include "platform/dialogs.h"

namespace tavrix {

class UnattendedDialogs final : public Dialogs {
public:
    explicit UnattendedDialogs(std::ostream& out) : out_(out) {}

    void message(const std::string& text, MessageIcon icon, const std::string& title = {}) override;
    bool question(const std::string& text, const std::string& title = {}) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title = {},
                                     const std::string& defaultText = {}) override;
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& initialDir) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                        const std::string& initialDir, const std::string& defaultName = {}) override;

private:
    void note(const char* kind, const std::string& text);
    std::ostream& out_;
};

}  // namespace tavrix
