/*
 * Builds a frameless splash dialog centred on the primary screen, showing the product name, the
 * version and a waiting line that start-up code updates through setWaitingFor. A mouse press on
 * the dialog itself or on any of its three labels opens the stored home page through Shell, and
 * the press goes no further.
 */
#include "browser/ui/frm_splash.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "config/remote_config_protocol.h"
#include "platform/shell.h"

namespace tavrix {

frmSplash::frmSplash(Shell& shell, std::string homePage, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), shell_(shell), homePage_(std::move(homePage)) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Tavrix"));
    setStyleSheet(QStringLiteral("#frmSplash { background: #F4F4EC; border: 2px solid #005400; }"));
    lblProductName = new QLabel(QStringLiteral("Tavrix"), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = lblProductName->font();
    // The product name is drawn at 2.4 times the default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 2.4);
    big.setBold(true);
    lblProductName->setFont(big);
    lblProductName->setStyleSheet(QStringLiteral("color: #005400;"));
    lblVersion = new QLabel(QStringLiteral("Version ") + QString::fromLatin1(protocol::kVersionText), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblWaiting = new QLabel(this);
    lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    lblWaiting->setStyleSheet(QStringLiteral("color: #505050;"));
    // This minimum width is also the width that setWaitingFor elides to, so changing one changes
    // both.
    lblWaiting->setMinimumWidth(360);
    lblWaiting->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addWidget(lblProductName, 0, Qt::AlignCenter);
    layout->addWidget(lblVersion, 0, Qt::AlignCenter);
    layout->addSpacing(12);
    layout->addWidget(lblWaiting, 0, Qt::AlignCenter);
    // Presses on the labels are caught here, so clicking any label opens the home page and goes no
    // further.
    for (QLabel* label : {lblProductName, lblVersion, lblWaiting}) label->installEventFilter(this);
    // The size is fixed before centring, because rect() must already hold the laid-out size. With
    // no primary screen, the dialog stays where Qt placed it.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSplash::openHomePage() { shell_.openUrl(homePage_); }

void frmSplash::setWaitingFor(const std::string& text) {
    // Elided to the label's width: the text may carry a long server address.
    const QString full = QString::fromStdString(text);
    // Middle elision keeps both the start and the end of the text; the tooltip keeps the whole
    // text.
    lblWaiting->setText(lblWaiting->fontMetrics().elidedText(full, Qt::ElideMiddle, lblWaiting->minimumWidth()));
    lblWaiting->setToolTip(full);
    // repaint paints at once, while update would wait for the event loop to run.
    lblWaiting->repaint();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses are taken; every other event on the labels goes on to QDialog.
    if (event->type() == QEvent::MouseButtonPress) {
        openHomePage();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A press on the dialog's own area does the same as a press on a label.
void frmSplash::mousePressEvent(QMouseEvent*) { openHomePage(); }

}  // namespace tavrix
