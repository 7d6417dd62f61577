#pragma once
// The download's progress and a Stop button in the main window's status bar,
// for while the download window is minimised and its own Stop is out of reach.
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace tavrix {

class DownloadStatusStrip final : public QWidget {
public:
    // The strip in mainWindow's status bar, which owns it (hold it in a
    // QPointer), or null when it is no main window. `stop` runs when its Stop
    // is clicked.
    static DownloadStatusStrip* inStatusBarOf(QWidget* mainWindow, int total, std::function<void()> stop);
    ~DownloadStatusStrip() override;

    // Symbol k of the total is being fetched.
    void starting(int k);
    // Symbol k is done.
    void finished(int k);
    // Stop was asked for, here or in the window.
    void stopping();

    QProgressBar* bar() const { return bar_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* label() const { return label_; }

private:
    DownloadStatusStrip(int total, std::function<void()> stop);

    int total_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* stop_;
};

}  // namespace tavrix
