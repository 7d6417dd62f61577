/*
 * Shows a modal list of scan-link rows and returns the entry chosen from them. Clicking a row
 * stores scanWatchEntryOfRow's result for that row's text in choice_, and any rejection sets
 * choice_ to -1. choose builds the dialog, runs it until it closes and returns choice().
 */
#include "watchlists/ui/frm_scan_watch.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "watchlists/scan_watch.h"

namespace tavrix {

frmScanWatch::frmScanWatch(const std::vector<std::string>& rows, QWidget* owner) : QDialog(owner) {
    setObjectName("frmScanWatch");
    setWindowTitle("Define a Scan Result Watchlist");
    setModal(true);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel("Select a Stock Scan Link in the library, Click OK to add it to WatchList Tree", this));
    root->addWidget(new QLabel(
        "So you can click on watchlist to run this predefined scan and quickly import result into watchlist", this));
    lstLinks = new QListWidget(this);
    lstLinks->setObjectName("lstLinks");
    // A fixed-width font gives every character of every row the same width.
    lstLinks->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    for (const std::string& row : rows) lstLinks->addItem(QString::fromStdString(row));
    lstLinks->setMinimumSize(520, 300);
    root->addWidget(lstLinks);

    auto* bottom = new QHBoxLayout;
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    root->addLayout(bottom);

    connect(lstLinks, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { choice_ = scanWatchEntryOfRow(item->text().toStdString()); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Covers Cancel and Escape, so a rejected dialog always returns -1 whatever row was clicked
    // before.
    connect(this, &QDialog::rejected, this, [this] { choice_ = -1; });
}

int frmScanWatch::choose(const std::vector<std::string>& rows, QWidget* owner) {
    // exec blocks until the dialog closes; choice_ is read afterwards from the dialog, which still
    // exists on the stack.
    frmScanWatch dialog(rows, owner);
    dialog.exec();
    return dialog.choice();
}

}  // namespace tavrix
