/*
 * Puts a label, a progress bar and a Stop button into a main window's status bar, which then owns
 * the strip. The download window calls starting and finished for each symbol. The strip's own Stop
 * first marks the strip as stopping, then runs the caller's callback. The destructor detaches the
 * strip from the bar.
 */
#include "histqt/ui/download_status_strip.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QStatusBar>

namespace tavrix {

DownloadStatusStrip* DownloadStatusStrip::inStatusBarOf(QWidget* mainWindow, int total, std::function<void()> stop) {
    auto* main = qobject_cast<QMainWindow*>(mainWindow);
    // Only a QMainWindow has a status bar to hold the strip, so any other widget, or null, gives
    // null.
    if (!main) return nullptr;
    auto* strip = new DownloadStatusStrip(total, std::move(stop));
    main->statusBar()->addPermanentWidget(strip);
    strip->show();
    return strip;
}

DownloadStatusStrip::DownloadStatusStrip(int total, std::function<void()> stop)
    : total_(total),
      label_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      stop_(new QPushButton(QStringLiteral("Stop"), this)) {
    setObjectName("downloadStatusStrip");
    stop_->setObjectName("downloadStatusStop");
    stop_->setToolTip(QStringLiteral("Stop the historical quote download"));
    bar_->setRange(0, total);
    bar_->setValue(0);
    bar_->setMaximumWidth(160);
    bar_->setTextVisible(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label_);
    row->addWidget(bar_);
    row->addWidget(stop_);
    // stopping runs first, so the button is disabled and the label changed before the caller's
    // stop runs.
    connect(stop_, &QPushButton::clicked, this, [this, stop = std::move(stop)] {
        stopping();
        stop();
    });
    // The label reads "1 of total" from the start, before the first starting call comes.
    starting(1);
}

// The status bar lets go of it before it goes, so the bar never holds a dead widget.
DownloadStatusStrip::~DownloadStatusStrip() {
    if (auto* bar = qobject_cast<QStatusBar*>(parentWidget())) bar->removeWidget(this);
}

void DownloadStatusStrip::starting(int k) {
    label_->setText(QStringLiteral("Downloading quotes: %1 of %2").arg(k).arg(total_));
    // The bar counts finished symbols. While symbol 3 of 10 is fetched it shows 2, and finished(3)
    // moves it to 3.
    bar_->setValue(k - 1);
}

void DownloadStatusStrip::finished(int k) { bar_->setValue(k); }

void DownloadStatusStrip::stopping() {
    stop_->setEnabled(false);
    label_->setText(QStringLiteral("Stopping the download ..."));
}

}  // namespace tavrix
