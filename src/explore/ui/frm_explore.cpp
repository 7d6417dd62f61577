/*
 * Builds and drives the Explore window. Its shared choices sit at the top, and the Optimise page
 * reads them through this window's public methods. A run loads each chosen symbol into a fresh
 * table, explores it with the chosen strategy and range, and appends the result to rows_ and to
 * the results table. Events are pumped between symbols so Stop stays usable. Each table row stores
 * its index into rows_, so saving follows the order the user sorted the table into.
 */
#include "explore/ui/frm_explore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <cmath>
#include <map>
#include <sstream>

#include "explore/ui/optimise_page.h"
#include "platform/files.h"
#include "platform/settings_store.h"
#include "quotes/chart_choices.h"
#include "strategy/strategy_store.h"
#include "watchlists/set_operations.h"
#include "watchlists/watch_files.h"

namespace tavrix {

namespace {

// Item 0 of cboStrategy: chosenStrategy maps it to the dialog's strategy and maps each later item
// to strategyFiles_.
constexpr const char* kDialogStrategy = "Signal Chart strategy";
// The last item of cboTarget; choosing it makes saveTop ask for a file name.
constexpr const char* kNewFileTarget = "New .wch file ...";

// A figure cell: shows the text, sorts by the number (cells without one first
// when ascending, last when descending).
class NumberItem final : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double value) : QTableWidgetItem(text), value_(value) {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // A cell of another kind falls back to text order. Between two NumberItems, NaN is less than
    // any number and not less than NaN. For example, NaN, 3 and 1 ascend as NaN, 1, 3.
    bool operator<(const QTableWidgetItem& other) const override {
        const auto* o = dynamic_cast<const NumberItem*>(&other);
        if (!o) return QTableWidgetItem::operator<(other);
        if (std::isnan(value_)) return !std::isnan(o->value_);
        if (std::isnan(o->value_)) return false;
        return value_ < o->value_;
    }

private:
    double value_;
};

// Settings held only while a strategy file is read.
class FileSettings final : public SettingsStore {
public:
    // Keys join the section and the key with a newline; a pair never set returns the default.
    std::string get(const std::string& section, const std::string& key,
                    const std::string& defaultValue) const override {
        auto it = values_.find(section + "\n" + key);
        return it == values_.end() ? defaultValue : it->second;
    }
    void set(const std::string& section, const std::string& key, const std::string& value) override {
        values_[section + "\n" + key] = value;
    }
    void remove(const std::string& section, const std::string& key) override { values_.erase(section + "\n" + key); }

private:
    std::map<std::string, std::string> values_;
};

QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// An invalid date gives nullopt rather than a day built from its fields.
std::optional<std::chrono::sys_days> dayOf(const QDate& date) {
    if (!date.isValid()) return std::nullopt;
    return std::chrono::sys_days{std::chrono::year{date.year()} / date.month() / date.day()};
}

}  // namespace

// refreshLists runs last because it fills cboTarget and calls optimise->showStrategy, so both must
// already exist.
frmExplore::frmExplore(ExploreServices services, QWidget* parent) : QWidget(parent), s_(std::move(services)) {
    setObjectName("frmExplore");
    setWindowTitle("Explore");
    setWindowFlag(Qt::Window);
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QWidget(this);
    buildChoices(choices);
    layout->addWidget(choices);
    tabs = new QTabWidget(this);
    tabs->addTab(buildExplorePage(), "Explore");
    optimise = new OptimisePage(*this, tabs);
    tabs->addTab(optimise, "Optimise");
    layout->addWidget(tabs, 1);
    resize(1000, 640);
    refreshLists();
}

frmExplore::~frmExplore() = default;

void frmExplore::buildChoices(QWidget* box) {
    auto* form = new QFormLayout(box);
    auto* listRow = new QHBoxLayout;
    cboList = new QComboBox(box);
    cboList->setObjectName("cboList");
    cboList->setMinimumContentsLength(24);
    cmdListFile = new QPushButton("File ...", box);
    listRow->addWidget(cboList, 1);
    listRow->addWidget(cmdListFile);
    form->addRow("Watchlist:", listRow);

    auto* strategyRow = new QHBoxLayout;
    cboStrategy = new QComboBox(box);
    cboStrategy->setObjectName("cboStrategy");
    cboStrategy->addItem(kDialogStrategy);
    cmdStrategyFile = new QPushButton("File ...", box);
    strategyRow->addWidget(cboStrategy, 1);
    strategyRow->addWidget(cmdStrategyFile);
    form->addRow("Strategy:", strategyRow);

    auto* periodRow = new QHBoxLayout;
    cboFreq = new QComboBox(box);
    for (std::string_view f : kFrequencyTexts) cboFreq->addItem(q(f));
    cboFreq->setCurrentIndex(kDailyFrequency);
    chkFrom = new QCheckBox("From", box);
    dtFrom = new QDateEdit(QDate::currentDate().addYears(-1), box);
    chkTo = new QCheckBox("To", box);
    dtTo = new QDateEdit(QDate::currentDate(), box);
    for (QDateEdit* d : {dtFrom, dtTo}) {
        d->setDisplayFormat("yyyy-MM-dd");
        d->setCalendarPopup(true);
    }
    periodRow->addWidget(cboFreq);
    periodRow->addSpacing(16);
    periodRow->addWidget(chkFrom);
    periodRow->addWidget(dtFrom);
    periodRow->addWidget(chkTo);
    periodRow->addWidget(dtTo);
    periodRow->addStretch(1);
    form->addRow("Frequency:", periodRow);

    connect(cmdListFile, &QPushButton::clicked, this, [this] { chooseListFile(); });
    connect(cmdStrategyFile, &QPushButton::clicked, this, [this] { chooseStrategyFile(); });
    connect(cboStrategy, &QComboBox::currentIndexChanged, this, [this] {
        // optimise is null until the constructor creates it after these choices.
        if (!optimise) return;
        if (auto s = chosenStrategy()) optimise->showStrategy(*s);
    });
}

QWidget* frmExplore::buildExplorePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* runRow = new QHBoxLayout;
    cmdRun = new QPushButton("Run", page);
    cmdStop = new QPushButton("Stop", page);
    cmdStop->setEnabled(false);
    progress = new QProgressBar(page);
    lblStatus = new QLabel(page);
    runRow->addWidget(cmdRun);
    runRow->addWidget(cmdStop);
    runRow->addWidget(progress, 1);
    layout->addLayout(runRow);
    layout->addWidget(lblStatus);

    tblResults = new QTableWidget(page);
    tblResults->setObjectName("tblResults");
    QStringList headings{"Symbol"};
    // Column 0 is the symbol, the metrics follow in metricTable order, then the signal, date and
    // note columns; showRow and the sort at the end of run rely on this layout.
    for (const auto& m : explore::metricTable()) headings << q(m.heading);
    headings << "Last Signal"
             << "Signal Date"
             << "Note";
    tblResults->setColumnCount(static_cast<int>(headings.size()));
    tblResults->setHorizontalHeaderLabels(headings);
    tblResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblResults->setSortingEnabled(true);
    tblResults->verticalHeader()->setVisible(false);
    layout->addWidget(tblResults, 1);

    auto* saveRow = new QHBoxLayout;
    cmdSaveCsv = new QPushButton("Save as CSV", page);
    spnTop = new QSpinBox(page);
    spnTop->setRange(1, 10000);
    spnTop->setValue(10);
    cboTarget = new QComboBox(page);
    cboTarget->setObjectName("cboTarget");
    cboTarget->setMinimumContentsLength(20);
    cmdSaveTop = new QPushButton("Save top N as watchlist", page);
    saveRow->addWidget(cmdSaveCsv);
    saveRow->addStretch(1);
    saveRow->addWidget(new QLabel("N:", page));
    saveRow->addWidget(spnTop);
    saveRow->addWidget(new QLabel("into", page));
    saveRow->addWidget(cboTarget);
    saveRow->addWidget(cmdSaveTop);
    layout->addLayout(saveRow);

    connect(cmdRun, &QPushButton::clicked, this, [this] { run(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop(); });
    connect(cmdSaveCsv, &QPushButton::clicked, this, [this] { saveCsv(); });
    connect(cmdSaveTop, &QPushButton::clicked, this, [this] { saveTop(); });
    // The chart opens with the strategy chosen at the time of the double-click, which may differ
    // from the one the run used.
    connect(tblResults, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem* item = tblResults->item(row, 0);
        if (!item) return;
        const auto strategy = chosenStrategy();
        if (strategy && s_.openChart) s_.openChart(item->text().toStdString(), *strategy);
    });
    return page;
}

void frmExplore::refreshLists() {
    const QString chosen = cboList->currentText();
    WatchOperations ops(s_.tree, s_.dialogs, s_.folder);
    ops.open();
    cboList->clear();
    for (const std::string& item : ops.lists.inputs) cboList->addItem(q(item));
    // The earlier watchlist stays chosen only if it still exists after the reload.
    if (const int at = cboList->findText(chosen); at >= 0) cboList->setCurrentIndex(at);
    cboTarget->clear();
    for (const std::string& item : ops.lists.targets) cboTarget->addItem(q(item));
    cboTarget->addItem(kNewFileTarget);
    // A strategy file that fails to load shows its message, and the Optimise page is left as it
    // was.
    if (auto s = chosenStrategy()) optimise->showStrategy(*s);
}

void frmExplore::chooseListFile() {
    auto path = s_.dialogs.openFile("Watchlist file", "Watchlist (*.wch)", s_.folder);
    if (!path || path->empty()) return;
    // Path items start with kFilePrefix, which chosenSymbols checks to read the file directly;
    // choosing the same file twice selects the existing item.
    const QString item = q(kFilePrefix) + q(*path);
    if (cboList->findText(item) < 0) cboList->addItem(item);
    cboList->setCurrentIndex(cboList->findText(item));
}

void frmExplore::chooseStrategyFile() {
    auto path = s_.dialogs.openFile("Strategy file", "Strategy (*.SIG)", files::programPath(s_.folder, "Signal"));
    if (!path || path->empty()) return;
    // strategyFiles_ grows in step with cboStrategy, so item k maps to strategyFiles_[k - 1];
    // choosing a file twice adds a second item.
    strategyFiles_.push_back(*path);
    cboStrategy->addItem(q(*path));
    cboStrategy->setCurrentIndex(cboStrategy->count() - 1);
}

std::vector<std::string> frmExplore::chosenSymbols() {
    const std::string item = cboList->currentText().toStdString();
    if (item.empty()) {
        s_.dialogs.message("Please select a watchlist", MessageIcon::Warning);
        return {};
    }
    std::string problem, text;
    // A file chosen by its path rather than by its name in the program folder.
    if (item.rfind(kFilePrefix, 0) == 0 && item.find('/') != std::string::npos) {
        // After the first 8 characters, the rest splits at its last slash into a folder (slash
        // kept) and a file name, whose last 4 characters are dropped when it is longer. For
        // example, /lists/tech.wch reads the name tech from /lists/.
        const std::string path = item.substr(8);
        const std::size_t slash = path.rfind('/');
        std::string name = path.substr(slash + 1);
        if (name.size() > 4) name.resize(name.size() - 4);
        text = readWatchFile(path.substr(0, slash + 1), name, &problem);
    } else {
        text = listOfSource(s_.tree, s_.folder, item, &problem);
    }
    std::vector<std::string> symbols;
    std::istringstream words(text);
    // Words split on whitespace, and any word starting with '@' is left out.
    for (std::string w; words >> w;)
        if (w.front() != '@') symbols.push_back(w);
    // The source's problem is shown when there is one, otherwise a generic note; either way the
    // caller gets an empty list and stops.
    if (symbols.empty())
        s_.dialogs.message(problem.empty() ? "The watchlist holds no symbols" : problem, MessageIcon::Warning);
    return symbols;
}

std::optional<Strategy> frmExplore::chosenStrategy() {
    const int at = cboStrategy->currentIndex();
    // Index 0, or -1 when the box is empty, means the dialog's strategy; without that service a
    // default Strategy is used.
    if (at <= 0) return s_.currentStrategy ? s_.currentStrategy() : Strategy{};
    const std::string& path = strategyFiles_[static_cast<std::size_t>(at - 1)];
    // The file is read anew on every call into throwaway settings, so later edits to it show on
    // the next run.
    FileSettings settings;
    Strategy strategy;
    const StrategyFileLoad load = loadStrategyFile(settings, strategy, path);
    if (!load.loaded()) {
        s_.dialogs.message(load.message(), MessageIcon::Warning);
        return std::nullopt;
    }
    return strategy;
}

int frmExplore::chosenFrequency() const { return cboFreq->currentIndex(); }

explore::DateRange frmExplore::chosenRange() const {
    explore::DateRange range;
    if (chkFrom->isChecked()) range.from = dayOf(dtFrom->date());
    if (chkTo->isChecked()) range.to = dayOf(dtTo->date());
    return range;
}

bool frmExplore::loadSymbol(QuoteTable& table, const std::string& symbol, std::string& failure) {
    // Without a loader, every symbol fails with this reason.
    if (!s_.load) {
        failure = "no data source";
        return false;
    }
    return s_.load(table, symbol, chosenFrequency(), failure);
}

void frmExplore::setRunning(bool on) {
    running_ = on;
    cmdRun->setEnabled(!on);
    cmdStop->setEnabled(on);
    // The Optimise page's Run stays disabled while either page is running.
    optimise->cmdRun->setEnabled(!on && !optimise->running());
}

void frmExplore::run() {
    // Neither page may start while the other runs; this also catches a second start during the
    // events pumped in the loop below.
    if (running_ || optimise->running()) return;
    const std::vector<std::string> symbols = chosenSymbols();
    if (symbols.empty()) return;
    auto strategy = chosenStrategy();
    if (!strategy) return;
    if (!validate(*strategy, s_.dialogs)) return;
    const explore::DateRange range = chosenRange();
    setRunning(true);
    stopRequested_ = false;
    rows_.clear();
    // Sorting is off while rows are added, because a sorting table could move a row while showRow
    // is still filling it by its index r.
    tblResults->setSortingEnabled(false);
    tblResults->setRowCount(0);
    progress->setRange(0, static_cast<int>(symbols.size()));
    progress->setValue(0);
    int failed = 0;
    for (const std::string& symbol : symbols) {
        if (stopRequested_) break;
        lblStatus->setText(q("Loading " + symbol + " ..."));
        QuoteTable table;
        std::string failure;
        explore::ExploreRow row;
        // A failed load leaves the row empty except for its symbol and the loader's failure; an
        // explored row may carry its own failure, which also counts as failed.
        if (loadSymbol(table, symbol, failure)) row = explore::exploreTable(table, *strategy, range);
        row.symbol = symbol;
        if (!failure.empty()) row.failure = failure;
        if (!row.failure.empty()) ++failed;
        rows_.push_back(std::move(row));
        showRow(rows_.back());
        progress->setValue(progress->value() + 1);
        // Lets the window repaint and take a Stop click; stopRequested_ is checked at the top of
        // the next pass.
        QCoreApplication::processEvents();
    }
    tblResults->setSortingEnabled(true);
    // A metric's column is 1 plus its id, which holds only while metricTable lists the metrics in
    // id order starting at 0.
    tblResults->sortItems(1 + static_cast<int>(explore::MetricId::NetGain), Qt::DescendingOrder);
    // Explored symbols are the rows minus the failures: for 12 rows with 2 failures, it reads "10
    // symbols explored, 2 without data".
    lblStatus->setText(q(std::to_string(rows_.size() - static_cast<std::size_t>(failed)) + " symbols explored, " +
                         std::to_string(failed) + " without data" + (stopRequested_ ? " (stopped)" : "")));
    setRunning(false);
}

void frmExplore::stop() {
    // Stop reaches both pages, so the Optimise page is told to stop even when only an Explore run
    // is going.
    stopRequested_ = true;
    optimise->stop();
}

void frmExplore::showRow(const explore::ExploreRow& row) {
    const int r = tblResults->rowCount();
    tblResults->insertRow(r);
    auto* symbol = new QTableWidgetItem(q(row.symbol));
    // The new row is rows_.back(), because run calls showRow right after the push; its index is
    // stored here for rowsInTableOrder.
    symbol->setData(Qt::UserRole, static_cast<int>(rows_.size() - 1));
    tblResults->setItem(r, 0, symbol);
    int column = 1;
    for (const auto& m : explore::metricTable()) {
        // A row with a failure shows no figures, whatever its metrics hold.
        const double v = row.failure.empty() ? explore::metricValue(row.metrics, m.id) : explore::kNoValue;
        tblResults->setItem(r, column++, new NumberItem(q(explore::metricText(v, m)), v));
    }
    tblResults->setItem(r, column++, new QTableWidgetItem(q(explore::signalName(row.metrics.lastSignal))));
    tblResults->setItem(r, column++, new QTableWidgetItem(q(row.metrics.lastSignalDate)));
    tblResults->setItem(r, column, new QTableWidgetItem(q(row.failure)));
}

// Walks the table top to bottom and maps each row back through its stored index, so a sort made by
// clicking a heading carries into the saved output. Rows without a symbol cell or with an index
// outside rows_ are skipped.
std::vector<explore::ExploreRow> frmExplore::rowsInTableOrder() const {
    std::vector<explore::ExploreRow> rows;
    for (int r = 0; r < tblResults->rowCount(); ++r)
        if (const QTableWidgetItem* item = tblResults->item(r, 0)) {
            const int at = item->data(Qt::UserRole).toInt();
            if (at >= 0 && at < static_cast<int>(rows_.size())) rows.push_back(rows_[static_cast<std::size_t>(at)]);
        }
    return rows;
}

void frmExplore::saveCsv() {
    if (rows_.empty()) {
        s_.dialogs.message("Run the exploration first", MessageIcon::Warning);
        return;
    }
    auto path = s_.dialogs.saveFile("Save as CSV", "CSV (*.csv)", s_.folder, "explore.csv");
    if (!path || path->empty()) return;
    const files::WriteResult written = files::writeTextLines(*path, explore::resultLines(rowsInTableOrder()));
    if (!written) s_.dialogs.message(written.message(), MessageIcon::Warning);
}

void frmExplore::saveTop() {
    std::string text;
    int taken = 0;
    // Takes the first N symbols without a failure, in table order, so failed rows do not count
    // toward N. For N = 3 and rows A, B (failed), C, D, E, it takes A, C and D.
    for (const explore::ExploreRow& row : rowsInTableOrder()) {
        if (taken >= spnTop->value()) break;
        if (!row.failure.empty()) continue;
        text += (text.empty() ? "" : " ") + row.symbol;
        ++taken;
    }
    if (text.empty()) {
        s_.dialogs.message("Run the exploration first", MessageIcon::Warning);
        return;
    }
    WatchOperations ops(s_.tree, s_.dialogs, s_.folder);
    ops.open();
    ops.output = text;
    const std::string target = cboTarget->currentText().toStdString();
    bool saved = false;
    if (target == kNewFileTarget) {
        const auto name = s_.dialogs.input("Name of the new watchlist file", "Save top N as watchlist");
        // Cancelling the name prompt stops without saving.
        if (!name) return;
        saved = ops.saveToNewFile(*name);
    } else {
        saved = ops.saveToWatchlist(target);
    }
    if (!saved) return;
    if (s_.treeChanged) s_.treeChanged();
    refreshLists();
}

void frmExplore::closeEvent(QCloseEvent* e) {
    // Closing stops runs on both pages; the Explore loop sees the request before its next symbol.
    stop();
    QWidget::closeEvent(e);
}

}  // namespace tavrix
