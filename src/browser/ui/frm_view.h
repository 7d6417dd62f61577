#pragma once
// The link picker: a small browser in which a link's URL is tried out, and in
// edit mode chosen from the links, images and frames of a page shown as a tree.
#include <QDialog>
#include <memory>
#include <string>

#include "browser/setup_model.h"
#include "platform/browser_pane.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrix {

class QtBrowserPane;
struct PageNode;

class frmView final : public QDialog, private BrowserPaneListener {
    Q_OBJECT
public:
    // caption "EDIT Link" selects edit mode; any other caption view mode.
    frmView(const std::string& caption, std::string url, bool image, QWidget* parent = nullptr);
    ~frmView() override;

    bool editMode() const { return edit_; }
    // What Save handed back; saved is false after Close.
    const PickedLink& result() const { return result_; }
    bool imageFlag() const { return image_; }

    // "Get Links": the page tree of the browser's document.
    void getLinks();
    // A double- or right-click on a node.
    void nodeChosen(QTreeWidgetItem* item);

    QtBrowserPane* webView = nullptr;
    QLineEdit* txtViewURL = nullptr;
    QPushButton* cmdViewBack = nullptr;
    QPushButton* cmdClose = nullptr;
    QCheckBox* chkLargeView = nullptr;
    QFrame* panel = nullptr;
    QPushButton* cmdGetLinks = nullptr;
    QPushButton* cmdSave = nullptr;
    QCheckBox* chkExpand = nullptr;
    QTreeWidget* tvTreeView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape goes back a page, as the browser's Back does; Close closes.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void documentComplete(const std::string& url) override;
    void addNode(const PageNode& node, QTreeWidgetItem* parent);
    void arrange();
    void expandChanged();
    void save();

    bool edit_ = false;
    bool image_ = false;
    bool opened_ = false;
    std::string url_;
    int treeHeight_ = 0;
    PickedLink result_;
};

// Runs the picker modally; what it handed back.
PickedLink pickLink(const std::string& url, const std::string& caption, bool image, QWidget* parent);

}  // namespace tavrix
