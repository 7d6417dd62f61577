/*
 * Builds the modal watchlist-operations dialog and passes each user action to the WatchOperations
 * object ops_, then redraws the output box from ops_.output. Picking an entry in either input box
 * loads that list through ops_.chooseInput and shows a warning beside the box when the loaded
 * symbols are only whitespace. The radio buttons change the operation. Edits typed into the output
 * box are copied back into ops_.output, except while showOutput is filling the box, which showing_
 * marks. The save buttons pass the chosen target or the typed file name to ops_, and the lists are
 * filled once, at the end of the constructor, after every widget exists.
 */
#include "watchlists/ui/frm_mng_watch.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrix {

namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

const QString kNoSymbols = QStringLiteral("no symbols: refresh this list first");

// The 20 visible rows set here are only a starting value; fillLists raises them to match the
// number of lists.
QComboBox* listBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumWidth(240);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    c->setMaxVisibleItems(20);
    return c;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, a focused button in the dialog does not become the default, so Enter
    // does not press a save button.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmMngWatch::frmMngWatch(WatchTree& tree, Dialogs& dialogs, std::string folder, QWidget* owner)
    : QDialog(owner), ops_(tree, dialogs, std::move(folder)) {
    setObjectName("frmMngWatch");
    setWindowTitle("WatchList and File operations ( and, or, not )");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* root = new QVBoxLayout(this);
    // The dialog takes the size of its layout and cannot be resized by the user.
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto* heading = new QLabel("Watchlist and File Operations", this);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    heading->setFont(big);
    root->addWidget(heading, 0, Qt::AlignHCenter);

    auto* inputs = new QGridLayout;
    Combo1 = listBox("Combo1", this);
    Combo2 = listBox("Combo2", this);
    inputs->addWidget(new QLabel("Input #1", this), 0, 0);
    inputs->addWidget(Combo1, 0, 1);
    inputs->addWidget(new QLabel("Input #2", this), 1, 0);
    inputs->addWidget(Combo2, 1, 1);
    lblEmpty1 = new QLabel(kNoSymbols, this);
    lblEmpty2 = new QLabel(kNoSymbols, this);
    // Both warnings start hidden; only chooseInput shows one, for the input whose list holds
    // nothing but blanks.
    for (QLabel* label : {lblEmpty1, lblEmpty2}) {
        label->setStyleSheet("color: #a00000;");
        label->hide();
    }
    inputs->addWidget(lblEmpty1, 0, 2);
    inputs->addWidget(lblEmpty2, 1, 2);
    inputs->setColumnStretch(3, 1);
    root->addLayout(inputs);

    auto* options = new QGridLayout;
    optAnd = new QRadioButton("AND", this);
    optOr = new QRadioButton("OR", this);
    optNot = new QRadioButton("NOT", this);
    optAnd->setObjectName("optAnd");
    optOr->setObjectName("optOr");
    optNot->setObjectName("optNot");
    optAnd->setChecked(true);
    options->addWidget(optAnd, 0, 0);
    options->addWidget(new QLabel("=> Find common stocks in #1 and #2", this), 0, 1);
    options->addWidget(optOr, 1, 0);
    options->addWidget(new QLabel("=> Merge watchlist #1 and #2", this), 1, 1);
    options->addWidget(optNot, 2, 0);
    options->addWidget(new QLabel("=> Find difference between #1 and #2", this), 2, 1);
    options->setColumnMinimumWidth(0, 70);
    options->setColumnStretch(2, 1);
    root->addLayout(options);

    root->addWidget(new QLabel("Output symbols", this));
    txtOutputSymbols = new QPlainTextEdit(this);
    txtOutputSymbols->setObjectName("txtOutputSymbols");
    txtOutputSymbols->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Six text lines plus 12 pixels for the frame and margins.
    txtOutputSymbols->setFixedHeight(fontMetrics().lineSpacing() * 6 + 12);
    root->addWidget(txtOutputSymbols);

    auto* saving = new QGridLayout;
    Combo3 = listBox("Combo3", this);
    cmdSaveWatchList = button("cmdSaveWatchList", "Save Output Symbols to WatchList", this);
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName("txtFileName");
    cmdSaveFile = button("cmdSaveFile", "Save Output Symbols to New File", this);
    saving->addWidget(Combo3, 0, 0);
    saving->addWidget(cmdSaveWatchList, 0, 1);
    saving->addWidget(txtFileName, 1, 0);
    saving->addWidget(cmdSaveFile, 1, 1);
    root->addLayout(saving);

    auto* bottom = new QHBoxLayout;
    cmdClose = button("cmdClose", "Close", this);
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    root->addLayout(bottom);

    // Keeps the output box at least as wide as the save row below it: Combo3's 240-pixel minimum
    // plus the preferred width of the new-file button.
    txtOutputSymbols->setMinimumWidth(Combo3->minimumWidth() + cmdSaveFile->sizeHint().width());

    // activated is emitted only for a choice the user makes, so fillLists' setCurrentIndex(-1)
    // does not load any input.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { chooseInput(1, Combo1, i); });
    connect(Combo2, &QComboBox::activated, this, [this](int i) { chooseInput(2, Combo2, i); });
    connect(optAnd, &QRadioButton::clicked, this, [this] { setOperation(SetOperation::And); });
    connect(optOr, &QRadioButton::clicked, this, [this] { setOperation(SetOperation::Or); });
    connect(optNot, &QRadioButton::clicked, this, [this] { setOperation(SetOperation::Not); });
    // textChanged is also emitted by setPlainText, so showing_ keeps showOutput's own refill from
    // being written back as an edit.
    connect(txtOutputSymbols, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_) ops_.output = txtOutputSymbols->toPlainText().toStdString();
    });
    connect(cmdSaveWatchList, &QPushButton::clicked, this, [this] { saveToWatchlist(); });
    connect(cmdSaveFile, &QPushButton::clicked, this, [this] { saveToNewFile(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    fillLists();
}

void frmMngWatch::fillLists() {
    // open must run first, because it fills ops_.lists and ops_.output, which are read below.
    ops_.open();
    showOutput();
    txtFileName->clear();
    // Both input boxes get the same names in the same order.
    for (const std::string& item : ops_.lists.inputs) {
        Combo1->addItem(q(item));
        Combo2->addItem(q(item));
    }
    for (const std::string& item : ops_.lists.targets) Combo3->addItem(q(item));
    // Every list in view at once (within reason): files, the user's lists,
    // the index lists and the scan lists, so none hides below the others.
    for (QComboBox* box : {Combo1, Combo2, Combo3}) {
        // An index of -1 leaves no list chosen, so nothing is loaded or combined until the user
        // picks one.
        box->setCurrentIndex(-1);
        // The visible row count follows the number of items but stays between 20 and 60: 5 items
        // show 20 rows, 45 show 45, and 80 show 60 with a scroll bar.
        box->setMaxVisibleItems(std::clamp(box->count(), 20, 60));
    }
    lblEmpty1->hide();
    lblEmpty2->hide();
}

void frmMngWatch::chooseInput(int which, QComboBox* box, int index) {
    // A negative index means no item and is ignored.
    if (index < 0) return;
    ops_.chooseInput(which, box->itemText(index).toStdString());
    const std::string& symbols = which == 1 ? ops_.input1 : ops_.input2;
    (which == 1 ? lblEmpty1 : lblEmpty2)->setVisible(symbols.find_first_not_of(" \t\r\n") == std::string::npos);
    showOutput();
}

void frmMngWatch::setOperation(SetOperation operation) {
    ops_.setOperation(operation);
    showOutput();
}

void frmMngWatch::showOutput() {
    showing_ = true;
    txtOutputSymbols->setPlainText(q(ops_.output));
    showing_ = false;
}

void frmMngWatch::saveToWatchlist() {
    // With no target chosen an empty name is passed on.
    const std::string target = Combo3->currentIndex() < 0 ? std::string() : Combo3->currentText().toStdString();
    ops_.saveToWatchlist(target);
    showOutput();  // saving into a tree list puts the box's lines on one line
}

// The file name is passed exactly as typed, and the output box is not redrawn afterwards.
void frmMngWatch::saveToNewFile() { ops_.saveToNewFile(txtFileName->text().toStdString()); }

}  // namespace tavrix
