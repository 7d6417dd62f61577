#pragma once
#include <QMainWindow>
#include <memory>

#include "platform/qt/qt_browser_pane.h"

namespace tavrix {

// The main window of the research browser.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    QtBrowserPane& webBrowser(int index);
    static constexpr int kPaneCount = 1;

private:
    std::unique_ptr<QtBrowserPane> panes_[kPaneCount];
};

}  // namespace tavrix
