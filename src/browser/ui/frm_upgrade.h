#pragma once
// frmUpgrade: offers a new version; OK downloads, checks and starts it. Cancel,
// the close box and Escape all mean "not now": the normal start goes on.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "browser/startup.h"

namespace tavrix {

class Dialogs;

class frmUpgrade final : public QDialog {
    Q_OBJECT
public:
    // upgrade runs the download and start; dialogs tells the user when the
    // download could not be verified.
    frmUpgrade(const std::string& newVersion, std::function<UpgradeOutcome()> upgrade, Dialogs& dialogs,
               QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // After the window closed: true when the new version was started and this program should end.
    bool upgraded() const { return upgraded_; }

private:
    void okClicked();
    std::function<UpgradeOutcome()> upgrade_;
    Dialogs& dialogs_;
    bool upgraded_ = false;
};

}  // namespace tavrix
