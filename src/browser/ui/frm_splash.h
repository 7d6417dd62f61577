#pragma once
// frmSplash: shown while the main window loads; a click opens the maker's home page.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void openHomePage();
    Shell& shell_;
    std::string homePage_;
};

}  // namespace tavrix
