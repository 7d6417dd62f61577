#pragma once
// frmScanWatch: picks a stock-scan link of the link library to define a
// scan-result watchlist. Modal; the choice is the chosen row's entry number.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

namespace tavrix {

class frmScanWatch final : public QDialog {
    Q_OBJECT
public:
    // rows: as scanWatchRows gives them.
    explicit frmScanWatch(const std::vector<std::string>& rows, QWidget* owner = nullptr);

    // The chosen library entry; -1 when none (or after "Cancel").
    int choice() const { return choice_; }

    // Shows the dialog modally and returns the choice.
    static int choose(const std::vector<std::string>& rows, QWidget* owner);

    QListWidget* lstLinks = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    int choice_ = -1;
};

}  // namespace tavrix
