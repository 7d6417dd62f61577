/*
 * Implements the two favourites dialogs on top of the favorites.h functions, working on paths
 * relative to root_ with backslash as separator. frmAddFavorite lists the folders in a combo box
 * whose item data is the relative path. It can create a subfolder under the chosen folder and
 * reselect it, and on OK it writes a .URL file, asking before it replaces an existing one.
 * frmOrganizeFavorites lists folders and files with their relative paths as item data. Each of its
 * actions asks the user, calls the matching function, then shows any problem text and refills the
 * list through report.
 */
#include "browser/ui/frm_favorites.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "browser/favorites.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"

namespace tavrix {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

std::string shownFavoriteFolder(const std::string& relative) {
    // An empty path gives kFavoritesFolderName alone, and "News" gives kFavoritesFolderName, a
    // backslash, then "News".
    return relative.empty() ? std::string(kFavoritesFolderName) : std::string(kFavoritesFolderName) + "\\" + relative;
}

frmAddFavorite::frmAddFavorite(std::string root, const std::string& title, std::string url, Dialogs& dialogs,
                               QWidget* parent)
    : QDialog(parent), root_(std::move(root)), url_(std::move(url)), dialogs_(dialogs) {
    setObjectName("frmAddFavorite");
    setWindowTitle("Add to Favorites");
    // An empty page title falls back to the URL as the proposed name.
    txtName = new QLineEdit(q(title.empty() ? url_ : title), this);
    txtName->setObjectName("txtName");
    txtName->setMinimumWidth(320);
    cboFolder = new QComboBox(this);
    cboFolder->setObjectName("cboFolder");
    cmdNewFolder = new QPushButton("New Folder", this);
    cmdNewFolder->setObjectName("cmdNewFolder");
    auto* urlLabel = new QLabel(q(url_), this);
    urlLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    urlLabel->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow("Name:", txtName);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(cboFolder, 1);
    folderRow->addWidget(cmdNewFolder);
    form->addRow("Create in:", folderRow);
    form->addRow("URL:", urlLabel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    cmdOK = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    fillFolders("");
    connect(cmdNewFolder, &QPushButton::clicked, this, [this] { newFolder(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { save(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void frmAddFavorite::fillFolders(const std::string& select) {
    cboFolder->clear();
    for (const std::string& relative : favoriteFolderNames(root_)) {
        // The shown text is only for display; the relative path travels as item data, and that is
        // what newFolder and save read.
        cboFolder->addItem(q(shownFavoriteFolder(relative)), q(relative));
        // When select matches no entry, the combo box stays where the first addItem left it, which
        // is the first folder.
        if (relative == select) cboFolder->setCurrentIndex(cboFolder->count() - 1);
    }
}

void frmAddFavorite::newFolder() {
    // An empty result means the user cancelled, and nothing is created.
    const auto name = dialogs_.input("Folder name:", "New Folder");
    if (!name) return;
    const std::string parent = cboFolder->currentData().toString().toStdString();
    // The new folder goes inside the folder chosen now; a non-empty return is a message for the
    // user, shown instead of refilling the list.
    const std::string problem = newFavoriteFolder(root_, parent, *name);
    if (!problem.empty()) return dialogs_.message(problem, MessageIcon::Warning);
    // The name is trimmed before building the path to reselect; for example, parent "News" and
    // input " Daily " select "News\Daily".
    const std::string trimmed = QString::fromStdString(*name).trimmed().toStdString();
    fillFolders(parent.empty() ? trimmed : parent + "\\" + trimmed);
}

void frmAddFavorite::save() {
    const std::string relative = cboFolder->currentData().toString().toStdString();
    const std::string name = txtName->text().trimmed().toStdString();
    // The replace question is asked only for a name that passes favoriteNameProblem; a bad name
    // goes straight to addFavorite, and its problem text is shown.
    if (favoriteNameProblem(name).empty()) {
        const std::string path = favoriteFolderPath(root_, relative) + "/" + name + ".URL";
        // The error_code overload of exists does not throw; on an error it reports false, so no
        // question is asked.
        std::error_code ec;
        if (std::filesystem::exists(path, ec) &&
            !dialogs_.question("\"" + name + "\" already exists. Replace it?", "Add to Favorites"))
            return;
    }
    const std::string problem = addFavorite(root_, relative, name, url_);
    if (!problem.empty()) return dialogs_.message(problem, MessageIcon::Warning);
    // The dialog closes only after addFavorite succeeded; when there is a problem it stays open
    // for another try.
    accept();
}

frmOrganizeFavorites::frmOrganizeFavorites(std::string root, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), root_(std::move(root)), dialogs_(dialogs) {
    setObjectName("frmOrganizeFavorites");
    setWindowTitle("Organize Favorites");
    lstFavorites = new QListWidget(this);
    lstFavorites->setObjectName("lstFavorites");
    lstFavorites->setMinimumSize(360, 280);
    cmdNewFolder = new QPushButton("Create Folder", this);
    cmdRename = new QPushButton("Rename", this);
    cmdMove = new QPushButton("Move to Folder", this);
    cmdDelete = new QPushButton("Delete", this);
    auto* cmdClose = new QPushButton("Close", this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdNewFolder, cmdRename, cmdMove, cmdDelete}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstFavorites, 1);
    layout->addLayout(buttons);

    refill();
    connect(cmdNewFolder, &QPushButton::clicked, this, [this] { newFolder(); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { rename(); });
    connect(cmdMove, &QPushButton::clicked, this, [this] { move(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { remove(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
}

void frmOrganizeFavorites::refill() {
    lstFavorites->clear();
    for (const FavoriteFolder& folder : favoriteFolders(root_)) {
        // Files in the root get no prefix; files in a subfolder get the folder path and a
        // backslash, so folder "News" and file f show as "News\f".
        const std::string prefix = folder.relative.empty() ? std::string() : folder.relative + "\\";
        // The root folder itself gets no row, so it cannot be renamed, moved or deleted from this
        // list.
        if (!folder.relative.empty()) {
            // A folder's row ends in a backslash to set it apart from files; its data holds the
            // path without the backslash.
            auto* item = new QListWidgetItem(q(folder.relative + "\\"), lstFavorites);
            item->setData(Qt::UserRole, q(folder.relative));
        }
        for (const std::string& file : folder.files) {
            auto* item = new QListWidgetItem(q(prefix + file), lstFavorites);
            item->setData(Qt::UserRole, q(prefix + file));
        }
    }
}

std::string frmOrganizeFavorites::selectedItem() const {
    const QListWidgetItem* item = lstFavorites->currentItem();
    // Empty when no item is current, and every action treats that as nothing to do.
    return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
}

void frmOrganizeFavorites::report(const std::string& problem) {
    // The list is refilled after every action, whether or not there was a problem, so it shows the
    // folder as it is now.
    if (!problem.empty()) dialogs_.message(problem, MessageIcon::Warning);
    refill();
}

void frmOrganizeFavorites::newFolder() {
    const auto name = dialogs_.input("Folder name:", "Create Folder");
    // Created at the top level, unlike frmAddFavorite::newFolder, which uses the chosen folder.
    if (name) report(newFavoriteFolder(root_, "", *name));
}

void frmOrganizeFavorites::rename() {
    const std::string item = selectedItem();
    if (item.empty()) return;
    // Only the last part of the path is offered as the current name; for example, "News\Today"
    // proposes "Today".
    const auto slash = item.rfind('\\');
    const auto name = dialogs_.input("New name:", "Rename", slash == std::string::npos ? item : item.substr(slash + 1));
    if (name) report(renameFavorite(root_, item, *name));
}

void frmOrganizeFavorites::move() {
    const std::string item = selectedItem();
    if (item.empty()) return;
    QStringList shown;
    // shown and folders stay aligned by index, so the index of the chosen text picks the relative
    // path.
    const std::vector<std::string> folders = favoriteFolderNames(root_);
    for (const std::string& f : folders) shown << q(shownFavoriteFolder(f));
    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("Move to Folder"));
    box.setLabelText(QStringLiteral("Folder:"));
    box.setComboBoxItems(shown);
    box.setComboBoxEditable(false);
    fitTitle(box);
    if (box.exec() != QDialog::Accepted) return;
    const QString chosen = box.textValue();
    // indexOf gives -1 for text that is not in the list, and that case is ignored.
    const auto at = shown.indexOf(chosen);
    if (at >= 0) report(moveFavorite(root_, item, folders[static_cast<std::size_t>(at)]));
}

void frmOrganizeFavorites::remove() {
    const std::string item = selectedItem();
    if (item.empty()) return;
    // Deletes only after the user confirms a question that names the item's relative path.
    if (dialogs_.question("Delete \"" + item + "\"?", "Organize Favorites")) report(deleteFavorite(root_, item));
}

}  // namespace tavrix
