#include "browser/ui/frm_main.h"

namespace tavrix {

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tavrix (v2.6.4)"));
    for (auto& pane : panes_) pane = std::make_unique<QtBrowserPane>(this);
    setCentralWidget(panes_[0]->view());
    resize(1024, 720);
}

frmMain::~frmMain() = default;

QtBrowserPane& frmMain::webBrowser(int index) { return *panes_[index]; }

}  // namespace tavrix
