#include "browser/ui/frm_upgrade.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "platform/dialogs.h"

namespace tavrix {

frmUpgrade::frmUpgrade(const std::string& newVersion, std::function<UpgradeOutcome()> upgrade, Dialogs& dialogs,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      upgrade_(std::move(upgrade)),
      dialogs_(dialogs) {
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("Tavrix"));
    Label1 = new QLabel(QString::fromStdString(upgradeLabel(newVersion)), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    OKButton = new QPushButton(QStringLiteral("Click Here to Upgrade Now!"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(Label1);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, &frmUpgrade::okClicked);
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        finished_ = true;
        reject();
    });
}

void frmUpgrade::okClicked() {
    OKButton->setEnabled(false);
    CancelButton->setEnabled(false);
    const UpgradeOutcome outcome = upgrade_ ? upgrade_() : UpgradeOutcome::Failed;
    if (outcome == UpgradeOutcome::NotVerified) dialogs_.message(kUpgradeNotVerified, MessageIcon::Warning);
    upgraded_ = outcome == UpgradeOutcome::Started;
    finished_ = true;
    if (upgraded_) accept();
    else reject();
}

// No close box: the window ends only through its buttons.
void frmUpgrade::closeEvent(QCloseEvent* event) {
    if (finished_) event->accept();
    else event->ignore();
}

void frmUpgrade::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;  // Escape does not close it either
    QDialog::keyPressEvent(event);
}

}  // namespace tavrix
