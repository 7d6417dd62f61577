/*
 * Builds the chart analyzer window: a drawing toolbar, an attribute popup menu, keyboard
 * shortcuts, a file browser of place, folder, file and pattern lists, and a scrolled picture
 * canvas. Drawing goes through a CanvasEditor over one shared surface. File work goes through a
 * ChartFiles that reports back through this window's FilesView side. The editor reaches the window
 * only through the hook callbacks set in the constructor. Layout is worked out in twips by
 * layoutPanel and arrangeScrollbars, then turned into pixels when placed. openWindow must run once
 * after construction to size the window, show the first picture and restore the stored browser
 * settings; closeEvent writes them back.
 */
#include "analyzer/ui/frm_draw.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QShortcut>
#include <QStorageInfo>
#include <QStyle>
#include <QToolButton>
#include <cmath>
#include <filesystem>

#include "analyzer/ui/frm_pic_size.h"
#include "analyzer/viewport_layout.h"
#include "platform/files.h"

namespace tavrix {

namespace {

// The conversion goes by length, so string views without a terminating zero convert correctly.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// tw truncates kTwipsPerPixel to an integer before multiplying, while px divides by the exact
// value and rounds to the nearest pixel.
int tw(int pixels) { return pixels * int(kTwipsPerPixel); }
int px(int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }

constexpr int kDriveListWidth = 2680;  // twips; the viewport then starts on a whole pixel
constexpr int kTopOffset = 1200;       // twips below the main window's top edge (its title and toolbar)

const char* const kHint =
    "After drawing, you can select object, then use right mouse menu to copy/delete/move/resize or change its "
    "attributes";

// One toolbar button. The key is sent to toolbarCommand and becomes the action's object name; the
// other two fields are its caption and tooltip.
struct ToolbarRow {
    const char* key;
    const char* caption;
    const char* tip;
};

// The drawing toolbar's buttons in order ("Arrow" drops down its menu).
// clang-format off
constexpr ToolbarRow kToolbar[] = {
    {"New", "New", "New picture"},
    {"Save", "Save", "Save the picture as a bitmap or JPEG file"},
    {"Delete", "Delete", "Delete the picture file"},
    {"Copy", "Copy", "Copy a region of the picture"},
    {"Paste", "Paste", "Paste the clipboard's picture"},
    {"Resize", "Resize", "Change the image size"},
    {"Text", "Text", "Text box"},
    {"Line", "Line", "Trend, support or resistance line"},
    {"Box", "Box", "Box"},
    {"Circle", "Circle", "Circle or ellipse"},
    {"Fibo", "Fibo", "Fibonacci retracement"},
    {"Arrow", "Arrow", "Arrows"},
    {"Close", "Close", "Close the chart analyzer"},
};
// clang-format on

constexpr struct {
    // The Arrow drop-down's items; toolbarCommand turns each key into chooseArrow with the kind.
    const char* key;
    const char* caption;
    int kind;
} kArrowItems[] = {{"ArrU", "Up Arrow", kKindUpArrow},
                   {"ArrD", "Down Arrow", kKindDownArrow},
                   {"ArrL", "Left Arrow", kKindLeftArrow},
                   {"ArrR", "Right Arrow", kKindRightArrow}};

constexpr struct {
    const char* key;
    // The keys that arm a drawing tool. "Copy" arms the region-copy tool rather than copying at
    // once.
    int tool;
} kToolKeys[] = {{"Text", kKindText},      {"Line", kKindLine}, {"Box", kKindRectangle},
                 {"Circle", kKindEllipse}, {"Fibo", kKindFibo}, {"Copy", kKindCopyRegion}};

// Adds a trailing "/", so a place matches its list entry and file names can be appended to it. An
// empty path becomes "/".
std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

frmDraw::frmDraw(DrawServices services, QWidget* owner)
    : QWidget(owner, Qt::Window),
      s_(std::move(services)),
      owner_(owner),
      ownDialogs_(this),
      dialogs_(s_.dialogs ? *s_.dialogs : ownDialogs_),
      surface_(1, 1) {
    setObjectName(QStringLiteral("frmDraw"));
    // The window deletes itself when closed, so a QPointer holding it becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(q(kAnalyzerCaption));

    // The arrow images and the editor both take the surface by reference, and the editor takes the
    // arrow images too, so both are made after the surface.
    arrows_ = std::make_unique<ArrowImages>(surface_);
    EditorHooks hooks;
    hooks.setCaption = [this](const std::string& c) { setWindowTitle(q(c)); };
    hooks.setPointer = [this](Pointer p) {
        // The editor exists before the canvas widget does, so hooks that touch picCanvas check it
        // first.
        if (picCanvas) picCanvas->showPointer(p);
    };
    hooks.showAttributeMenu = [this] {
        refreshAttributeMenu();
        mnuAttributes->exec(QCursor::pos());
    };
    hooks.arrangeScrollbars = [this] { ArrangeScrollbars(); };
    hooks.changed = [this] {
        if (picCanvas) picCanvas->refresh();
    };
    // An editor-requested save goes through the same call as the toolbar's Save, but passes false
    // where the toolbar passes true.
    hooks.savePicture = [this](const std::string& path) {
        if (s_.clearAutoHide) s_.clearAutoHide();
        files_->savePicture(path, false);
    };
    editor_ = std::make_unique<CanvasEditor>(surface_, dialogs_, s_.clipboard, *arrows_, std::move(hooks));
    files_ =
        std::make_unique<ChartFiles>(*editor_, surface_, dialogs_, s_.shell, s_.events, static_cast<FilesView&>(*this));

    buildToolbar();
    lblHint = new QLabel(q(kHint), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    DriveList = new QComboBox(this);
    DriveList->setObjectName(QStringLiteral("DriveList"));
    DirList = new QListWidget(this);
    DirList->setObjectName(QStringLiteral("DirList"));
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PatternCombo = new QComboBox(this);
    PatternCombo->setObjectName(QStringLiteral("PatternCombo"));
    for (std::string_view entry : kFileTypes) PatternCombo->addItem(q(entry));

    picScroller = new QWidget(this);
    picScroller->setObjectName(QStringLiteral("picScroller"));
    picScroller->setAutoFillBackground(true);
    // The canvas is a child of picScroller, which clips it to the viewport; moving the canvas
    // inside it scrolls the picture.
    picCanvas = new DrawCanvasWidget(surface_, picScroller);
    // Mouse events reach the editor only from here on.
    picCanvas->setEditor(editor_.get());
    hbar = new QScrollBar(Qt::Horizontal, this);
    hbar->setObjectName(QStringLiteral("hbar"));
    vbar = new QScrollBar(Qt::Vertical, this);
    vbar->setObjectName(QStringLiteral("vbar"));
    // The bars run from 0 down to a negative value: the canvas's left (top) in twips.
    for (QScrollBar* bar : {hbar, vbar}) {
        // Inverting lets a bar run over its negative range while still looking and dragging the
        // usual way.
        bar->setInvertedAppearance(true);
        bar->setInvertedControls(true);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            // The bar values are the canvas offsets in twips. A value of −3000 moves the canvas
            // px(3000) pixels left or up.
            picCanvas->move(px(hbar->value()), px(vbar->value()));
            picCanvas->setFocus();
        });
    }
    buildAttributeMenu();
    buildShortcuts();
    fillDrives();

    // activated fires only on user choice, so setting the index in code, as setDrive does, does
    // not call setDrive again.
    connect(DriveList, &QComboBox::activated, this,
            [this](int index) { setDrive(DriveList->itemData(index).toString().toStdString()); });
    connect(DirList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QString target = item->data(Qt::UserRole).toString();
        if (!target.isEmpty()) setFolder(target.toStdString());
    });
    connect(PatternCombo, &QComboBox::currentIndexChanged, this, [this] { refreshFileList(); });
    // folder_ always ends with "/", so the clicked name can be appended directly.
    connect(FileList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { files_->openPicture(folder_ + item->text().toStdString()); });
    // The minimum size is twice the place list's width on both sides.
    setMinimumSize(px(2 * kDriveListWidth), px(2 * kDriveListWidth));
}

frmDraw::~frmDraw() = default;

// ---------------------------------------------------------------- building

void frmDraw::buildToolbar() {
    ToolBar2 = new QToolBar(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolbarRow& row : kToolbar) {
        QAction* action = ToolBar2->addAction(q(row.caption));
        action->setObjectName(q(row.key));
        action->setToolTip(q(row.tip));
        const std::string key = row.key;
        connect(action, &QAction::triggered, this, [this, key] { toolbarCommand(key); });
        // Only the Arrow button gets a drop-down. Clicking the button itself only disarms the
        // editor, because toolbarCommand has no "Arrow" case.
        if (key != "Arrow") continue;
        auto* menu = new QMenu(this);
        for (const auto& item : kArrowItems) {
            QAction* a = menu->addAction(q(item.caption));
            a->setObjectName(q(item.key));
            const std::string itemKey = item.key;
            connect(a, &QAction::triggered, this, [this, itemKey] { toolbarCommand(itemKey); });
        }
        action->setMenu(menu);
        // MenuButtonPopup splits the button into the button and a drop-down arrow for the menu.
        if (auto* button = qobject_cast<QToolButton*>(ToolBar2->widgetForAction(action)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void frmDraw::buildAttributeMenu() {
    mnuAttributes = new QMenu(QStringLiteral("Attributes"), this);
    mnuAttributes->setObjectName(QStringLiteral("mnuAttributes"));
    // Runs an editor member function through a pointer, then refreshes the menu so enabled states
    // and checks follow the change.
    auto command = [this](const char* name, const char* caption, void (CanvasEditor::*run)()) {
        QAction* a = mnuAttributes->addAction(q(caption));
        a->setObjectName(q(name));
        connect(a, &QAction::triggered, this, [this, run] {
            ((*editor_).*run)();
            refreshAttributeMenu();
        });
    };
    command("mnuAttributesCopy", "Copy Selected Object", &CanvasEditor::copySelectedObject);
    command("mnuAttributesDelete", "Delete Selected Object", &CanvasEditor::deleteSelectedObject);
    mnuAttributes->addSeparator();
    // Consecutive items of one group share a submenu. A group whose items are not next to each
    // other would get a second submenu with the same caption.
    QMenu* current = nullptr;
    AttrGroup currentGroup{};
    for (const AttrItem& item : attributeItems()) {
        QAction* a = nullptr;
        if (item.group == AttrGroup::EnterText) {
            a = mnuAttributes->addAction(q(item.caption));
            // The text item is a plain top-level action; its group is recorded with a null menu so
            // that refreshAttributeMenu enables the action itself instead.
            groupMenus_.emplace_back(item.group, nullptr);
            attributeActions_.emplace_back(a, item);
        } else {
            if (!current || currentGroup != item.group) {
                current = mnuAttributes->addMenu(q(groupCaption(item.group)));
                currentGroup = item.group;
                groupMenus_.emplace_back(item.group, current);
            }
            a = current->addAction(q(item.caption));
            a->setCheckable(true);
            attributeActions_.emplace_back(a, item);
        }
        connect(a, &QAction::triggered, this, [this, item] {
            editor_->chooseAttribute(item);
            refreshAttributeMenu();
        });
    }
    mnuAttributes->addSeparator();
    command("mnuAttributesTop", "Bring to Top", &CanvasEditor::bringToTop);
    command("mnuAttributesBack", "Send to Back", &CanvasEditor::sendToBack);
}

// `refreshAttributeMenu`: the groups the selection's kind allows, and its values checked.
void frmDraw::refreshAttributeMenu() {
    // When the whole menu is disabled, the group and check states stay as they were last set.
    mnuAttributes->setEnabled(editor_->attributeMenuEnabled());
    if (!editor_->attributeMenuEnabled()) return;
    const auto enabled = editor_->attributeGroupsEnabled();
    for (auto& [group, menu] : groupMenus_)
        if (menu) menu->setEnabled(enabled[std::size_t(group)]);
    for (auto& [action, item] : attributeActions_) {
        if (item.group == AttrGroup::EnterText) action->setEnabled(enabled[std::size_t(item.group)]);
        if (action->isCheckable()) action->setChecked(editor_->attributeChecked(item));
    }
}

void frmDraw::buildShortcuts() {
    // Window shortcuts fire wherever the focus is inside this window, the lists included.
    auto window = [this](QKeySequence keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    // Keys that lists use too act only while the canvas has the focus.
    auto canvas = [this](QKeySequence keys, std::function<void()> run) {
        auto* s = new QShortcut(keys, picCanvas);
        // WidgetShortcut limits these keys to the canvas having the focus, so arrow keys and
        // Delete still work in the lists.
        s->setContext(Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, std::move(run));
    };
    window(QKeySequence(Qt::Key_Escape), [this] { editor_->escape(); });
    window(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { toolbarCommand("Copy"); });
    window(QKeySequence(Qt::CTRL | Qt::Key_V), [this] { toolbarCommand("Paste"); });
    window(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { toolbarCommand("Save"); });
    window(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { editor_->undo(); });
    window(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { editor_->redo(); });
    // Both Ctrl+Y and Ctrl+Shift+Z redo.
    window(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { editor_->redo(); });
    canvas(QKeySequence(Qt::Key_Delete), [this] { editor_->deleteSelectedObject(); });
    canvas(QKeySequence(Qt::Key_Left), [this] { editor_->nudge(-1, 0); });
    canvas(QKeySequence(Qt::Key_Right), [this] { editor_->nudge(1, 0); });
    canvas(QKeySequence(Qt::Key_Up), [this] { editor_->nudge(0, -1); });
    canvas(QKeySequence(Qt::Key_Down), [this] { editor_->nudge(0, 1); });
}

// The place list: the program folder, the home folder, the root and mounted volumes.
void frmDraw::fillDrives() {
    DriveList->clear();
    std::vector<std::string> places{s_.folder, withSlash(QDir::homePath().toStdString()), "/"};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        // Of the mounted volumes, only those under /media, /mnt or /run/media are listed.
        if (root.startsWith(QLatin1String("/media")) || root.startsWith(QLatin1String("/mnt")) ||
            root.startsWith(QLatin1String("/run/media")))
            places.push_back(withSlash(root.toStdString()));
    }
    // A place already listed is skipped, so the first occurrence and its order are kept.
    for (const std::string& place : places)
        if (DriveList->findData(q(place)) < 0) DriveList->addItem(q(place), q(place));
}

// ---------------------------------------------------------------- opening and closing

void frmDraw::openWindow() {
    // The stored settings are applied only at the end, after the layout and the first picture.
    const ViewerSettings stored = readViewerSettings(s_.settings, s_.folder);
    // Step 1: the scratch picture takes a picture already on the clipboard.
    editor_->takeClipboardPicture();
    if (owner_) {
        const QRect main = owner_->frameGeometry();
        // The window sits 50 twips in from the owner's left edge and kTopOffset below its top, 100
        // twips narrower than the owner, and never below the minimum size. Without an owner it
        // gets a fixed 12000 by 8000 twips.
        setGeometry(main.left() + px(50), main.top() + px(kTopOffset), std::max(minimumWidth(), main.width() - px(100)),
                    std::max(minimumHeight(), main.height() - px(kTopOffset)));
    } else {
        resize(px(12000), px(8000));
    }
    // layoutControls sets viewportLeft_, viewportTop_ and patternBottom_, which newPictureSize and
    // ArrangeScrollbars read.
    layoutControls();
    files_->showInitialPicture(files::programPath(s_.folder, "SCREEN.bmp"));
    {
        // Blocked so this index change does not trigger a list refresh; the stored position is
        // applied next.
        QSignalBlocker quiet(PatternCombo);
        PatternCombo->setCurrentIndex(kGraphicFileType);
    }
    setPattern(stored.pattern);
    // setDrive moves to the drive's root, and setFolder then moves on to the stored folder. If
    // that folder is missing, the list stays at the drive. If the drive is not a folder, setDrive
    // changes nothing, and with drive_ still empty no place is selected.
    setDrive(stored.drive);
    setFolder(stored.dir);
    // No tool is armed when the window opens.
    editor_->disarm();
    ArrangeScrollbars();
}

void frmDraw::showSignalChart(const std::string& fileName) {
    // Position 0 is the bitmap entry of the file type list.
    setPattern(0);
    setDrive(s_.folder);
    setFolder(files::programPath(s_.folder, "Signal"));
    const std::string path = files::programPath(s_.folder, "Signal/" + fileName);
    // The file is highlighted in the list even when it does not exist.
    files_->FileList_HighLight(path);
    // The chart the user asked for is opened, not only shown in the list.
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path return false instead of throwing.
    if (std::filesystem::is_regular_file(path, ec)) files_->openPicture(path);
}

void frmDraw::closeEvent(QCloseEvent* e) {
    // If the user declines to discard, the close is cancelled and the window stays open.
    if (!editor_->confirmDiscard()) {
        e->ignore();
        return;
    }
    // Writes the pattern position, place and folder that readViewerSettings restores on the next
    // openWindow.
    writeViewerSettings(s_.settings, {PatternCombo->currentIndex(), drive_, folder_});
    if (picSize) picSize->close();
    // The main window is shown again when the analyzer closes.
    if (s_.showMainWindow) s_.showMainWindow();
    e->accept();
}

// ---------------------------------------------------------------- toolbar

void frmDraw::toolbarCommand(const std::string& key) {
    // Every command disarms the editor first, so an armed tool ends whenever another command is
    // used.
    editor_->disarm();
    for (const auto& t : kToolKeys)
        if (key == t.key) return editor_->armTool(t.tool);
    for (const auto& a : kArrowItems)
        if (key == a.key) return editor_->chooseArrow(a.kind);
    if (key == "New") return files_->newPicture();
    if (key == "Save") {
        if (s_.clearAutoHide) s_.clearAutoHide();
        // The toolbar save targets the editor's current file and passes true.
        return files_->savePicture(editor_->currentFile(), true);
    }
    if (key == "Delete") return files_->deletePictureFile();
    if (key == "Paste") return editor_->paste();
    if (key == "Resize") return openResize();
    if (key == "Close") {
        close();
        return;
    }
}

void frmDraw::openResize() {
    // Only one resize dialog exists at a time; a visible one is raised instead of creating
    // another.
    if (picSize && picSize->isVisible()) {
        picSize->raise();
        return;
    }
    // A closed dialog is deleted later, not at once, since it may still be handling its finished
    // signal.
    if (picSize) picSize->deleteLater();  // closed, waiting to be deleted
    picSize = new frmPicSize(*editor_, this);
    // When the dialog finishes, the bars are arranged for the picture's new size and the picture
    // is redrawn.
    connect(picSize, &QDialog::finished, this, [this] {
        ArrangeScrollbars();
        editor_->Redraw();
    });
    picSize->show();
}

// ---------------------------------------------------------------- browsing

void frmDraw::setDrive(const std::string& drive) {
    const std::string place = withSlash(drive);
    // Any place given is added to the place list, even one that turns out not to be a folder.
    if (DriveList->findData(q(place)) < 0) DriveList->addItem(q(place), q(place));
    if (!QFileInfo(q(place)).isDir()) {
        // Back to the folder's place.
        DriveList->setCurrentIndex(DriveList->findData(q(drive_)));
        return;
    }
    drive_ = place;
    DriveList->setCurrentIndex(DriveList->findData(q(place)));
    // A newly taken place shows its root folder.
    setFolder(place);
}

void frmDraw::setFolder(const std::string& folder) {
    const QDir dir(q(folder));
    // A folder that does not exist is ignored, and the current folder and lists stay as they were.
    if (!dir.exists()) return;
    // An absolute path with a trailing "/" serves as the prefix for file names.
    folder_ = withSlash(dir.absolutePath().toStdString());
    DirList->clear();
    // The current folder's row carries no UserRole data, so the activation handler ignores it.
    auto* here = new QListWidgetItem(q(folder_), DirList);
    QFont bold = here->font();
    bold.setBold(true);
    here->setFont(bold);
    // Every folder except the root gets a ".." row that points to its parent.
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem(QStringLiteral(".."), DirList);
        up->setData(Qt::UserRole, QFileInfo(dir.absolutePath()).dir().absolutePath());
    }
    // Subfolders are listed without "." and "..", sorted by name regardless of case.
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(sub.fileName(), DirList);
        item->setData(Qt::UserRole, sub.absoluteFilePath());
    }
    refreshFileList();
}

void frmDraw::setPattern(int position) {
    // A position outside the combo's items is ignored.
    if (position < 0 || position >= PatternCombo->count()) return;
    PatternCombo->setCurrentIndex(position);
    refreshFileList();
}

void frmDraw::refreshFileList() {
    FileList->clear();
    if (folder_.empty()) return;
    // An index of −1, as in an empty combo, is clamped to 0.
    const std::string pattern = filePattern(kFileTypes[std::size_t(std::max(0, PatternCombo->currentIndex()))]);
    QStringList filters;
    // "*.*" becomes "*", since a QDir filter of "*.*" only matches names that contain a dot.
    for (const std::string& part : patternParts(pattern)) filters << (part == "*.*" ? QStringLiteral("*") : q(part));
    const QDir dir(q(folder_));
    for (const QString& name : dir.entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase))
        FileList->addItem(name);
}

// Selects every exact match and scrolls to it; an empty name only clears the selection.
void frmDraw::selectFileListEntries(const std::string& name) {
    FileList->clearSelection();
    if (name.empty()) return;
    for (QListWidgetItem* item : FileList->findItems(q(name), Qt::MatchExactly)) {
        item->setSelected(true);
        FileList->scrollToItem(item);
    }
}

void frmDraw::setBusy(bool busy) {
    if (busy) FileList->setCursor(Qt::WaitCursor);
    else FileList->unsetCursor();
}

// ---------------------------------------------------------------- layout

void frmDraw::canvasToOrigin() {
    // Resetting the bars to 0 moves the canvas back to the viewport's top-left corner.
    hbar->setValue(0);
    vbar->setValue(0);
    picCanvas->move(0, 0);
}

// Whole pixels, so the new picture fits the viewport without a bar.
std::pair<float, float> frmDraw::newPictureSize() const {
    // The span is cut down to whole pixels: with tw(1) equal to T, a span of 10·T + 7 twips gives
    // 10·T.
    const int w = (tw(width()) - viewportLeft_) / tw(1) * tw(1);
    const int h = (patternBottom_ - viewportTop_) / tw(1) * tw(1);
    return {float(w), float(h)};
}

void frmDraw::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // While the window is minimised its size means nothing, so the layout is skipped.
    if (isMinimized()) return;
    layoutControls();
}

void frmDraw::layoutControls() {
    // The toolbar spans the top of the window at its natural height.
    ToolBar2->setGeometry(0, 0, width(), ToolBar2->sizeHint().height());
    PanelMetrics m;
    // The panel is computed in twips from the pixel sizes of the window and the controls.
    m.innerWidth = tw(width());
    m.innerHeight = tw(height());
    m.toolbarHeight = tw(ToolBar2->height());
    m.hintHeight = tw(lblHint->sizeHint().height());
    m.driveWidth = kDriveListWidth;
    m.driveHeight = tw(DriveList->sizeHint().height());
    m.patternHeight = tw(PatternCombo->sizeHint().height());
    const PanelLayout p = layoutPanel(m);
    auto place = [](QWidget* w, const Box& b) { w->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height)); };
    place(lblHint, p.hint);
    place(DriveList, p.drive);
    place(DirList, p.dir);
    place(FileList, p.file);
    place(PatternCombo, p.pattern);
    // These are kept for ArrangeScrollbars and newPictureSize.
    viewportLeft_ = p.viewportLeft;
    viewportTop_ = p.viewportTop;
    patternBottom_ = p.pattern.bottom();
    ArrangeScrollbars();
}

void frmDraw::ArrangeScrollbars() {
    ScrollInput in;
    in.innerWidth = tw(width());
    in.viewportLeft = viewportLeft_;
    in.viewportTop = viewportTop_;
    in.patternBottom = patternBottom_;
    // The editor reports the canvas size in twips.
    in.canvasWidth = int(editor_->canvasWidth());
    in.canvasHeight = int(editor_->canvasHeight());
    // The bar thickness comes from the current style, in twips.
    const int thickness = tw(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    in.hbarHeight = in.vbarWidth = thickness;
    const ScrollLayout out = tavrix::arrangeScrollbars(in);
    picScroller->setGeometry(px(viewportLeft_), px(viewportTop_), px(out.viewportWidth), px(out.viewportHeight));
    auto apply = [](QScrollBar* bar, const ScrollBarLayout& l, int page) {
        bar->setVisible(l.visible);
        if (!l.visible) {
            // A hidden bar is reset to 0, so the canvas goes back to the edge on that side.
            bar->setValue(0);
            return;
        }
        bar->setGeometry(px(l.box.left), px(l.box.top), px(l.box.width), px(l.box.height));
        bar->setRange(l.min, l.max);
        // Steps are at least 1, and a page is the viewport's extent along the bar.
        bar->setSingleStep(std::max(1, l.smallStep));
        bar->setPageStep(std::max(1, page));
    };
    apply(hbar, out.hbar, out.viewportWidth);
    apply(vbar, out.vbar, out.viewportHeight);
    // The canvas takes the bars' values, which are 0 or negative. refresh then resizes it to the
    // surface and repaints.
    picCanvas->move(px(hbar->value()), px(vbar->value()));
    picCanvas->refresh();
}

}  // namespace tavrix
