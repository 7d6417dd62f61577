#pragma once
// frmExplore, the Explore window: a strategy run over a watchlist. Above the
// pages the choices both share (watchlist, strategy, frequency, period); the
// Explore page ranks the symbols by any metric, the Optimise page varies the
// strategy's parameters and lists the best sets in and out of sample.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "explore/explore_row.h"
#include "explore/series_load.h"
#include "platform/dialogs.h"
#include "strategy/strategy.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

class OptimisePage;

struct ExploreServices {
    WatchTree& tree;
    std::string folder;  // the program folder, which holds the ".wch" files
    Dialogs& dialogs;
    // The strategy of the Signal Chart dialog.
    std::function<Strategy()> currentStrategy;
    explore::SeriesLoader load;
    // Opens a symbol's signal chart with a strategy.
    std::function<void(const std::string& symbol, const Strategy& strategy)> openChart;
    // The tree changed (a list was saved into it).
    std::function<void()> treeChanged;
};

class frmExplore final : public QWidget {
    Q_OBJECT
public:
    explicit frmExplore(ExploreServices services, QWidget* parent = nullptr);
    ~frmExplore() override;

    // Fills the watchlist choice again (lists of the tree and ".wch" files).
    void refreshLists();

    // ---- shared by both pages ----
    // The symbols of the chosen watchlist; empty with a message when there are none.
    std::vector<std::string> chosenSymbols();
    // The chosen strategy: the Signal Chart dialog's or the chosen file's.
    std::optional<Strategy> chosenStrategy();
    int chosenFrequency() const;
    explore::DateRange chosenRange() const;
    // Loads a symbol (the window stays usable while it waits); false with the reason.
    bool loadSymbol(QuoteTable& table, const std::string& symbol, std::string& failure);
    ExploreServices& services() { return s_; }

    // ---- Explore page commands ----
    void run();
    void stop();
    bool running() const { return running_; }
    void saveCsv();
    void saveTop();
    // The rows in the table's current order.
    std::vector<explore::ExploreRow> rowsInTableOrder() const;

    QComboBox* cboList = nullptr;        // lists of the tree and ".wch" files
    QPushButton* cmdListFile = nullptr;  // another ".wch" file
    QComboBox* cboStrategy = nullptr;    // "Signal Chart strategy", then chosen files
    QPushButton* cmdStrategyFile = nullptr;
    QComboBox* cboFreq = nullptr;
    QCheckBox* chkFrom = nullptr;
    QDateEdit* dtFrom = nullptr;
    QCheckBox* chkTo = nullptr;
    QDateEdit* dtTo = nullptr;
    QTabWidget* tabs = nullptr;

    QPushButton* cmdRun = nullptr;
    QPushButton* cmdStop = nullptr;
    QProgressBar* progress = nullptr;
    QTableWidget* tblResults = nullptr;
    QPushButton* cmdSaveCsv = nullptr;
    QSpinBox* spnTop = nullptr;
    QComboBox* cboTarget = nullptr;  // a list of the tree or a ".wch" file, or a new file
    QPushButton* cmdSaveTop = nullptr;
    QLabel* lblStatus = nullptr;

    OptimisePage* optimise = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildChoices(QWidget* box);
    QWidget* buildExplorePage();
    void chooseListFile();
    void chooseStrategyFile();
    void showRow(const explore::ExploreRow& row);
    void setRunning(bool on);

    ExploreServices s_;
    std::vector<std::string> strategyFiles_;  // cboStrategy's files, from item 1 on
    std::vector<explore::ExploreRow> rows_;   // by the table's "row" data
    bool running_ = false;
    bool stopRequested_ = false;
};

}  // namespace tavrix
