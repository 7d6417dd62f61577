#pragma once
#include <QPushButton>

namespace tavrix {

// A quick-link button: a click selects it, a double-click acts as Go.
class QuickLinkButton final : public QPushButton {
    Q_OBJECT
public:
    explicit QuickLinkButton(QWidget* parent = nullptr) : QPushButton(parent) {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
    }

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { emit doubleClicked(); }
};

}  // namespace tavrix
