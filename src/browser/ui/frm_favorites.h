#pragma once
// The favourites dialogs: add the current page as an Internet shortcut, and
// organise the favourites folder (rename, move, delete, new folder).
#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrix {

class Dialogs;

class frmAddFavorite final : public QDialog {
    Q_OBJECT
public:
    frmAddFavorite(std::string root, const std::string& title, std::string url, Dialogs& dialogs,
                   QWidget* parent = nullptr);

    QLineEdit* txtName = nullptr;
    QComboBox* cboFolder = nullptr;
    QPushButton* cmdNewFolder = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    void fillFolders(const std::string& select);
    void newFolder();
    void save();

    std::string root_;
    std::string url_;
    Dialogs& dialogs_;
};

class frmOrganizeFavorites final : public QDialog {
    Q_OBJECT
public:
    frmOrganizeFavorites(std::string root, Dialogs& dialogs, QWidget* parent = nullptr);

    QListWidget* lstFavorites = nullptr;
    QPushButton* cmdNewFolder = nullptr;
    QPushButton* cmdRename = nullptr;
    QPushButton* cmdMove = nullptr;
    QPushButton* cmdDelete = nullptr;

    // The relative path of the selected item; empty when none.
    std::string selectedItem() const;
    void refill();

private:
    void newFolder();
    void rename();
    void move();
    void remove();
    void report(const std::string& problem);

    std::string root_;
    Dialogs& dialogs_;
};

// The favourites folder as a folder list shows it: "Favorites" for the folder itself.
std::string shownFavoriteFolder(const std::string& relative);

}  // namespace tavrix
