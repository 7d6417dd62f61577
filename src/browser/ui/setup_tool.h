#pragma once
// The Setup dialog as a tool window of the main window: its toolbar command
// runs it modal; on closing the tab captions become the tab titles, the link
// tables are written, the main window rebuilds its tab pages, and a changed
// data source restarts the local data service.
#include <QApplication>
#include <QCursor>

#include "browser/data_setup.h"
#include "browser/setup_model.h"
#include "browser/ui/frm_setup.h"
#include "browser/ui/frm_view.h"
#include "browser/ui/local_service_restart.h"
#include "browser/ui/tool_host.h"
#include "platform/qt/modal_tool.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/settings_store.h"
#include "platform/tool_window.h"

namespace tavrix {

inline constexpr const char* kSetupCommand = "Setup";

class SetupTool final : public ModalTool<frmSetup> {
public:
    explicit SetupTool(ToolHost& host) : host_(host) {}

    void open() override {
        if (dialog_) return bringToFront();
        QtDialogs dialogs;
        SetupHooks hooks;
        hooks.currentLocation = [this] { return host_.currentAddress(); };
        hooks.chooseSystemLink = [this] { return host_.chooseSystemLink(); };
        hooks.pickLink = [this](const std::string& url, const std::string& caption, bool image) {
            return pickLink(url, caption, image, dialog_);
        };
        hooks.showMainTabCaption = [this](int tab, const std::string& caption) { host_.showTabCaption(tab, caption); };
        SetupModel model(host_.linkTables(), host_.favoritePages(), host_.settings(), dialogs, host_.serverBase(),
                         hooks);
        DataSetup data(host_.settings(), dialogs, host_.programFolder(), host_.serverBase(),
                       [](const std::string& base) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            ServiceRestart done = restartLocalService(base);
            QApplication::restoreOverrideCursor();
            return done;
        });
        frmSetup dialog(model, data, host_.dialogParent());
        dialogs.setParent(&dialog);
        runModal(dialog);
        model.close();
        // Written at once, not only at the exit: a crash keeps the changes.
        host_.saveLinkTables();
    }
    ToolNeeds needs() const override {
        ToolNeeds n;
        n.changesTabs = true;
        return n;
    }
    // The dialog while it is open (tests).
    frmSetup* dialog() const { return dialog_; }

private:
    ToolHost& host_;
};

}  // namespace tavrix
