/*
 * Gathers pointers to a frmMain's widgets into one plain struct, so tests reach them by the names
 * the window uses. MainWindowAccess::of reads the window's members directly, including ones held
 * behind its toolbar, tree panel and tabs objects, and fills the per-tab frames and buttons in a
 * loop. ui(w) is the short form of that call. The struct holds raw pointers into the window, so it
 * is only usable while that window lives.
 */
#pragma once
// The tests' view of the main window's widgets, under the names the window
// gives them.
#include <QToolButton>

#include "browser/ui/browser_tabs.h"
#include "browser/ui/frm_main.h"
#include "browser/ui/main_toolbar.h"
#include "browser/ui/quick_link_button.h"
#include "browser/ui/watch_tree_panel.h"
#include "browser/ui/watch_tree_view.h"

namespace tavrix {

struct MainWindowAccess {
    struct Widgets {
        MainToolbar* Toolbar1;
        QCheckBox* chkKillpop;
        QLineEdit* txtSymbol;
        QPushButton* cmdGo;
        // Filled from the tree panel's toggle button, not from a window member of this name.
        QPushButton* cmdMove;
        WatchTreeView* TreeView1;
        QTabBar* TabStrip1;
        std::array<QFrame*, kTabs> ChoiceFrame;
        std::array<std::array<QuickLinkButton*, kButtonsPerTab>, kTabs> option;
        QComboBox* WebAddress;
        QStatusBar* StatusBar1;
        std::array<QLabel*, 3> panels;
        QFrame* picLine1;
        QFrame* picLine2;

        QToolButton* toolbarButton(const std::string& key) const { return Toolbar1->button(key); }
        QMenu* signalChartMenu() const { return Toolbar1->signalChartMenu(); }
    };

    static Widgets of(frmMain& w) {
        // The braces follow the field order of Widgets. ChoiceFrame and option start empty here
        // and are filled by the loop below.
        Widgets u{w.toolbar_,      w.chkKillpop,     w.txtSymbol, w.cmdGo,   w.tree_->toggleButton(),
                  w.tree_->view(), w.tabs_->strip(), {},          {},        w.WebAddress,
                  w.StatusBar1,    w.panels,         w.picLine1,  w.picLine2};
        // Fills kTabs frames and kButtonsPerTab buttons per tab. The int loop counters are cast to
        // size_t to index the std::arrays.
        for (int t = 0; t < kTabs; ++t) {
            u.ChoiceFrame[static_cast<std::size_t>(t)] = w.tabs_->frame(t);
            for (int b = 0; b < kButtonsPerTab; ++b)
                u.option[static_cast<std::size_t>(t)][static_cast<std::size_t>(b)] = w.tabs_->button(t, b);
        }
        return u;
    }
};

// The widgets of a window: ui(w).txtSymbol.
inline MainWindowAccess::Widgets ui(frmMain& w) { return MainWindowAccess::of(w); }

}  // namespace tavrix
