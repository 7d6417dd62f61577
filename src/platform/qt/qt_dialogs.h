#pragma once
#include <QInputDialog>
#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"

namespace tavrix {

// Makes an input box wide enough for its whole title (window managers cut a
// title to the window's width); every box of QtDialogs gets this.
void fitTitle(QInputDialog& box);

// Standard Qt dialogs, modal to a parent window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void message(const std::string& text, MessageIcon icon, const std::string& title) override;
    bool question(const std::string& text, const std::string& title) override;
    Answer askYesNoCancel(const std::string& text, const std::string& title) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
    std::optional<std::string> openFile(const std::string& title, const std::string& filter,
                                        const std::string& initialDir) override;
    std::optional<std::string> saveFile(const std::string& title, const std::string& filter,
                                        const std::string& initialDir, const std::string& defaultName) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace tavrix
