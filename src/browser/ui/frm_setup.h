#pragma once
// The Setup dialog: tab captions and quick-link buttons of tabs 1-6, the link
// library, the home page and the market activity pages, and the data source
// of the local data service. Its logic is SetupModel and DataSetup; the
// widgets carry the names the rest of the program knows.
#include <QDialog>
#include <array>

#include "browser/data_setup.h"
#include "browser/setup_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace tavrix {

class DataSourcePage;

class frmSetup final : public QDialog {
    Q_OBJECT
public:
    frmSetup(SetupModel& model, DataSetup& data, QWidget* parent = nullptr);

    // The selected setup tab, 1-9.
    int setupTab() const;
    void selectSetupTab(int tab);  // 1-9
    // The number of the selected link list line; -1 when none.
    int selectedLink() const;

    QTabBar* tabSetup = nullptr;
    QStackedWidget* pages = nullptr;
    // Quick-link page.
    QLineEdit* txtTabPageDesc = nullptr;
    std::array<QLabel*, kQuickLinkButtons> lblOption{};
    std::array<QComboBox*, kQuickLinkButtons> comboOption{};
    std::array<QPushButton*, kQuickLinkButtons> cmdOptChart{};
    // Link library page.
    QListWidget* listLinks = nullptr;
    QLineEdit* txtLinkName = nullptr;
    QComboBox* comboLinkGroup = nullptr;
    QLineEdit* txtLinkURL = nullptr;
    QCheckBox* chkImage = nullptr;
    QLineEdit* txtprefix = nullptr;
    QLineEdit* txtsuffix = nullptr;
    QPushButton* cmdSaveNow = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdRestoreBackup = nullptr;
    QPushButton* cmdRestoreDefault = nullptr;
    QPushButton* cmdCopyBrowser = nullptr;
    QPushButton* cmdCopySystem = nullptr;
    QPushButton* cmdDeleteLink = nullptr;
    QPushButton* cmdVerify = nullptr;
    // Misc page.
    QLineEdit* txtMiscHome = nullptr;
    std::array<QLineEdit*, 9> txtMarketURL{};
    QPushButton* cmdRestoreMarket = nullptr;
    // Data page.
    DataSourcePage* dataPage = nullptr;
    QPushButton* cmdClose = nullptr;

    // Closing with Close applies a changed data source; when it cannot be
    // saved the dialog stays open on the Data page.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildQuickLinkPage();
    QWidget* buildLinkLibraryPage();
    // The Link Library page's parts, in the order they are made.
    void createLinkEditors(QWidget* page);
    void createLinkButtons(QWidget* page);
    QLayout* linkLibraryGuide(QWidget* page);
    QLayout* linkEditorGrid(QWidget* page);
    QLayout* linkStepsGrid(QWidget* page);
    QLayout* linkFileButtons();
    void connectLinkLibrary();
    QWidget* buildMiscPage();
    void fillLists();
    void refillQuickLinkCombos();
    void showQuickLinkPage(int tab);
    void tabChanged(int index);
    void linkSelected();
    void editorsChanged();
    void showEditors(const LinkEditors& editors);
    LinkEditors editors() const;
    void afterAction(const std::optional<LinkEditors>& editors);
    void refillAfterRestore();
    void marketChanged();

    SetupModel& model_;
    DataSetup& data_;
    bool loading_ = true;
    bool editing_ = false;
};

}  // namespace tavrix
