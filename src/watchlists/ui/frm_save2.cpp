/*
 * Builds the non-modal ReadWeb window and keeps its boxes in step with the ReadWeb model model_
 * through two copies: pull reads every box into the model, and push writes the link, symbol,
 * symbols and not-include boxes back. Each command (Get List, an option change, Save and
 * activation) runs pull, then the model call, then push, so the model always works on what is on
 * screen. When the window gains focus, activateSoon schedules activate after a short delay, and
 * activate feeds the model the clicked link and the page's link list from sources_. pushing_ is
 * set while push and prepare fill the boxes, and optionChanged does nothing while it is set.
 */
#include "watchlists/ui/frm_save2.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "watchlists/set_operations.h"

namespace tavrix {

namespace {

// The delay in milliseconds before activate runs after the window gains focus.
constexpr int kActivationDelayMs = 100;

QString q(const std::string& s) { return QString::fromStdString(s); }
// QString::toStdString encodes as UTF-8.
std::string s(const QString& q) { return q.toStdString(); }

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox* check(const QString& name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

}  // namespace

frmSave2::frmSave2(WatchTree& tree, Dialogs& dialogs, std::string folder, ReadWebSources sources, QWidget* owner)
    : QDialog(owner), model_(tree, dialogs, std::move(folder)), sources_(std::move(sources)) {
    setObjectName("frmSave2");
    setWindowTitle("ReadWeb - Get symbols from webpage and save to watchlist");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // Non-modal, so the user can keep right-clicking links in the main window while this stays
    // open.
    setModal(false);

    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel("Right Mouse Click any stock link in main browser window", this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    root->addWidget(heading);
    root->addWidget(new QLabel("Will fill the box 3 automatically with all symbols from clicked page", this));

    root->addWidget(new QLabel("1. The link you clicked is:", this));
    txturl = edit("txturl", this);
    txturl->setToolTip("Type in the link manually if this box is empty");
    root->addWidget(txturl);

    root->addWidget(new QLabel("2. The symbol in above link is:", this));
    txtSymbol = edit("txtSymbol", this);
    txtSymbol->setToolTip("Type in the symbol if this box is empty or contains wrong data.");
    root->addWidget(txtSymbol);

    auto* step3 = new QHBoxLayout;
    cmdGetList = button("cmdGetList", "Get List", this);
    cmdGetList->setToolTip("You can simply type in symbols separated by space, e.g. IBM MSFT AOL YHOO");
    step3->addWidget(new QLabel("3. Click ", this));
    step3->addWidget(cmdGetList);
    step3->addWidget(new QLabel("to fill the following box with symbols from the webpage.", this));
    step3->addStretch();
    root->addLayout(step3);

    txtAllSymbol = new QPlainTextEdit(this);
    txtAllSymbol->setObjectName("txtAllSymbol");
    txtAllSymbol->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAllSymbol->setMinimumHeight(fontMetrics().lineSpacing() * 6 + 12);
    root->addWidget(txtAllSymbol);

    auto* options = new QGridLayout;
    chknotinclude = check("chknotinclude", "Donot Include symbols that start with one of these characters:", this);
    chknotinclude->setChecked(true);
    txtnotinclude = edit("txtnotinclude", this);
    // The same defaults as ExtractOptions: ".$" here and ".L" for the trailing text.
    txtnotinclude->setText(".$");
    txtnotinclude->setMaximumWidth(80);
    chkstriptailing = check("chkstriptailing",
                            "Strip trailing \".xxx\" from extracted symbol, e.g. strip \".TO\" from \"NT.TO\", so you "
                            "get \"NT\"",
                            this);
    chkaddtrailing =
        check("chkaddtrailing",
              "Add trailing \".xxx\" to extracted symbol, e.g. add \".L\" to \"VOD\", so you get \"VOD.L\"", this);
    txtAddTrailing = edit("txtAddTrailing", this);
    txtAddTrailing->setText(".L");
    txtAddTrailing->setMaximumWidth(80);
    options->addWidget(chknotinclude, 0, 0);
    options->addWidget(txtnotinclude, 0, 1);
    options->addWidget(chkstriptailing, 1, 0, 1, 2);
    options->addWidget(chkaddtrailing, 2, 0);
    options->addWidget(txtAddTrailing, 2, 1);
    root->addLayout(options);

    root->addWidget(new QLabel("4. Select a WatchList or Filename you want to save to", this));
    WatchListCombo = new QComboBox(this);
    WatchListCombo->setObjectName("WatchListCombo");
    // A list is chosen, not typed: a typed name that matched nothing could only be refused.
    WatchListCombo->setEditable(false);
    WatchListCombo->setMinimumWidth(260);
    root->addWidget(WatchListCombo);
    chkDelete = check("chkDelete", "Delete symbols in this WatchList before add new ones", this);
    root->addWidget(chkDelete);

    auto* bottom = new QHBoxLayout;
    OKButton = button("OKButton", "Save", this);
    CancelButton = button("CancelButton", "Close", this);
    bottom->addStretch();
    bottom->addWidget(OKButton);
    bottom->addWidget(CancelButton);
    root->addLayout(bottom);

    connect(cmdGetList, &QPushButton::clicked, this, [this] { getList(); });
    // clicked is emitted only for user clicks, not for setChecked.
    for (QCheckBox* box : {chknotinclude, chkstriptailing, chkaddtrailing})
        connect(box, &QCheckBox::clicked, this, [this] { optionChanged(); });
    // textEdited is emitted only for typing, not for setText in push, so refilling the boxes does
    // not run optionChanged.
    for (QLineEdit* box : {txtnotinclude, txtAddTrailing})
        connect(box, &QLineEdit::textEdited, this, [this] { optionChanged(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { save(); });
    // Goes to the overriding reject, which closes the model before hiding the window.
    connect(CancelButton, &QPushButton::clicked, this, &frmSave2::reject);
    // Replaces the typed defaults of the link, symbol, symbols and not-include boxes with the
    // model's initial values.
    push();
}

void frmSave2::prepare(TreeItem* target) {
    // The model is opened for the target first, because the list below is read from
    // model_.watchlists.
    model_.open(target);
    pushing_ = true;
    WatchListCombo->clear();
    // Shown as a person reads them ("tech20 (file)"); the item keeps its raw name.
    for (const std::string& item : model_.watchlists) WatchListCombo->addItem(q(sourceDisplayName(item)), q(item));
    // findData gives -1 when the model's watchlist is not in the list, leaving nothing selected;
    // pull then passes an empty name.
    WatchListCombo->setCurrentIndex(WatchListCombo->findData(q(model_.watchlist)));
    chkDelete->setChecked(model_.deleteFirst);
    pushing_ = false;
}

void frmSave2::activate() {
    // Cleared first, so a timer already queued by activateSoon does nothing once activate has run
    // directly.
    activationPending_ = false;
    pull();
    // When a source is not set, the model gets an empty link and an empty link list.
    model_.activate(sources_.clickedLink ? sources_.clickedLink() : DomLink{},
                    sources_.pageLinks ? sources_.pageLinks() : std::vector<std::string>{});
    push();
}

void frmSave2::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Reading the page lets events run: the activation runs once the event is done.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) activateSoon();
}

void frmSave2::activateSoon() {
    // Repeated activations while one is waiting add no second timer.
    if (activationPending_) return;
    activationPending_ = true;
    // Not at once, and not on the next pass of events either: the right-click
    // handler lets pending events run once before it answers the page, and the
    // page cannot be read until it has its answer.
    QTimer::singleShot(kActivationDelayMs, this, [this] {
        if (activationPending_) activate();
    });
}

void frmSave2::pull() {
    model_.link = s(txturl->text());
    model_.symbol = s(txtSymbol->text());
    model_.symbols = s(txtAllSymbol->toPlainText());
    model_.options.notInclude = chknotinclude->isChecked();
    model_.options.notIncludeSet = s(txtnotinclude->text());
    model_.options.stripTrailing = chkstriptailing->isChecked();
    model_.options.addTrailing = chkaddtrailing->isChecked();
    model_.options.addTrailingText = s(txtAddTrailing->text());
    // The raw list name from the item data, or empty when nothing is selected.
    model_.watchlist = WatchListCombo->currentIndex() < 0 ? std::string() : s(WatchListCombo->currentData().toString());
    model_.deleteFirst = chkDelete->isChecked();
}

void frmSave2::push() {
    // Only these four boxes are rewritten; the check boxes, the trailing text, the watchlist
    // choice and the delete box keep what the user set.
    pushing_ = true;
    txturl->setText(q(model_.link));
    txtSymbol->setText(q(model_.symbol));
    txtAllSymbol->setPlainText(q(model_.symbols));
    txtnotinclude->setText(q(model_.options.notIncludeSet));
    pushing_ = false;
}

void frmSave2::getList() {
    pull();
    model_.getList();
    push();
}

void frmSave2::optionChanged() {
    // Ignores option changes raised while the boxes are being filled from the model.
    if (pushing_) return;
    pull();
    model_.optionChanged();
    push();
}

void frmSave2::save() {
    pull();
    const bool saved = model_.save();
    push();
    // The tree is told only when the model reports a save and a treeChanged callback was supplied.
    if (saved && sources_.treeChanged) sources_.treeChanged();
}

void frmSave2::reject() {
    model_.close();
    QDialog::reject();
}

void frmSave2::closeEvent(QCloseEvent* event) {
    // A close from the title bar comes here instead of through reject, so the model is closed here
    // as well.
    model_.close();
    QDialog::closeEvent(event);
}

}  // namespace tavrix
