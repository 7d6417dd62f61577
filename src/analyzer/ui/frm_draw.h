#pragma once
// frmDraw, the "Chart Analyzer" window: the file browser on the left, the
// canvas in a scrolling viewport, the drawing toolbar and the attribute menu.
// The editing is CanvasEditor's and the file operations ChartFiles'; the
// window shows them.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "analyzer/chart_files.h"
#include "analyzer/file_types.h"
#include "analyzer/ui/draw_canvas_widget.h"
#include "platform/clipboard.h"
#include "platform/event_pump.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/settings_store.h"
#include "platform/shell.h"

namespace tavrix {

class frmPicSize;

// What the window works with; owned by the program.
struct DrawServices {
    SettingsStore& settings;  // section "Viewer"
    Clipboard& clipboard;
    Shell& shell;
    EventPump& events;
    std::string folder;                    // the program folder, ending in "/"
    std::function<void()> clearAutoHide;   // before the save dialog
    std::function<void()> showMainWindow;  // when the window closes
    Dialogs* dialogs = nullptr;            // messages and the save dialog; the window's own when null
};

class frmDraw final : public QWidget, public FilesView {
    Q_OBJECT
public:
    frmDraw(DrawServices services, QWidget* owner = nullptr);
    ~frmDraw() override;

    // Opening: the pane capture "SCREEN.bmp" on the canvas, the stored
    // browser settings, the place over the main window.
    void openWindow();
    // "Edit Saved Chart": bitmaps, the program folder's "Signal" folder, the file highlighted and open.
    void showSignalChart(const std::string& fileName);

    CanvasEditor& editor() { return *editor_; }
    ChartFiles& chartFiles() { return *files_; }
    const QtCanvas& picture() const { return surface_; }
    // A toolbar button by its key (also the arrow menu's "ArrU", "ArrD", "ArrL", "ArrR").
    void toolbarCommand(const std::string& key);
    void ArrangeScrollbars();
    std::string folder() const { return folder_; }
    void setFolder(const std::string& folder);
    void setDrive(const std::string& drive);
    void setPattern(int position);

    QToolBar* ToolBar2 = nullptr;
    QLabel* lblHint = nullptr;
    QComboBox* DriveList = nullptr;
    QListWidget* DirList = nullptr;
    QListWidget* FileList = nullptr;
    QComboBox* PatternCombo = nullptr;
    QWidget* picScroller = nullptr;
    DrawCanvasWidget* picCanvas = nullptr;
    QScrollBar* hbar = nullptr;
    QScrollBar* vbar = nullptr;
    QMenu* mnuAttributes = nullptr;
    QPointer<frmPicSize> picSize;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildToolbar();
    void buildAttributeMenu();
    void buildShortcuts();
    void refreshAttributeMenu();
    void layoutControls();
    void fillDrives();
    void openResize();

    // FilesView
    std::string fileListFolder() const override { return folder_; }
    void refreshFileList() override;
    void selectFileListEntries(const std::string& name) override;
    void setBusy(bool busy) override;
    void canvasToOrigin() override;
    void arrangeScrollbars() override { ArrangeScrollbars(); }
    std::pair<float, float> newPictureSize() const override;

    DrawServices s_;
    QPointer<QWidget> owner_;
    QtDialogs ownDialogs_;
    Dialogs& dialogs_;
    QtCanvas surface_;
    std::unique_ptr<ArrowImages> arrows_;
    std::unique_ptr<CanvasEditor> editor_;
    std::unique_ptr<ChartFiles> files_;
    std::string folder_;
    std::string drive_;
    std::vector<std::pair<QAction*, AttrItem>> attributeActions_;
    std::vector<std::pair<AttrGroup, QMenu*>> groupMenus_;
    int patternBottom_ = 0;  // twips
    int viewportLeft_ = 0, viewportTop_ = 0;
};

}  // namespace tavrix
