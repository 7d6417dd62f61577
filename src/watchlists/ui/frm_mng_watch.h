#pragma once
// frmMngWatch, the watchlist operations dialog: two input lists combined with
// AND, OR or NOT into an editable output box, saved into a watchlist of the
// tree, a watchlist file or a new watchlist file. Modal; the lists are filled
// when it is created.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "platform/dialogs.h"
#include "watchlists/set_operations.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

class frmMngWatch final : public QDialog {
    Q_OBJECT
public:
    // folder: the program folder holding the "*.wch" files.
    frmMngWatch(WatchTree& tree, Dialogs& dialogs, std::string folder, QWidget* owner = nullptr);

    WatchOperations& operations() { return ops_; }

    // The buttons' commands.
    void saveToWatchlist();
    void saveToNewFile();

    QComboBox* Combo1 = nullptr;  // Input #1
    QComboBox* Combo2 = nullptr;  // Input #2
    // Beside an input whose list holds no symbols (an index list never refreshed).
    QLabel* lblEmpty1 = nullptr;
    QLabel* lblEmpty2 = nullptr;
    QRadioButton* optAnd = nullptr;
    QRadioButton* optOr = nullptr;
    QRadioButton* optNot = nullptr;
    QPlainTextEdit* txtOutputSymbols = nullptr;
    QComboBox* Combo3 = nullptr;  // the target watchlist
    QPushButton* cmdSaveWatchList = nullptr;
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdSaveFile = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void fillLists();
    void chooseInput(int which, QComboBox* box, int index);
    void setOperation(SetOperation operation);
    // The output box shows the operations' output (no edit is reported back meanwhile).
    void showOutput();

    WatchOperations ops_;
    bool showing_ = false;
};

}  // namespace tavrix
