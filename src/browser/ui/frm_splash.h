#pragma once
// frmSplash: shown from the start until the main window is ready, saying what
// the start waits for; a click opens the maker's home page.
#include <QDialog>
#include <QLabel>
#include <string>

namespace tavrix {

class Shell;

class frmSplash final : public QDialog {
    Q_OBJECT
public:
    frmSplash(Shell& shell, std::string homePage, QWidget* parent = nullptr);

    QLabel* lblProductName;
    QLabel* lblVersion;
    QLabel* lblWaiting;  // what the start is waiting for

    // Shows what the start waits for now, at once.
    void setWaitingFor(const std::string& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void openHomePage();
    Shell& shell_;
    std::string homePage_;
};

}  // namespace tavrix
