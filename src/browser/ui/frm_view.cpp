/*
 * Builds and runs the link picker: a browser pane with an address box, Back, Close and Large View,
 * and below it a guidance panel with Get Links, Save, Expand and a page tree. The constructor lays
 * this out and wires the controls. The first show records the opening size as the minimum, loads a
 * blank page and only then opens the given URL. Get Links fills the tree from the pane's document;
 * choosing a node navigates to its stored URL and updates the image flag. Save stores the address
 * and image flag as the result and accepts, which pickLink hands back after its modal run.
 */
#include "browser/ui/frm_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "browser/page_tree.h"
#include "platform/qt/qt_browser_pane.h"

namespace tavrix {

namespace {

QLabel* guidance(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

// Dialog buttons are auto-default unless this is turned off; with it off, Return in the address
// box navigates without also pressing a button such as Close.
QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmView::frmView(const std::string& caption, std::string url, bool image, QWidget* parent)
    : QDialog(parent), edit_(caption == kEditLinkCaption), image_(image), url_(std::move(url)) {
    setObjectName("frmView");
    setWindowTitle(QString::fromStdString(caption));
    webView = new QtBrowserPane(this);
    webView->view()->setObjectName("webView");
    // Page loads now call documentComplete; the destructor removes the listener again.
    webView->setListener(this);
    txtViewURL = new QLineEdit(QString::fromStdString(url_), this);
    txtViewURL->setObjectName("txtViewURL");
    cmdViewBack = button("Back", "cmdViewBack", this);
    cmdClose = button("Close", "cmdClose", this);
    chkLargeView = new QCheckBox("Large View", this);
    chkLargeView->setObjectName("chkLargeView");

    panel = new QFrame(this);
    panel->setObjectName("panel");
    cmdGetLinks = button("Get Links", "cmdGetLinks", panel);
    cmdSave = button("Save", "cmdSave", panel);
    chkExpand = new QCheckBox("Expand", panel);
    chkExpand->setObjectName("chkExpand");
    tvTreeView = new QTreeWidget(panel);
    tvTreeView->setObjectName("tvTreeView");
    tvTreeView->setHeaderHidden(true);
    // A right-click then emits customContextMenuRequested, which is handled below as choosing a
    // node instead of opening a menu.
    tvTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    tvTreeView->setMinimumHeight(120);

    auto* top = new QHBoxLayout;
    top->addWidget(txtViewURL, 1);
    top->addWidget(cmdViewBack);
    top->addWidget(cmdClose);
    top->addWidget(chkLargeView);

    auto* guide = new QGridLayout;
    guide->addWidget(guidance("1. To pickup a link or image or frame from website", panel), 0, 0, 1, 3);
    guide->addWidget(guidance("a. Navigate in above browser window to the page you like, then click ", panel), 1, 0);
    guide->addWidget(cmdGetLinks, 1, 1);
    guide->addWidget(guidance("to fill the following tree.", panel), 1, 2);
    guide->addWidget(
        guidance("b. Right Mouse Click on any node to display related content in above window. Click", panel), 2, 0);
    guide->addWidget(cmdSave, 2, 1);
    guide->addWidget(guidance("to save URL.", panel), 2, 2);
    guide->addWidget(guidance("Check <large view> box to enlarge the above browser window to define your link, then "
                              "uncheck the box to get links.",
                              panel),
                     3, 0, 1, 3);
    guide->addWidget(guidance("2. To define a stock scan criteria URL", panel), 4, 0, 1, 3);
    guide->addWidget(guidance("Go to stock scan website, enter criteria, perform the search, if you satisfied with the "
                              "result, click [Save] button.",
                              panel),
                     5, 0, 1, 3);
    guide->addWidget(guidance("Note: You are saving the scan result page here, the result will change everytime when "
                              "market changes.",
                              panel),
                     6, 0, 1, 3);
    guide->setColumnStretch(0, 1);
    guide->setColumnStretch(2, 1);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(guide);
    panelLayout->addWidget(chkExpand);
    panelLayout->addWidget(tvTreeView, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(webView->view(), 3);
    layout->addWidget(panel, 2);

    // View mode makes the address read-only and locks Large View on, so arrange hides the panel
    // and the browser fills the window.
    if (!edit_) {
        txtViewURL->setReadOnly(true);
        chkLargeView->setChecked(true);
        chkLargeView->setEnabled(false);
    }
    // Edit mode opens at 760x720 and view mode at 720x520; the first show makes this the minimum
    // size.
    resize(edit_ ? 760 : 720, edit_ ? 720 : 520);
    arrange();

    // A hand-typed address no longer points at a picked image, so the flag drops until nodeChosen
    // sets it again.
    connect(txtViewURL, &QLineEdit::textEdited, this, [this] { image_ = false; });
    connect(txtViewURL, &QLineEdit::returnPressed, this,
            [this] { webView->navigate(txtViewURL->text().toStdString()); });
    connect(cmdViewBack, &QPushButton::clicked, this, [this] { webView->goBack(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkLargeView, &QCheckBox::toggled, this, [this] { arrange(); });
    connect(cmdGetLinks, &QPushButton::clicked, this, [this] { getLinks(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(chkExpand, &QCheckBox::toggled, this, [this] { expandChanged(); });
    connect(tvTreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { nodeChosen(item); });
    // Right-clicking empty space does nothing; over a node it selects that node and acts as a
    // double-click.
    connect(tvTreeView, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QTreeWidgetItem* item = tvTreeView->itemAt(at)) {
            tvTreeView->setCurrentItem(item);
            nodeChosen(item);
        }
    });
}

frmView::~frmView() { webView->setListener(nullptr); }

void frmView::keyPressEvent(QKeyEvent* event) {
    // Plain Escape goes back a page instead of reaching QDialog, where it would close the dialog;
    // every other key goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        webView->goBack();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; the setup below must happen only once.
    if (opened_) return;
    opened_ = true;
    // The opening size is the smallest the window may become.
    setMinimumSize(size());
    // Recorded before Expand changes it, so unchecking Expand can return to it.
    treeHeight_ = tvTreeView->maximumHeight();
    webView->navigate("about:blank");
    QElapsedTimer waited;
    waited.start();
    // Waits up to 10 s for the pane to report ready state 4 on the blank page, handling events in
    // 20 ms slices, and stops early if the window is hidden.
    while (webView->readyState() != 4 && waited.elapsed() < 10000 && isVisible())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!url_.empty()) webView->navigate(url_);
}

void frmView::arrange() {
    // The panel shows in edit mode without Large View; otherwise the browser takes the window.
    panel->setVisible(edit_ && !chkLargeView->isChecked());
}

void frmView::expandChanged() {
    if (!edit_) return;
    // Checked lifts the limit; unchecked returns to the height recorded on the first show, never
    // below 160. View mode has no tree to size.
    tvTreeView->setMaximumHeight(chkExpand->isChecked() ? QWIDGETSIZE_MAX : std::max(treeHeight_, 160));
}

void frmView::documentComplete(const std::string&) {
    const std::string location = webView->locationURL();
    // The blank page from the first show is not copied, so the box keeps the URL it was given.
    if (location != "about:blank") txtViewURL->setText(QString::fromStdString(location));
}

// Each node's tag is kept under Qt::UserRole; nodeChosen navigates to it.
void frmView::addNode(const PageNode& node, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvTreeView);
    item->setText(0, QString::fromStdString(node.text));
    item->setData(0, Qt::UserRole, QString::fromStdString(node.tag));
    for (const PageNode& child : node.children) addNode(child, item);
    // rfind from position 0 is a prefix test: frame nodes open expanded.
    if (node.text.rfind("Frame - ", 0) == 0) item->setExpanded(true);
}

void frmView::getLinks() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tvTreeView->clear();
    const DomDocument document = webView->document();
    // When no document is available the tree stays empty.
    if (document.available) addNode(pageTree(document), nullptr);
    // Checking Expand fires toggled, which runs expandChanged and lifts the tree's height limit.
    if (!chkExpand->isChecked()) chkExpand->setChecked(true);
    QApplication::restoreOverrideCursor();
}

void frmView::nodeChosen(QTreeWidgetItem* item) {
    if (!item) return;
    const QString tag = item->data(0, Qt::UserRole).toString();
    // Nodes with no tag have nowhere to go and are ignored.
    if (tag.isEmpty()) return;
    txtViewURL->setText(tag);
    webView->navigate(tag.toStdString());
    // The parent's text decides the flag: imageFlagUnder returning 1 means image. Top-level nodes
    // leave the flag unchanged.
    if (item->parent()) image_ = imageFlagUnder(item->parent()->text(0).toStdString()) == 1;
}

void frmView::save() {
    // The address box text is saved, whether picked, navigated to or typed.
    result_ = {true, txtViewURL->text().toStdString(), image_};
    accept();
}

// Close rejects without setting result_, so its saved field stays false.
PickedLink pickLink(const std::string& url, const std::string& caption, bool image, QWidget* parent) {
    frmView picker(caption, url, image, parent);
    picker.exec();
    return picker.result();
}

}  // namespace tavrix
