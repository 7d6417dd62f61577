#pragma once
// The Setup dialog as a tool window of the main window: its toolbar command
// runs it modal; on closing the tab captions become the tab titles, the link
// tables are written, the main window rebuilds its tab pages, and a changed
// data source restarts the local data service.
#include <QApplication>
#include <QCursor>

#include "browser/data_setup.h"
#include "browser/research_browser.h"
#include "browser/setup_model.h"
#include "browser/ui/frm_main.h"
#include "browser/ui/frm_setup.h"
#include "browser/ui/frm_view.h"
#include "browser/ui/local_service_restart.h"
#include "platform/qt/modal_tool.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/settings_store.h"
#include "platform/tool_window.h"

namespace tavrix {

inline constexpr const char* kSetupCommand = "Setup";

class SetupTool final : public ModalTool<frmSetup> {
public:
    explicit SetupTool(frmMain& window) : window_(window) {}

    void open() override {
        if (dialog_) return bringToFront();
        ResearchBrowser& hub = window_.browser();
        QtDialogs dialogs;
        SetupHooks hooks;
        hooks.currentLocation = [&hub] { return hub.currentPane().locationURL(); };
        hooks.chooseSystemLink = [&hub] { return hub.linkMenus() ? hub.linkMenus()->chooseSystemLink() : std::string(); };
        hooks.pickLink = [this](const std::string& url, const std::string& caption, bool image) {
            return pickLink(url, caption, image, dialog_);
        };
        hooks.showMainTabCaption = [this](int tab, const std::string& caption) { window_.showTabCaption(tab, caption); };
        SetupModel model(hub.links(), hub.favoritePages(), hub.services().settings, dialogs, hub.services().serverBase,
                         hooks);
        DataSetup data(hub.services().settings, dialogs, hub.services().folder, hub.services().serverBase,
                       [](const std::string& base) {
                           QApplication::setOverrideCursor(Qt::WaitCursor);
                           ServiceRestart done = restartLocalService(base);
                           QApplication::restoreOverrideCursor();
                           return done;
                       });
        frmSetup dialog(model, data, &window_);
        dialogs.setParent(&dialog);
        runModal(dialog);
        model.close();
        // Written at once, not only at the exit: a crash keeps the changes.
        hub.saveLinkTables();
    }
    ToolNeeds needs() const override {
        ToolNeeds n;
        n.changesTabs = true;
        return n;
    }
    // The dialog while it is open (tests).
    frmSetup* dialog() const { return dialog_; }

private:
    frmMain& window_;
};

}  // namespace tavrix
