#pragma once
// frmSave2, ReadWeb: the symbols of the page on screen found by the pattern of
// one right-clicked stock link, saved into a watchlist of the tree or a
// watchlist file. Non-modal; every activation takes the clicked link again.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "watchlists/read_web.h"

namespace tavrix {

struct ReadWebSources {
    // The last right-clicked link (empty after "ReadSymbol" or a system-list refresh).
    std::function<DomLink()> clickedLink;
    // The link list of the page on the current pane and its frames.
    std::function<std::vector<std::string>()> pageLinks;
    // Told after a save into a tree list (the tree shows it).
    std::function<void()> treeChanged;
};

class frmSave2 final : public QDialog {
    Q_OBJECT
public:
    frmSave2(WatchTree& tree, Dialogs& dialogs, std::string folder, ReadWebSources sources, QWidget* owner = nullptr);

    ReadWeb& readWeb() { return model_; }
    // Fills the watchlist list for the target (none: every list and file).
    void prepare(TreeItem* target);
    // The boxes take the clicked link again and the symbols are extracted.
    void activate();
    // The same once the current event is done: a right-click arrives while the
    // page waits for its answer, and reading the page must not wait for it.
    void activateSoon();

    QLineEdit* txturl = nullptr;
    QLineEdit* txtSymbol = nullptr;
    QPushButton* cmdGetList = nullptr;
    QPlainTextEdit* txtAllSymbol = nullptr;
    QCheckBox* chknotinclude = nullptr;
    QLineEdit* txtnotinclude = nullptr;
    QCheckBox* chkstriptailing = nullptr;
    QCheckBox* chkaddtrailing = nullptr;
    QLineEdit* txtAddTrailing = nullptr;
    QComboBox* WatchListCombo = nullptr;
    QCheckBox* chkDelete = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // "Close": the target is forgotten and the window hidden.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void pull();  // the boxes into the model
    void push();  // the model into the boxes
    void getList();
    void optionChanged();
    void save();

    ReadWeb model_;
    ReadWebSources sources_;
    bool pushing_ = false;
    bool activationPending_ = false;
};

}  // namespace tavrix
