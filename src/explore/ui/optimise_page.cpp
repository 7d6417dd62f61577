/*
 * Builds the Optimise page and runs a parameter sweep over the chosen symbols. showStrategy fills
 * each row's slot list, and run turns the rows into texts, parses them into axes and builds a
 * ParamGrid. It then loads symbols one by one on the GUI thread and hands each table to an async
 * worker calling explore::optimizeTable. Futures are polled while events are pumped, so Stop can
 * set the atomic stop_ every worker receives. summarize fills report_ and showReport draws it;
 * grid_ and report_ stay for the accessors.
 */
#include "explore/ui/optimise_page.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "explore/ui/frm_explore.h"

namespace tavrix {

namespace {

// Converts by explicit length, so the view needs no terminating NUL.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

OptimisePage::OptimisePage(frmExplore& window, QWidget* parent) : QWidget(parent), window_(window) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int column = 0;
    for (const char* heading : {"Vary slot", "Parameter", "From", "To", "Step"})
        grid->addWidget(new QLabel(heading, this), 0, column++);
    for (std::size_t r = 0; r < vary.size(); ++r) {
        VaryRow& row = vary[r];
        row.slot = new QComboBox(this);
        row.param = new QComboBox(this);
        row.param->addItems({"p1", "p2", "p3"});
        row.from = new QSpinBox(this);
        row.to = new QSpinBox(this);
        row.step = new QSpinBox(this);
        // From, To and Step share the range 1 to 529, so a step of zero cannot be entered; the
        // defaults give 5..50:5.
        for (QSpinBox* s : {row.from, row.to, row.step}) s->setRange(1, 529);
        row.from->setValue(5);
        row.to->setValue(50);
        row.step->setValue(5);
        const int line = static_cast<int>(r) + 1;
        grid->addWidget(row.slot, line, 0);
        grid->addWidget(row.param, line, 1);
        grid->addWidget(row.from, line, 2);
        grid->addWidget(row.to, line, 3);
        grid->addWidget(row.step, line, 4);
    }
    layout->addLayout(grid);

    auto* choices = new QHBoxLayout;
    cboObjective = new QComboBox(this);
    // Each item's data holds the metric key, which run looks up with findMetric rather than using
    // the index.
    for (const auto& m : explore::metricTable()) cboObjective->addItem(q(m.heading), q(m.key));
    // The index is the enum value, which relies on metricTable listing its rows in MetricId order.
    cboObjective->setCurrentIndex(static_cast<int>(explore::MetricId::NetGain));
    spnOos = new QSpinBox(this);
    spnOos->setRange(1, 90);
    spnOos->setValue(30);
    spnOos->setSuffix(" %");
    spnWalk = new QSpinBox(this);
    spnWalk->setRange(0, 50);
    spnWalk->setSpecialValueText("off");
    choices->addWidget(new QLabel("Objective:", this));
    choices->addWidget(cboObjective);
    choices->addWidget(new QLabel("Out of sample:", this));
    choices->addWidget(spnOos);
    choices->addWidget(new QLabel("Walk-forward windows:", this));
    choices->addWidget(spnWalk);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto* runRow = new QHBoxLayout;
    cmdRun = new QPushButton("Run", this);
    cmdStop = new QPushButton("Stop", this);
    cmdStop->setEnabled(false);
    progress = new QProgressBar(this);
    runRow->addWidget(cmdRun);
    runRow->addWidget(cmdStop);
    runRow->addWidget(progress, 1);
    layout->addLayout(runRow);
    lblSummary = new QLabel(this);
    layout->addWidget(lblSummary);
    tblSets = new QTableWidget(this);
    tblSets->setObjectName("tblSets");
    tblSets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblSets->verticalHeader()->setVisible(false);
    layout->addWidget(tblSets, 1);

    connect(cmdRun, &QPushButton::clicked, this, [this] { run(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { stop(); });
}

// Rebuilds each row's slot list, keeping the row's choice by its shown text. Entry 0 is empty and
// means no slot; each slot with a non-empty code gets an entry whose data is its index, e.g. "Ind2
// (SMA)" with data 2. If the old text is gone, the row falls back to the empty entry.
void OptimisePage::showStrategy(const Strategy& strategy) {
    for (VaryRow& row : vary) {
        const QString chosen = row.slot->currentText();
        row.slot->clear();
        row.slot->addItem("");
        for (int k = 0; k < kSlotCount; ++k) {
            const std::string code = slotCode(strategy.indicatorSlots[static_cast<std::size_t>(k)]);
            if (!code.empty()) row.slot->addItem(q("Ind" + std::to_string(k) + " (" + code + ")"), k);
        }
        if (const int at = row.slot->findText(chosen); at >= 0) row.slot->setCurrentIndex(at);
    }
}

// Rows on the empty entry are skipped. Slot 2, p1, 5, 50, 5 gives "Ind2.p1=5..50:5"; the number
// comes from the item data, not the shown text.
std::vector<std::string> OptimisePage::varyTexts() const {
    std::vector<std::string> texts;
    for (const VaryRow& row : vary) {
        if (row.slot->currentIndex() <= 0) continue;
        texts.push_back("Ind" + std::to_string(row.slot->currentData().toInt()) + "." +
                        row.param->currentText().toStdString() + "=" + std::to_string(row.from->value()) + ".." +
                        std::to_string(row.to->value()) + ":" + std::to_string(row.step->value()));
    }
    return texts;
}

// Every check before the state changes returns without touching the page, so a refused run leaves
// the previous table in place. The guard also blocks re-entry through the events pumped during
// this run.
void OptimisePage::run() {
    if (running_ || window_.running()) return;
    Dialogs& dialogs = window_.services().dialogs;
    auto strategy = window_.chosenStrategy();
    if (!strategy) return;
    if (!validate(*strategy, dialogs)) return;
    std::vector<explore::ParamAxis> axes;
    std::string error;
    for (const std::string& text : varyTexts()) {
        auto axis = explore::parseVary(text, *strategy, error);
        if (!axis) {
            dialogs.message(error, MessageIcon::Warning);
            return;
        }
        // Compared by slot and parameter only, so two rows with different ranges for one parameter
        // are still refused.
        for (const auto& other : axes)
            if (other.slot == axis->slot && other.param == axis->param) {
                dialogs.message(text + ": varied twice", MessageIcon::Warning);
                return;
            }
        axes.push_back(std::move(*axis));
    }
    if (axes.empty()) {
        dialogs.message("Please choose a parameter to vary", MessageIcon::Warning);
        return;
    }
    explore::ParamGrid grid(std::move(axes));
    if (grid.size() > explore::kMaxParameterSets) {
        dialogs.message("Too many parameter sets; use larger steps", MessageIcon::Warning);
        return;
    }
    const std::vector<std::string> symbols = window_.chosenSymbols();
    if (symbols.empty()) return;
    explore::OptimizeSettings settings;
    settings.oosPercent = spnOos->value();
    settings.walkForward = spnWalk->value();
    settings.range = window_.chosenRange();
    const explore::MetricInfo& objective = *explore::findMetric(cboObjective->currentData().toString().toStdString());

    // running_ blocks re-entry from here on, and stop_ is cleared so a Stop from an earlier run
    // does not end this one.
    running_ = true;
    stop_.store(false);
    cmdRun->setEnabled(false);
    cmdStop->setEnabled(true);
    window_.cmdRun->setEnabled(false);
    // Kept so showReport and grid() describe the sweep behind report_.
    grid_ = grid;
    // Each finished worker and each failed load adds one, so the bar reaches its end even when
    // loads fail.
    progress->setRange(0, static_cast<int>(symbols.size()));
    progress->setValue(0);
    tblSets->setRowCount(0);

    // Symbols are loaded here, one after another; each loaded one runs all sets
    // on a worker, as many at once as there are cores.
    const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
    // Indexed by symbol position, so results follow the symbol list whatever order workers finish
    // in; symbols never reached after a Stop keep default entries.
    std::vector<explore::SymbolGrid> results(symbols.size());
    std::vector<std::pair<std::size_t, std::future<explore::SymbolGrid>>> running;
    // Polls futures without blocking. With all false it returns once fewer than workers remain,
    // freeing a slot; with all true only when none remain. Between polls it handles events for up
    // to 20 ms and sleeps 2 ms, keeping Stop live.
    auto collect = [&](bool all) {
        for (;;) {
            for (auto it = running.begin(); it != running.end();) {
                if (it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                    results[it->first] = it->second.get();
                    progress->setValue(progress->value() + 1);
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
            if (running.empty() || (!all && running.size() < workers)) return;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
    };
    for (std::size_t i = 0; i < symbols.size() && !stop_.load(); ++i) {
        auto table = std::make_shared<QuoteTable>();
        std::string failure;
        // A failed load is recorded with its failure text and counted in progress without starting
        // a worker.
        if (!window_.loadSymbol(*table, symbols[i], failure)) {
            results[i].symbol = symbols[i];
            results[i].failure = failure;
            progress->setValue(progress->value() + 1);
            continue;
        }
        // Waiting for a free slot first keeps at most workers futures alive: with 8 cores the
        // ninth symbol waits until one of the first eight is done.
        collect(false);
        // The shared pointer keeps the table alive for the worker; strategy, grid and settings are
        // copied. Reading stop_ through this holds up because collect(true) waits for every future
        // before run returns.
        running.emplace_back(i, std::async(std::launch::async, [this, table, base = *strategy, grid, settings] {
                                 return explore::optimizeTable(*table, base, grid, settings, &stop_);
                             }));
        QCoreApplication::processEvents();
    }
    collect(true);
    // Read before summarizing, so the label can mark the figures as those of a stopped run.
    const bool stopped = stop_.load();
    report_ = explore::summarize(results, grid, objective);
    showReport(objective);
    if (stopped) lblSummary->setText(lblSummary->text() + " (stopped)");
    running_ = false;
    cmdRun->setEnabled(true);
    cmdStop->setEnabled(false);
    window_.cmdRun->setEnabled(true);
}

void OptimisePage::showReport(const explore::MetricInfo& objective) {
    const std::vector<std::string> lines = explore::reportLines(report_, grid_, objective);
    tblSets->clear();
    tblSets->setRowCount(0);
    if (lines.empty()) return;
    auto fields = [](const std::string& line) {
        QStringList out;
        for (const QString& f : QString::fromStdString(line).split(',')) out << f;
        return out;
    };
    // The table shows what the command writes: the best sets, or the windows.
    tblSets->setColumnCount(static_cast<int>(fields(lines[0]).size()));
    tblSets->setHorizontalHeaderLabels(fields(lines[0]));
    const int shown = std::min<int>(static_cast<int>(lines.size()) - 1, 100);
    tblSets->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const QStringList cells = fields(lines[static_cast<std::size_t>(r) + 1]);
        for (int c = 0; c < cells.size(); ++c) tblSets->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The out-of-sample mean is added only when there is more than one window.
    const std::string mean = report_.windows.size() > 1
                                 ? ", out of sample over " + std::to_string(report_.windows.size()) +
                                       " windows: " + explore::metricText(report_.outOfSampleMean, objective)
                                 : "";
    lblSummary->setText(q(std::to_string(report_.symbols) + " symbols, " + std::to_string(grid_.size()) +
                          " parameter sets, chosen by " + std::string(objective.heading) + " in sample" + mean));
}

}  // namespace tavrix
