/*
 * Builds the non-modal Signal Chart tool dialog, with a top bar of command buttons and display
 * lists over four tabs for indicator slots, trend rules and buy and sell rules, and forwards every
 * user change to the ChartOptionEditor. State flows back into the widgets only through the show
 * methods, which block or avoid signals, so redisplaying never writes to the store. load() must
 * run before the dialog is first shown: it fills the widgets from the store under the editor's
 * loading flag, and it runs once. Commands that need the main window, the chart procedure or the
 * chart analyzer go through optional hooks, and those steps are skipped when a hook is empty.
 */
#include "strategy/ui/frm_chart_option.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "strategy/strategy_store.h"
#include "strategy/ui/chart_option_commands.h"

namespace tavrix {

namespace {

// Builds the QString from the view's pointer and length, so a view that is not NUL-terminated
// converts correctly.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::size_t at(int i) { return static_cast<std::size_t>(i); }

QLabel* label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QComboBox* listBox(const QString& name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // Each list widens to fit its longest entry.
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent, const QString& tip = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

// Items are added in order, so a list position equals the index in the source table that the
// editor stores.
template <typename List>
void fill(QComboBox* box, const List& items) {
    for (const auto& item : items) box->addItem(q(item));
}

// Selects a position without the list telling anyone.
void display(QComboBox* box, int position) {
    // Out-of-range positions, such as -1 or a stale position past the end, clear the selection
    // rather than leaving the old one.
    QSignalBlocker quiet(box);
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

void display(QLineEdit* edit, const std::string& text) {
    // No blocker is needed because the connected textEdited signal fires only for user typing.
    // Skipping equal text keeps the caret where it is.
    if (edit->text() != q(text)) edit->setText(q(text));
}

void display(QCheckBox* box, bool on) {
    QSignalBlocker quiet(box);
    box->setChecked(on);
}

// Only the buy and sell groups have six rules and trend check boxes.
bool isSignalGroup(RuleGroup g) { return g == RuleGroup::Buy || g == RuleGroup::Sell; }

}  // namespace

frmChartOption::frmChartOption(ChartOptionServices services, ChartOptionHooks hooks, QWidget* owner)
    : QDialog(owner), s_(std::move(services)), hooks_(std::move(hooks)), editor_(s_.strategy, s_.settings, s_.table) {
    setObjectName("frmChartOption");
    setWindowTitle("Signal Chart");
    // A fixed-size tool window: no minimise or maximise button, not in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    auto* root = new QVBoxLayout(this);
    // SetFixedSize keeps the dialog exactly as large as its contents.
    root->setSizeConstraint(QLayout::SetFixedSize);
    root->addWidget(buildTopBar());

    TabSignal = new QTabWidget(this);
    TabSignal->setObjectName("TabSignal");
    // Tab order matters: load() selects index 0, the indicator page.
    TabSignal->addTab(buildIndicatorPage(), "Define Indicator and Parameters");
    TabSignal->addTab(buildTrendPage(), "Define Trend Bar");
    TabSignal->addTab(buildSignalPage(RuleGroup::Buy), "Define Buy Signal");
    TabSignal->addTab(buildSignalPage(RuleGroup::Sell), "Define Sell Signal");
    root->addWidget(TabSignal);

    // Shows whatever the strategy holds at construction; load() later replaces it with the stored
    // strategy.
    showStrategy();
}

// ---------------------------------------------------------------- building

QWidget* frmChartOption::buildTopBar() {
    auto* bar = new QWidget(this);
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    cmdCustom = button("cmdCustom", "Re-Draw", bar, "Re-Draw chart using new indicator values");
    cmdSaveChart = button("cmdSaveChart", "Save Chart", bar, "Save Current SignalChart");
    cmdViewChart = button("cmdViewChart", "Edit Saved Chart", bar, "Use ChartAnalyzer to View/Edit Saved Charts");
    cmdLoadOpt = button("cmdLoadOpt", "Load Strategy", bar, "Load Strategy from File");
    cmdSaveOpt = button("cmdSaveOpt", "Save Strategy", bar, "Save Current Strategy into File");
    cmdHide = button("cmdHide", "Close", bar);
    for (QPushButton* b : {cmdCustom, cmdSaveChart, cmdViewChart, cmdLoadOpt, cmdSaveOpt, cmdHide})
        buttons->addWidget(b);
    buttons->addStretch();
    // The chart analyzer opens saved charts; without it there is nothing to open them in.
    cmdViewChart->setVisible(static_cast<bool>(hooks_.editSavedChart));
    rows->addLayout(buttons);

    auto* display = new QHBoxLayout;
    cboChartSize = listBox("cboChartSize", bar);
    fill(cboChartSize, kChartSizeTexts);
    cboPeriod = listBox("cboPeriod", bar);
    fill(cboPeriod, kBarsTexts);
    cboCandle = listBox("cboCandle", bar);
    fill(cboCandle, kChartTypeTexts);
    cboFreq = listBox("cboFreq", bar);
    fill(cboFreq, kFrequencyTexts);
    chkRealtime = new QCheckBox("Real-Time Chart", bar);
    chkRealtime->setObjectName("chkRealtime");
    chkRealtime->setStyleSheet("QCheckBox { color: blue; }");
    display->addWidget(label("Chart Size:", bar));
    display->addWidget(cboChartSize);
    display->addSpacing(8);
    display->addWidget(label("Bars:", bar));
    display->addWidget(cboPeriod);
    display->addSpacing(8);
    display->addWidget(label("Type:", bar));
    display->addWidget(cboCandle);
    display->addSpacing(8);
    display->addWidget(cboFreq);
    display->addWidget(chkRealtime);
    display->addStretch();
    rows->addLayout(display);

    // These connections come after the lists are filled, so the first item becoming current during
    // filling reaches no editor method.
    connect(cmdCustom, &QPushButton::clicked, this, [this] { redraw(); });
    connect(cmdSaveChart, &QPushButton::clicked, this, [this] { saveChart(); });
    connect(cmdViewChart, &QPushButton::clicked, this, [this] { editSavedChart(); });
    connect(cmdLoadOpt, &QPushButton::clicked, this, [this] { loadStrategyFromFile(); });
    connect(cmdSaveOpt, &QPushButton::clicked, this, [this] { saveStrategy(); });
    connect(cmdHide, &QPushButton::clicked, this, [this] { hide(); });
    // Each display list passes its new index to the editor, which writes it unless loading.
    connect(cboChartSize, &QComboBox::currentIndexChanged, this, [this](int i) { editor_.chooseChartSize(i); });
    connect(cboPeriod, &QComboBox::currentIndexChanged, this, [this](int i) { editor_.choosePeriod(i); });
    connect(cboCandle, &QComboBox::currentIndexChanged, this, [this](int i) { editor_.chooseCandle(i); });
    connect(cboFreq, &QComboBox::currentIndexChanged, this, [this](int i) { editor_.chooseFrequency(i); });
    // clicked fires on user clicks but not when setChecked is called, so display() never reaches
    // setRealTime. Focus then returns to Re-Draw.
    connect(chkRealtime, &QCheckBox::clicked, this, [this](bool on) {
        editor_.setRealTime(on);
        cmdCustom->setFocus();
    });
    return bar;
}

QWidget* frmChartOption::buildIndicatorPage() {
    auto* page = new QWidget;
    page->setObjectName("fraIndicator");
    auto* grid = new QGridLayout(page);
    grid->addWidget(boldLabel("Indicators", page), 0, 0, 1, 2);
    cmdIndReset = button("cmdIndReset", "Reset", page);
    grid->addWidget(cmdIndReset, 0, 2, 1, 3, Qt::AlignLeft);
    auto* sourceHeading = label("Calculate Indicator On", page);
    sourceHeading->setStyleSheet("QLabel { color: red; }");
    grid->addWidget(sourceHeading, 0, 5);

    // Each parameter box fits six digits plus 12 pixels of padding.
    const int paramWidth = fontMetrics().horizontalAdvance("000000") + 12;
    for (int k = 0; k < kSlotCount; ++k) {
        const int row = k + 1;
        grid->addWidget(boldLabel(QString::number(k + 1) + ".", page), row, 0);
        cboIndicator[at(k)] = listBox("cboIndicator" + QString::number(k), page);
        for (const CatalogueItem& item : indicatorCatalogue()) cboIndicator[at(k)]->addItem(q(item.text));
        // The catalogue is long; show it whole, groups and all.
        cboIndicator[at(k)]->setMaxVisibleItems(kCatalogueSize);
        grid->addWidget(cboIndicator[at(k)], row, 1);
        // Pointers to the three member arrays let one loop fill txt1..txt3. Each array holds eight
        // boxes, so kSlotCount must not exceed eight.
        std::array<std::array<QLineEdit*, 8>*, 3> boxes{&txt1, &txt2, &txt3};
        for (int p = 0; p < 3; ++p) {
            auto* edit = new QLineEdit(page);
            edit->setObjectName(QString("txt%1_%2").arg(p + 1).arg(k));
            edit->setFixedWidth(paramWidth);
            // The filter lets eventFilter select the box's text when it gets focus.
            edit->installEventFilter(this);
            (*boxes[at(p)])[at(k)] = edit;
            grid->addWidget(edit, row, 2 + p);
            // p is 0-based here, while the editor's parameter number is 1-based.
            connect(edit, &QLineEdit::textEdited, this,
                    [this, k, p](const QString& text) { editor_.setParameter(k, p + 1, text.toStdString()); });
        }
        cboOn[at(k)] = listBox("cboOn" + QString::number(k), page);
        // The source list is built for each slot from its 1-based number.
        fill(cboOn[at(k)], sourceList(k + 1));
        grid->addWidget(cboOn[at(k)], row, 5);

        // After a pick the slot is redisplayed, because the editor replaced its parameters and
        // source.
        connect(cboIndicator[at(k)], &QComboBox::currentIndexChanged, this, [this, k](int position) {
            editor_.pickIndicator(k, position);
            showSlot(k);
        });
        connect(cboOn[at(k)], &QComboBox::currentIndexChanged, this,
                [this, k](int position) { editor_.setSource(k, position); });
    }
    grid->setColumnStretch(6, 1);
    // The last column and the row below the slots take the spare space, which keeps the grid
    // packed at the top left.
    grid->setRowStretch(kSlotCount + 1, 1);

    // Reset writes through the editor, and all slots are then redisplayed without signals reaching
    // it.
    connect(cmdIndReset, &QPushButton::clicked, this, [this] {
        editor_.resetIndicators();
        for (int k = 0; k < kSlotCount; ++k) showSlot(k);
    });
    return page;
}

QWidget* frmChartOption::buildTrendPage() {
    auto* page = new QWidget;
    page->setObjectName("fraTrend");
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (RuleGroup g : {RuleGroup::Bull, RuleGroup::Bear}) {
        const bool bull = g == RuleGroup::Bull;
        // A 12-pixel spacer row separates the bear section from the bull rows above.
        if (!bull) grid->setRowMinimumHeight(row++, 12);
        auto* heading = new QHBoxLayout;
        heading->addWidget(boldLabel(bull ? "Show bull trend bar when following conditions all true"
                                          : "Show bear trend bar when following conditions all true",
                                     page));
        QPushButton* reset = button(bull ? "cmdResetBull" : "cmdResetBear", "Reset", page);
        (bull ? cmdResetBull : cmdResetBear) = reset;
        heading->addWidget(reset);
        heading->addStretch();
        grid->addLayout(heading, row++, 0, 1, 5);
        // Pointers to the four member arrays of the group let one loop build bull or bear rows.
        // List l of rule r is named base, l, "_", r, e.g. cboBull2_1.
        std::array<std::array<QComboBox*, 3>*, 4> lists =
            bull ? std::array<std::array<QComboBox*, 3>*, 4>{&cboBull0, &cboBull1, &cboBull2, &cboBull3}
                 : std::array<std::array<QComboBox*, 3>*, 4>{&cboBear0, &cboBear1, &cboBear2, &cboBear3};
        const QString base = bull ? "cboBull" : "cboBear";
        for (int r = 0; r < 3; ++r, ++row) {
            for (int l = 0; l < 4; ++l) {
                QComboBox* box = listBox(base + QString("%1_%2").arg(l).arg(r), page);
                (*lists[at(l)])[at(r)] = box;
                grid->addWidget(box, row, l + 1);
            }
            // Lists are filled before connectRuleRow, so filling never reaches the editor.
            fill((*lists[0])[at(r)], slotChoiceList());
            fill((*lists[1])[at(r)], trendLeftList());
            fill((*lists[2])[at(r)], comparisonList());
            fill((*lists[3])[at(r)], trendRightList());
            connectRuleRow(g, r);
        }
        // g is captured by value, so each Reset button resets only its own group.
        connect(reset, &QPushButton::clicked, this, [this, g] {
            if (g == RuleGroup::Bull) editor_.resetBullRules();
            else editor_.resetBearRules();
            showRules(g);
        });
    }
    grid->setColumnMinimumWidth(0, 12);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* frmChartOption::buildSignalPage(RuleGroup g) {
    // One builder serves both signal pages; buy selects the buy members, names and captions, and
    // sell selects the others.
    const bool buy = g == RuleGroup::Buy;
    auto* page = new QWidget;
    page->setObjectName(buy ? "fraBuy" : "fraSell");
    auto* grid = new QGridLayout(page);
    int row = 0;

    auto* top = new QHBoxLayout;
    QCheckBox* onChange = new QCheckBox(buy ? "when trend change to bull," : "when trend change to bear,", page);
    onChange->setObjectName(buy ? "chkBuyTC" : "chkSellTC");
    (buy ? chkBuyTC : chkSellTC) = onChange;
    QPushButton* copy =
        button(buy ? "cmdCopyFromSell" : "cmdCopyFromBuy", buy ? "Copy from Sell" : "Copy from Buy", page);
    (buy ? cmdCopyFromSell : cmdCopyFromBuy) = copy;
    QPushButton* resetOpen = button(buy ? "cmdResetBuy" : "cmdResetSell", "Reset", page);
    (buy ? cmdResetBuy : cmdResetSell) = resetOpen;
    top->addWidget(onChange);
    top->addWidget(label("or one of the following is true", page));
    top->addSpacing(12);
    top->addWidget(copy);
    top->addWidget(resetOpen);
    top->addStretch();
    grid->addLayout(top, row++, 0, 1, 6);
    grid->addWidget(label(buy ? "?? when in bull trend bar" : "?? when in bear trend bar", page), row++, 0, 1, 3);

    std::array<std::array<QComboBox*, 6>*, 4> lists =
        buy ? std::array<std::array<QComboBox*, 6>*, 4>{&cboBuy0, &cboBuy1, &cboBuy2, &cboBuy3}
            : std::array<std::array<QComboBox*, 6>*, 4>{&cboSell0, &cboSell1, &cboSell2, &cboSell3};
    const QString base = buy ? "cboBuy" : "cboSell";
    // addRow captures row by reference and advances it, so the rows added by the loop below and
    // the close rows after the heading stack in order.
    auto addRow = [&](int r) {
        for (int l = 0; l < 4; ++l) {
            QComboBox* box = listBox(base + QString("%1_%2").arg(l).arg(r), page);
            (*lists[at(l)])[at(r)] = box;
            grid->addWidget(box, row, l + 1);
        }
        fill((*lists[0])[at(r)], slotChoiceList());
        fill((*lists[1])[at(r)], signalLineList());
        fill((*lists[2])[at(r)], crossList());
        fill((*lists[3])[at(r)], signalOperandList());
        connectRuleRow(g, r);
        ++row;
    };
    // Rules 0..2 are open rules with an only-in-trend check box in column 0. Rules 3..5 are close
    // rules, added after the close heading without one.
    for (int r = 0; r < 3; ++r) {
        QCheckBox* inTrend = new QCheckBox(page);
        inTrend->setObjectName(QString(buy ? "chkinBullTrend%1" : "chkInBearTrend%1").arg(r));
        (buy ? chkinBullTrend : chkInBearTrend)[at(r)] = inTrend;
        grid->addWidget(inTrend, row, 0, Qt::AlignCenter);
        connect(inTrend, &QCheckBox::clicked, this, [this, g, r](bool on) { editor_.setOnlyInTrend(g, r, on); });
        addRow(r);
    }

    // An 8-pixel spacer separates the open rules from the close section.
    grid->setRowMinimumHeight(row++, 8);
    grid->addWidget(label(buy ? "always close long automatically when trend change to bear."
                              : "always cover short automatically when trend change to bull.",
                          page),
                    row++, 0, 1, 6);
    auto* closeHeading = new QHBoxLayout;
    closeHeading->addWidget(label(buy ? "also close long when one of the following is true"
                                      : "also cover short when one of the following is true",
                                  page));
    QPushButton* resetClose = button(buy ? "cmdResetCBuy" : "cmdResetCSell", "Reset", page);
    (buy ? cmdResetCBuy : cmdResetCSell) = resetClose;
    closeHeading->addWidget(resetClose);
    closeHeading->addStretch();
    grid->addLayout(closeHeading, row++, 0, 1, 6);
    for (int r = 3; r < 6; ++r) addRow(r);
    grid->setColumnStretch(5, 1);
    grid->setRowStretch(row, 1);

    // The trend-change box uses clicked, so display() setting it never reaches setOnTrendChange.
    connect(onChange, &QCheckBox::clicked, this, [this, g](bool on) { editor_.setOnTrendChange(g, on); });
    // The copy overwrites this page's group, so only this page is redisplayed; the source page is
    // unchanged.
    connect(copy, &QPushButton::clicked, this, [this, buy] {
        if (buy) editor_.copyFromSell();
        else editor_.copyFromBuy();
        showRules(buy ? RuleGroup::Buy : RuleGroup::Sell);
        cmdCustom->setFocus();
    });
    // Open and close resets are separate buttons, but each redisplays the whole group.
    connect(resetOpen, &QPushButton::clicked, this, [this, g, buy] {
        if (buy) editor_.resetBuyOpenRules();
        else editor_.resetSellOpenRules();
        showRules(g);
    });
    connect(resetClose, &QPushButton::clicked, this, [this, g, buy] {
        if (buy) editor_.resetBuyCloseRules();
        else editor_.resetSellCloseRules();
        showRules(g);
    });
    return page;
}

// r must lie within the group's range, 0..2 for trend groups and 0..5 for signal groups, because
// operator[] on the member arrays does no bounds check.
std::array<QComboBox*, 4> frmChartOption::ruleLists(RuleGroup g, int r) const {
    const std::size_t i = at(r);
    switch (g) {
        case RuleGroup::Bull:
            return {cboBull0[i], cboBull1[i], cboBull2[i], cboBull3[i]};
        case RuleGroup::Bear:
            return {cboBear0[i], cboBear1[i], cboBear2[i], cboBear3[i]};
        case RuleGroup::Buy:
            return {cboBuy0[i], cboBuy1[i], cboBuy2[i], cboBuy3[i]};
        case RuleGroup::Sell:
            return {cboSell0[i], cboSell1[i], cboSell2[i], cboSell3[i]};
    }
    return {};
}

void frmChartOption::connectRuleRow(RuleGroup g, int r) {
    const auto lists = ruleLists(g, r);
    // A change in list l of rule r reaches setRuleList with the same numbering that rulePositions
    // returns.
    for (int l = 0; l < 4; ++l)
        connect(lists[at(l)], &QComboBox::currentIndexChanged, this, [this, g, r, l](int position) {
            editor_.setRuleList(g, r, l, position);
            // Emptying the slot empties the row (and its trend check box).
            if (l == 0 && position == 0) showRules(g);
        });
}

// ---------------------------------------------------------------- showing the state

void frmChartOption::showSlot(int k) {
    // Every widget of the slot is set from the strategy, so this also serves after pickIndicator
    // and after resets.
    const IndicatorSlot& slot = editor_.strategy().indicatorSlots[at(k)];
    display(cboIndicator[at(k)], slot.indicator);
    display(txt1[at(k)], slot.param1);
    display(txt2[at(k)], slot.param2);
    display(txt3[at(k)], slot.param3);
    display(cboOn[at(k)], slot.source);
    // The source list is disabled for indicators whose code takes no selectable source.
    cboOn[at(k)]->setEnabled(sourceSelectable(slotCode(slot)));
}

void frmChartOption::showRules(RuleGroup g) {
    const Strategy& st = editor_.strategy();
    const int count = isSignalGroup(g) ? 6 : 3;
    for (int r = 0; r < count; ++r) {
        const auto positions = rulePositions(st, g, r);
        const auto lists = ruleLists(g, r);
        for (int l = 0; l < 4; ++l) display(lists[at(l)], positions[at(l)]);
    }
    // Trend groups have no check boxes, so only signal groups refresh them.
    if (g == RuleGroup::Buy) {
        display(chkBuyTC, st.buyOnTrendChange);
        for (int r = 0; r < 3; ++r) display(chkinBullTrend[at(r)], st.buyOnlyInBullTrend[at(r)]);
    } else if (g == RuleGroup::Sell) {
        display(chkSellTC, st.sellOnTrendChange);
        for (int r = 0; r < 3; ++r) display(chkInBearTrend[at(r)], st.sellOnlyInBearTrend[at(r)]);
    }
}

void frmChartOption::showStrategy() {
    for (int k = 0; k < kSlotCount; ++k) showSlot(k);
    for (RuleGroup g : {RuleGroup::Bull, RuleGroup::Bear, RuleGroup::Buy, RuleGroup::Sell}) showRules(g);
}

void frmChartOption::showDisplayChoices() {
    const DisplayChoices& d = editor_.choices();
    display(cboChartSize, d.chartSize);
    display(cboPeriod, d.period);
    display(cboCandle, d.candle);
    display(cboFreq, d.frequency);
    display(chkRealtime, d.realTime);
}

// ---------------------------------------------------------------- load and show

void frmChartOption::load() {
    // Runs once; later showDialog calls keep the widgets as the user left them.
    if (loaded_) return;
    // Loading is set before any widget is touched and cleared last, so editor calls during the
    // fill write nothing.
    editor_.setLoading(true);
    TabSignal->setCurrentIndex(0);
    editor_.loadDisplay(intradayOffered(s_.config.SRC, s_.config.SH3, s_.config.SRV));
    showDisplayChoices();
    // Only the SRV value is checked here, while the frequency override in loadDisplay needs all
    // three values.
    if (s_.config.SRV.empty()) {
        // No intraday service: charts are daily, and the real-time box takes the frequency list's place.
        cboFreq->hide();
        chkRealtime->setText("Display Real-Time Signal Chart");
    }
    editor_.loadStrategyFromStore();
    showStrategy();
    editor_.setLoading(false);
    loaded_ = true;
}

void frmChartOption::showDialog() {
    load();
    // The first showing sizes the dialog and centres it over the owner's window; later showings
    // keep wherever the user moved it.
    if (!placed_) {
        adjustSize();
        if (QWidget* owner = parentWidget()) {
            const QRect area = owner->window()->frameGeometry();
            // The centre of the owner window's frame minus half the dialog size: a 400x300 dialog
            // over a frame centred at (800,500) lands at (600,350).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        placed_ = true;
    }
    // Showing, raising and activating together also bring an already open dialog to the front.
    show();
    raise();
    activateWindow();
}

void frmChartOption::setFrequency(int position) {
    // Out-of-range positions are ignored. A valid one goes through the list's signal, so
    // chooseFrequency records it and, after loading, empties the table when it differs.
    if (position < 0 || position >= cboFreq->count()) return;
    cboFreq->setCurrentIndex(position);
}

bool frmChartOption::event(QEvent* e) {
    // Each activation puts the focus on Re-Draw.
    if (e->type() == QEvent::WindowActivate && cmdCustom) cmdCustom->setFocus();
    return QDialog::event(e);
}

bool frmChartOption::eventFilter(QObject* watched, QEvent* e) {
    // A parameter box that gets the focus selects its whole text (after the click that placed the caret).
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- commands

void frmChartOption::redraw() {
    // The snapshot taken before validation lets saveChangedSlots write only the slots that
    // validate changed; s_.strategy is the same object the editor edits.
    const Strategy before = editor_.strategy();
    const bool valid = validate(s_.strategy, s_.dialogs);
    // Parameters that validation trimmed or replaced by defaults are kept as shown.
    editor_.saveChangedSlots(before);
    for (int k = 0; k < kSlotCount; ++k) showSlot(k);
    // Invalid input stops here, after the corrected slots are saved and shown, and the dialog
    // stays open.
    if (!valid) return;

    hide();
    // Without the hook, the owner's top-level window is shown and raised instead.
    if (hooks_.showMainWindow) {
        hooks_.showMainWindow();
    } else if (QWidget* owner = parentWidget()) {
        owner->window()->show();
        owner->window()->raise();
    }
    // Pending events run before the symbol is read and again before the chart procedure, so the
    // hidden dialog and the shown main window are handled first.
    QCoreApplication::processEvents();
    // A missing symbol box hook counts as an empty box, so the loaded symbol or the tree selection
    // decides.
    const std::string symbol = redrawSymbol(hooks_.symbolBoxText ? hooks_.symbolBoxText() : std::string(),
                                            s_.table.loadedSymbol, s_.tree.selected());
    QCoreApplication::processEvents();
    if (hooks_.procSignalChart) hooks_.procSignalChart(symbol);
}

void frmChartOption::saveChart() {
    if (hooks_.clearAutoHide) hooks_.clearAutoHide();
    // The returned path is not used; saveChart itself reports success or failure to the user.
    tavrix::saveChart(s_.folder, s_.table.loadedSymbol, s_.dialogs);
}

void frmChartOption::editSavedChart() {
    if (!hooks_.editSavedChart) return;
    hide();
    // Only the file name is passed, built the same way saveChart names the file, without the
    // Signal folder path.
    hooks_.editSavedChart(savedChartName(s_.table.loadedSymbol) + ".bmp");
}

void frmChartOption::saveStrategy() {
    // clearAutoHide runs both before and after the modal file dialog and any message, when the
    // hook exists.
    if (hooks_.clearAutoHide) hooks_.clearAutoHide();
    if (auto path = s_.dialogs.saveFile("Save Strategy", kStrategyFilter, signalFolder(s_.folder)))
        saveStrategyAs(s_.settings, *path, s_.dialogs);
    if (hooks_.clearAutoHide) hooks_.clearAutoHide();
}

void frmChartOption::loadStrategyFromFile() {
    if (hooks_.clearAutoHide) hooks_.clearAutoHide();
    if (auto path = s_.dialogs.openFile("Load Strategy", kStrategyFilter, signalFolder(s_.folder))) {
        // A file that is refused changes nothing; the user is told why.
        const StrategyFileLoad load = loadStrategyFile(s_.settings, s_.strategy, *path);
        // showStrategy sets the widgets without signals reaching the editor, so showing the loaded
        // values triggers no writes.
        if (load.loaded()) showStrategy();
        else s_.dialogs.message(load.message(), MessageIcon::Warning, "Signal Chart");
    }
    if (hooks_.clearAutoHide) hooks_.clearAutoHide();
}

}  // namespace tavrix
