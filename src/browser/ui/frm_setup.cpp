/*
 * Builds and runs the Setup dialog: a tab bar whose first kSetupQuickTabs tabs share one
 * quick-link page, followed by the Link Library, Misc URLs and Data tabs, over a stacked widget of
 * four pages. The widgets only show and collect values. Every change goes to SetupModel, and the
 * data page's choice goes to DataSetup when the dialog is accepted. Two flags stop the dialog's
 * own writes from feeding back into the model. editing_ mutes the link editors' handlers while
 * showEditors or fillLists fills them. loading_ mutes the home and market URL handlers during
 * construction and bulk loads. After a restore or a link command, the lists and editors are
 * redrawn from the model's current lines.
 */
#include "browser/ui/frm_setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "browser/ui/data_source_page.h"
#include "platform/text_util.h"

namespace tavrix {

namespace {

// Both helpers convert through UTF-8, as QString::fromStdString and toStdString do.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

QPushButton* button(const char* caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    // Auto-default is off, so none of these buttons becomes the dialog's Enter target; Return in
    // the URL box is handled in eventFilter instead.
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// These page indices follow the order in which the constructor adds the pages; tabChanged maps tab
// indices onto them.
constexpr int kQuickPage = 0, kLibraryPage = 1, kMiscPage = 2, kDataPage = 3;
// The misc page has three groups by three exchanges. A market box's index is group*3+exchange, so
// Percent Loser on NYSE is 2*3+2 = 8.
constexpr const char* kMarketGroups[] = {"Volume Leader:", "Percent Gainer:", "Percent Loser:"};
constexpr const char* kExchanges[] = {"NASDAQ:", "AMEX:", "NYSE:"};

}  // namespace

frmSetup::frmSetup(SetupModel& model, DataSetup& data, QWidget* parent) : QDialog(parent), model_(model), data_(data) {
    setObjectName("frmSetup");
    setWindowTitle("Setup - Define Link Library, Assign Quick-Link, Define Homepage and Market Activity URLs");
    tabSetup = new QTabBar(this);
    tabSetup->setObjectName("tabSetup");
    // Tab index t, counting from 0, is quick tab t. The fixed tabs follow at kSetupQuickTabs,
    // kSetupQuickTabs+1 and kSetupQuickTabs+2.
    for (int t = 0; t < kSetupQuickTabs; ++t) tabSetup->addTab(q(model_.tabCaptions()[static_cast<std::size_t>(t)]));
    tabSetup->addTab("Link Library");
    tabSetup->addTab("Misc URLs");
    tabSetup->addTab("Data");
    tabSetup->setExpanding(false);

    pages = new QStackedWidget(this);
    pages->addWidget(buildQuickLinkPage());
    pages->addWidget(buildLinkLibraryPage());
    pages->addWidget(buildMiscPage());
    // The data page starts from DataSetup's saved choice and key file; its result is read back
    // only in done.
    dataPage = new DataSourcePage(data_.saved(), data_.keyFile(), this);
    pages->addWidget(dataPage);
    cmdClose = button("Close", "cmdClose", this);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabSetup);
    layout->addWidget(pages, 1);
    layout->addLayout(bottom);
    // Close accepts, and accepting goes through the overridden done below.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(tabSetup, &QTabBar::currentChanged, this, [this](int index) { tabChanged(index); });

    // Opening: the lists, tab 1's quick-link page, the home page, list line 0.
    fillLists();
    pages->setCurrentIndex(kQuickPage);
    showQuickLinkPage(0);
    // loading_ still has its initial true here, so this setText does not call
    // model_.homePageChanged.
    txtMiscHome->setText(q(model_.pages().home));
    // Setting row 0 fires currentRowChanged, which fills the editors through linkSelected.
    listLinks->setCurrentRow(0);
    // From here on, user edits of the home page and market boxes reach the model.
    loading_ = false;
    editing_ = false;
}

QWidget* frmSetup::buildQuickLinkPage() {
    auto* page = new QWidget(this);
    txtTabPageDesc = new QLineEdit(page);
    txtTabPageDesc->setObjectName("txtTabPageDesc");
    auto* grid = new QGridLayout;
    grid->addWidget(label("Button #", page), 0, 0);
    grid->addWidget(label("Button Label", page), 0, 1);
    grid->addWidget(label("Pickup a Link from Your Link Library", page), 0, 2);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Each button gets one grid row: its number, its label, a combo of library choices and a View
    // button. Row i+1 is used because row 0 holds the headers.
    for (int i = 0; i < kQuickLinkButtons; ++i) {
        const auto k = static_cast<std::size_t>(i);
        lblOption[k] = new QLabel(page);
        lblOption[k]->setObjectName(QString("lblOption%1").arg(i));
        lblOption[k]->setFrameShape(QFrame::StyledPanel);
        lblOption[k]->setMinimumWidth(160);
        comboOption[k] = new QComboBox(page);
        comboOption[k]->setObjectName(QString("comboOption%1").arg(i));
        comboOption[k]->setFont(fixed);
        comboOption[k]->setMinimumContentsLength(44);
        comboOption[k]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmdOptChart[k] = button("View", "cmdOptChart", page);
        grid->addWidget(new QLabel(QString("%1.").arg(i + 1), page), i + 1, 0);
        grid->addWidget(lblOption[k], i + 1, 1);
        grid->addWidget(comboOption[k], i + 1, 2);
        grid->addWidget(cmdOptChart[k], i + 1, 3);
        // All quick tabs share these combos, so the model is given the currently selected tab
        // together with button i. The label then shows the label the model returns for that
        // choice.
        connect(comboOption[k], &QComboBox::activated, this, [this, i, k](int index) {
            const QuickLinkChoice row =
                model_.chooseQuickLink(tabSetup->currentIndex(), i, s(comboOption[k]->itemText(index)));
            lblOption[k]->setText(q(row.label));
        });
        // View acts on button i of whichever quick tab is selected.
        connect(cmdOptChart[k], &QPushButton::clicked, this,
                [this, i] { model_.viewQuickLink(tabSetup->currentIndex(), i); });
    }
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label("You can define label displayed on this tab:", page));
    layout->addWidget(txtTabPageDesc);
    layout->addSpacing(8);
    layout->addWidget(label("Use following to assign link library Items to Quick-Link buttons on this tab:", page));
    layout->addLayout(grid);
    layout->addStretch(1);
    // textEdited fires only on typing, not on the setText in showQuickLinkPage, so switching tabs
    // renames nothing. The tab then shows the model's caption, which may differ from what was
    // typed.
    connect(txtTabPageDesc, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int tab = tabSetup->currentIndex();
        model_.tabCaptionEdited(tab, s(text));
        tabSetup->setTabText(tab, q(model_.tabCaptions()[static_cast<std::size_t>(tab)]));
    });
    return page;
}

QWidget* frmSetup::buildLinkLibraryPage() {
    auto* page = new QWidget(this);
    createLinkEditors(page);
    createLinkButtons(page);
    auto* top = new QHBoxLayout;
    top->addWidget(listLinks, 1);
    top->addLayout(linkLibraryGuide(page), 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top, 1);
    layout->addLayout(linkFileButtons());
    connectLinkLibrary();
    return page;
}

// The list of links and the editors of the selected one.
void frmSetup::createLinkEditors(QWidget* page) {
    listLinks = new QListWidget(page);
    listLinks->setObjectName("listLinks");
    listLinks->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The list is wide enough for 50 'M' characters in the fixed font, plus 24 pixels of room.
    listLinks->setMinimumWidth(QFontMetrics(listLinks->font()).horizontalAdvance(QString(50, 'M')) + 24);
    txtLinkName = new QLineEdit(page);
    txtLinkName->setObjectName("txtLinkName");
    comboLinkGroup = new QComboBox(page);
    comboLinkGroup->setObjectName("comboLinkGroup");
    comboLinkGroup->setEditable(true);
    // Typed group names stay in the edit text and are not added as items; the items come only from
    // model_.groupChoices in fillLists.
    comboLinkGroup->setInsertPolicy(QComboBox::NoInsert);
    txtLinkURL = new QLineEdit(page);
    txtLinkURL->setObjectName("txtLinkURL");
    // The filter lets eventFilter catch Return and Enter in the URL box.
    txtLinkURL->installEventFilter(this);
    chkImage = new QCheckBox("This is Image URL, display multi-charts", page);
    chkImage->setObjectName("chkImage");
    txtprefix = new QLineEdit(page);
    txtprefix->setObjectName("txtprefix");
    // The prefix and the suffix each hold at most 6 characters.
    txtprefix->setMaxLength(6);
    txtprefix->setMaximumWidth(70);
    txtsuffix = new QLineEdit(page);
    txtsuffix->setObjectName("txtsuffix");
    txtsuffix->setMaxLength(6);
    txtsuffix->setMaximumWidth(70);
}

// The library's file commands and the commands on the selected link.
void frmSetup::createLinkButtons(QWidget* page) {
    cmdSaveNow = button("Save Changes Now", "cmdSaveNow", page);
    cmdBackup = button("Backup", "cmdBackup", page);
    cmdRestoreBackup = button("Restore From BackUp", "cmdRestoreBackup", page);
    cmdRestoreDefault = button("Restore Default System Settings", "cmdRestoreDefault", page);
    cmdCopyBrowser = button("Copy URL from Current Browser", "cmdCopyBrowser", page);
    cmdCopySystem = button("Copy URL from System Library", "cmdCopySystem", page);
    cmdDeleteLink = button("Delete Selected Link Item", "cmdDeleteLink", page);
    cmdVerify = button("Define && Verify URL", "cmdVerify", page);
}

// Beside the list: the title, the numbered steps with their buttons, the notes on URLs
// and the editors.
QLayout* frmSetup::linkLibraryGuide(QWidget* page) {
    auto* title = label("Customize Your Link Library", page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* warning = label("PLEASE USE \"MSFT\" as symbol placeholder while defining URL", page);
    warning->setFont(bold);
    warning->setStyleSheet("color: red;");
    auto* modify =
        label("You may need to modify URL in order for it to work for all stocks, eg, delete sid=###, etc...", page);
    modify->setWordWrap(true);
    QLayout* editorGrid = linkEditorGrid(page);
    QLayout* steps = linkStepsGrid(page);

    auto* right = new QVBoxLayout;
    right->addWidget(title);
    right->addLayout(steps);
    right->addWidget(modify);
    right->addWidget(warning);
    right->addSpacing(6);
    right->addLayout(editorGrid);
    right->addStretch(1);
    return right;
}

// Name, group, URL, the image switch, and the prefix and suffix of index symbols.
QLayout* frmSetup::linkEditorGrid(QWidget* page) {
    auto* editorGrid = new QGridLayout;
    editorGrid->addWidget(label("Name:", page), 0, 0);
    editorGrid->addWidget(txtLinkName, 0, 1, 1, 4);
    editorGrid->addWidget(label("Group:", page), 1, 0);
    editorGrid->addWidget(comboLinkGroup, 1, 1, 1, 4);
    editorGrid->addWidget(label("URL:", page), 2, 0);
    editorGrid->addWidget(txtLinkURL, 2, 1, 1, 4);
    editorGrid->addWidget(chkImage, 3, 1, 1, 4);
    editorGrid->addWidget(label("Prefix:", page), 4, 0);
    editorGrid->addWidget(txtprefix, 4, 1);
    editorGrid->addWidget(label("Suffix:", page), 4, 2);
    editorGrid->addWidget(txtsuffix, 4, 3);
    editorGrid->addWidget(label("Idx format ($btk.x)", page), 4, 4);
    editorGrid->setColumnStretch(4, 1);
    return editorGrid;
}

// The five steps of editing a link, with the buttons of steps 3 to 5.
QLayout* frmSetup::linkStepsGrid(QWidget* page) {
    auto* steps = new QGridLayout;
    steps->addWidget(label("1. First select a link item by clicking on it", page), 0, 0, 1, 3);
    steps->addWidget(label("2. You can type in link directly into URL box", page), 1, 0, 1, 3);
    steps->addWidget(label("3. You can ", page), 2, 0);
    steps->addWidget(cmdCopyBrowser, 2, 1);
    steps->addWidget(cmdCopySystem, 3, 1);
    steps->addWidget(label("4. You can change Link Item attributes,", page), 4, 0, 1, 2);
    steps->addWidget(cmdDeleteLink, 4, 2);
    steps->addWidget(label("5. System can", page), 5, 0);
    steps->addWidget(cmdVerify, 5, 1);
    steps->addWidget(label("help you", page), 5, 2);
    steps->setColumnStretch(2, 1);
    return steps;
}

// Save, back up and restore, in a row under the list.
QLayout* frmSetup::linkFileButtons() {
    auto* files = new QHBoxLayout;
    for (QPushButton* b : {cmdSaveNow, cmdBackup, cmdRestoreBackup, cmdRestoreDefault}) files->addWidget(b);
    files->addStretch(1);
    return files;
}

// Selecting a link fills the editors; an edit marks the link changed; the buttons ask the model.
void frmSetup::connectLinkLibrary() {
    // A new current row fills the editors; a row of -1, as when the list is cleared, changes
    // nothing.
    connect(listLinks, &QListWidget::currentRowChanged, this, [this] { linkSelected(); });
    // Every editor signal leads to editorsChanged, which ignores the dialog's own writes while
    // editing_ is set.
    connect(txtLinkName, &QLineEdit::textChanged, this, [this] { editorsChanged(); });
    connect(comboLinkGroup, &QComboBox::currentTextChanged, this, [this] { editorsChanged(); });
    connect(txtLinkURL, &QLineEdit::textChanged, this, [this] { editorsChanged(); });
    connect(chkImage, &QCheckBox::toggled, this, [this] { editorsChanged(); });
    connect(txtprefix, &QLineEdit::textChanged, this, [this] { editorsChanged(); });
    connect(txtsuffix, &QLineEdit::textChanged, this, [this] { editorsChanged(); });
    connect(cmdSaveNow, &QPushButton::clicked, this, [this] { model_.saveChangesNow(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { model_.backup(); });
    connect(cmdRestoreBackup, &QPushButton::clicked, this, [this] {
        // The lists are redrawn only when the model reports that the restore took place.
        if (model_.restoreFromBackup()) refillAfterRestore();
    });
    connect(cmdRestoreDefault, &QPushButton::clicked, this, [this] {
        if (model_.restoreDefaults()) refillAfterRestore();
    });
    // Each command gets the selected line number (or -1) and the current editor values. A returned
    // value is shown and redraws the list line; nullopt leaves everything as it is.
    connect(cmdCopyBrowser, &QPushButton::clicked, this,
            [this] { afterAction(model_.copyUrlFromBrowser(selectedLink(), editors())); });
    connect(cmdCopySystem, &QPushButton::clicked, this,
            [this] { afterAction(model_.copyUrlFromSystemLibrary(selectedLink(), editors())); });
    connect(cmdDeleteLink, &QPushButton::clicked, this,
            [this] { afterAction(model_.deleteLink(selectedLink(), editors())); });
    connect(cmdVerify, &QPushButton::clicked, this,
            [this] { afterAction(model_.defineAndVerify(selectedLink(), editors())); });
}

QWidget* frmSetup::buildMiscPage() {
    auto* page = new QWidget(this);
    txtMiscHome = new QLineEdit(page);
    txtMiscHome->setObjectName("txtMiscHome");
    auto* markets = new QGridLayout;
    for (int g = 0; g < 3; ++g) {
        auto* box = new QGroupBox(kMarketGroups[g], page);
        auto* rows = new QGridLayout(box);
        for (int e = 0; e < 3; ++e) {
            // For example, g=1 and e=0 give k=3, the NASDAQ box of Percent Gainer.
            const auto k = static_cast<std::size_t>(g * 3 + e);
            txtMarketURL[k] = new QLineEdit(box);
            txtMarketURL[k]->setObjectName(QString("txtMarketURL%1").arg(k));
            rows->addWidget(label(kExchanges[e], box), e, 0);
            rows->addWidget(txtMarketURL[k], e, 1);
            // Each single box change sends all nine boxes to the model through marketChanged.
            connect(txtMarketURL[k], &QLineEdit::textChanged, this, [this] { marketChanged(); });
        }
        markets->addWidget(box, g, 0);
    }
    cmdRestoreMarket = button("Restore Default Market Activity URLs", "cmdRestoreMarket", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label("Define Homepage URL (will go to this page when you click on toolbar HOME button)", page));
    layout->addWidget(txtMiscHome);
    layout->addSpacing(10);
    layout->addWidget(label("Define Market Activity Source (for Watchlist Tree)", page));
    layout->addLayout(markets);
    auto* restore = new QHBoxLayout;
    restore->addWidget(cmdRestoreMarket);
    restore->addStretch(1);
    layout->addLayout(restore);
    layout->addStretch(1);
    connect(txtMiscHome, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (loading_) return;
        // The model returns the text to show, which may differ from the typed text. Writing it
        // back fires textChanged again, so this handler runs once more with the shown text.
        const QString shown = q(model_.homePageChanged(s(text)));
        if (shown != text) txtMiscHome->setText(shown);
    });
    connect(cmdRestoreMarket, &QPushButton::clicked, this, [this] {
        const auto defaults = model_.restoreMarketDefaults();
        // loading_ is set while the defaults are written, so the nine setText calls do not each
        // call marketPagesChanged.
        loading_ = true;
        for (std::size_t k = 0; k < defaults.size(); ++k) txtMarketURL[k]->setText(q(defaults[k]));
        loading_ = false;
        txtMiscHome->setFocus();
    });
    return page;
}

// The result counts from 1, so bar index 0 is tab 1; selectSetupTab subtracts the one again.
int frmSetup::setupTab() const { return tabSetup->currentIndex() + 1; }
void frmSetup::selectSetupTab(int tab) { tabSetup->setCurrentIndex(tab - 1); }

int frmSetup::selectedLink() const {
    const QListWidgetItem* item = listLinks->currentItem();
    // The number comes from the line's text through listLineNumber, not from the row index.
    return item ? listLineNumber(s(item->text())) : -1;
}

void frmSetup::fillLists() {
    // editing_ keeps the cleared and refilled editors from reaching the model through
    // editorsChanged.
    editing_ = true;
    listLinks->clear();
    txtLinkName->clear();
    txtLinkURL->clear();
    txtprefix->clear();
    txtsuffix->clear();
    chkImage->setChecked(false);
    for (const std::string& line : model_.linkLines()) listLinks->addItem(q(line));
    comboLinkGroup->clear();
    for (const std::string& group : model_.groupChoices()) comboLinkGroup->addItem(q(group));
    // The edit text is blanked after filling, so the group box does not start out showing its
    // first item.
    comboLinkGroup->setEditText({});
    editing_ = false;
    // Refilling clears every combo's selection; callers that show a quick tab call
    // showQuickLinkPage afterwards to restore them.
    refillQuickLinkCombos();
    for (int t = 0; t < kSetupQuickTabs; ++t)
        tabSetup->setTabText(t, q(model_.tabCaptions()[static_cast<std::size_t>(t)]));
    // loading_ is saved and restored rather than cleared, because fillLists also runs during
    // construction, when loading_ must stay true.
    const bool wasLoading = loading_;
    loading_ = true;
    for (std::size_t k = 0; k < txtMarketURL.size(); ++k) txtMarketURL[k]->setText(q(model_.pages().market[k]));
    loading_ = wasLoading;
}

void frmSetup::refillQuickLinkCombos() {
    QStringList choices;
    for (const std::string& line : model_.quickLinkChoices()) choices << q(line);
    for (QComboBox* combo : comboOption) {
        // Every combo gets the same list of choices, so an item index means the same link in each
        // of them.
        combo->clear();
        combo->addItems(choices);
    }
}

void frmSetup::showQuickLinkPage(int tab) {
    // The caption shown in the editor goes through text::showAmpersands; the tab bar text
    // elsewhere is set without it.
    txtTabPageDesc->setText(q(text::showAmpersands(model_.tabCaptions()[static_cast<std::size_t>(tab)])));
    const auto rows = model_.showQuickLinkPage(tab);
    // The model's rows must not outnumber kQuickLinkButtons. rows[i].selected is an index into the
    // choices from refillQuickLinkCombos.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        lblOption[i]->setText(q(rows[i].label));
        comboOption[i]->setCurrentIndex(rows[i].selected);
    }
}

void frmSetup::tabChanged(int index) {
    // For example, with six quick tabs, as the 1-9 range of setupTab implies, index 6 shows the
    // library page, 7 the misc page, 8 the data page, and 0-5 the shared quick page.
    if (index == kSetupQuickTabs) {
        pages->setCurrentIndex(kLibraryPage);
    } else if (index == kSetupQuickTabs + 1) {
        pages->setCurrentIndex(kMiscPage);
    } else if (index == kSetupQuickTabs + 2) {
        pages->setCurrentIndex(kDataPage);
    } else if (index >= 0) {
        // The lists follow the library as it is now, also when the misc page came in between.
        refillQuickLinkCombos();
        pages->setCurrentIndex(kQuickPage);
        showQuickLinkPage(index);
    }
}

void frmSetup::showEditors(const LinkEditors& e) {
    // editing_ stops the six setters from each sending a half-written entry to applyEdit.
    editing_ = true;
    txtLinkName->setText(q(e.name));
    comboLinkGroup->setEditText(q(e.group));
    txtLinkURL->setText(q(e.url));
    chkImage->setChecked(e.image);
    txtprefix->setText(q(e.prefix));
    txtsuffix->setText(q(e.suffix));
    editing_ = false;
}

LinkEditors frmSetup::editors() const {
    // For the editable group box, currentText is its edit text, so a newly typed group is
    // included.
    return {s(txtLinkName->text()), s(comboLinkGroup->currentText()),
            s(txtLinkURL->text()),  chkImage->isChecked(),
            s(txtprefix->text()),   s(txtsuffix->text())};
}

void frmSetup::linkSelected() {
    const int number = selectedLink();
    // With no selection the editors keep whatever they showed before.
    if (number >= 0) showEditors(model_.selectLink(number));
}

void frmSetup::editorsChanged() {
    if (editing_) return;
    const int number = selectedLink();
    if (number < 0) return;
    // A non-empty problem string means the model refused the edit.
    const std::string problem = model_.applyEdit(number, editors());
    if (!problem.empty()) {
        // Refused: the editors show the entry as it is kept.
        showEditors(model_.selectLink(number));
        return;
    }
    // After an accepted edit, the list line is rewritten from the model's line at that number,
    // since the edit may change the line's text.
    listLinks->currentItem()->setText(q(model_.linkLines()[static_cast<std::size_t>(number)]));
}

void frmSetup::afterAction(const std::optional<LinkEditors>& e) {
    // nullopt means the command changed nothing, so neither the editors nor the list are touched.
    if (!e) return;
    showEditors(*e);
    const int number = selectedLink();
    if (number >= 0) listLinks->currentItem()->setText(q(model_.linkLines()[static_cast<std::size_t>(number)]));
}

void frmSetup::refillAfterRestore() {
    // The row is read before fillLists clears the list. It falls back to 0 when no row was
    // selected.
    const int row = listLinks->currentRow();
    fillLists();
    listLinks->setCurrentRow(row < 0 ? 0 : row);
    const int tab = tabSetup->currentIndex();
    // Only a quick tab needs redrawing, because fillLists has just cleared the combos' selections.
    if (tab >= 0 && tab < kSetupQuickTabs) showQuickLinkPage(tab);
}

void frmSetup::marketChanged() {
    if (loading_) return;
    // All nine boxes go to the model together, in group*3+exchange order.
    std::array<std::string, 9> boxes;
    for (std::size_t k = 0; k < boxes.size(); ++k) boxes[k] = s(txtMarketURL[k]->text());
    model_.marketPagesChanged(boxes);
}

void frmSetup::done(int result) {
    // Only an accepted close applies the data choice; a rejected close skips DataSetup. When apply
    // fails, selecting the Data tab runs tabChanged to show the data page, and returning without
    // QDialog::done keeps the dialog open.
    if (result == QDialog::Accepted && !data_.apply(dataPage->choice())) {
        tabSetup->setCurrentIndex(kSetupQuickTabs + 2);
        return;
    }
    QDialog::done(result);
}

bool frmSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtLinkURL && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and keypad Enter run the same Define & Verify as cmdVerify. Returning true keeps
        // the key from both the line edit and the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            afterAction(model_.defineAndVerify(selectedLink(), editors()));
            return true;  // swallowed
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace tavrix
