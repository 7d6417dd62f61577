/*
 * Offers an upgrade to newVersion with an upgrade button and Cancel. The upgrade itself is the
 * injected upgrade_ callback, run when the button is clicked. Its outcome decides whether the
 * dialog is accepted, with upgraded_ set, or rejected.
 */
#include "browser/ui/frm_upgrade.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/dialogs.h"

namespace tavrix {

frmUpgrade::frmUpgrade(const std::string& newVersion, std::function<UpgradeOutcome()> upgrade, Dialogs& dialogs,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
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
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmUpgrade::okClicked() {
    // Both buttons are disabled before upgrade_ runs, since it is called directly here. Once the
    // result is known, the dialog closes either way.
    OKButton->setEnabled(false);
    CancelButton->setEnabled(false);
    // A missing callback counts as Failed.
    const UpgradeOutcome outcome = upgrade_ ? upgrade_() : UpgradeOutcome::Failed;
    // Only NotVerified shows a message; Failed closes without one.
    if (outcome == UpgradeOutcome::NotVerified) dialogs_.message(kUpgradeNotVerified, MessageIcon::Warning);
    // upgraded_ is true only for Started; every other outcome rejects the dialog.
    upgraded_ = outcome == UpgradeOutcome::Started;
    if (upgraded_) accept();
    else reject();
}

}  // namespace tavrix
