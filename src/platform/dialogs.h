#pragma once
#include <optional>
#include <string>

namespace tavrix {

enum class MessageIcon { Information, Warning, Question, Error };
enum class Answer { Yes, No, Cancel };

// Modal standard dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const std::string& text, MessageIcon icon, const std::string& title = {}) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(const std::string& text, const std::string& title = {}) = 0;
    // Yes/No/Cancel question. Dialogs without one ask Yes/No.
    virtual Answer askYesNoCancel(const std::string& text, const std::string& title = {}) {
        return question(text, title) ? Answer::Yes : Answer::No;
    }
    // Input box; nullopt when cancelled.
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title = {},
                                             const std::string& defaultText = {}) = 0;
    // File dialogs; filter in the "Strategy (*.SIG)" form. nullopt when cancelled.
    virtual std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                                const std::string& initialDir) = 0;
    virtual std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                                const std::string& initialDir, const std::string& defaultName = {}) = 0;
};

}  // namespace tavrix
