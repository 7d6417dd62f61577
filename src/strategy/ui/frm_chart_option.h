#pragma once
// frmChartOption, the "Signal Chart" dialog: edits the one strategy and the
// chart display choices, redraws the signal chart, saves the chart image and
// saves or loads strategy files. Loaded once, then only shown and hidden, so
// the strategy it shows stays the program's current one.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <functional>
#include <string>

#include "config/remote_config.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "strategy/ui/chart_option_editor.h"
#include "watchlists/watch_tree.h"

namespace tavrix {

// What the dialog works with; all owned by the main window's side.
struct ChartOptionServices {
    Strategy& strategy;          // the program's one strategy
    SettingsStore& settings;     // section "Signal"
    Dialogs& dialogs;            // messages and the strategy file dialogs
    QuoteTable& table;           // loadedSymbol; marked empty when the frequency changes
    const WatchTree& tree;       // its selected "Symbol" node is a Re-Draw fallback
    const RemoteConfig& config;  // SRC, SH3 and SRV decide the frequency list
    std::string folder;          // the program folder
};

// The main window's parts the dialog reaches.
struct ChartOptionHooks {
    std::function<std::string()> symbolBoxText;                      // the symbol box
    std::function<void(const std::string& symbol)> procSignalChart;  // draws a chart in pane 6
    std::function<void()> showMainWindow;                            // default: the owner shown and raised
    std::function<void()> clearAutoHide;                             // lbAutoHide = false, before file dialogs
    // Opens a saved chart file name (in "Signal") in the chart analyzer; the
    // "Edit Saved Chart" button shows only when this is set.
    std::function<void(const std::string& fileName)> editSavedChart;
};

class frmChartOption final : public QDialog {
    Q_OBJECT
public:
    frmChartOption(ChartOptionServices services, ChartOptionHooks hooks, QWidget* owner = nullptr);

    // The load sequence: display choices and the strategy from the store, the
    // frequency list by the configuration. Runs once; nothing is written.
    void load();
    bool isLoaded() const { return loaded_; }
    // Shows the dialog non-modal (loading it first if needed), centred on its owner the first time.
    void showDialog();
    // The main window's frequency menu: like a click on the frequency list.
    void setFrequency(int position);

    // What the chart reads: the lists' positions and the current bars value.
    DisplayChoices displayChoices() const { return editor_.choices(); }
    int currentBars() const { return editor_.currentBars(); }
    const Strategy& strategy() const { return editor_.strategy(); }
    ChartOptionEditor& editor() { return editor_; }

    // Commands (the buttons).
    void redraw();
    void saveChart();
    void editSavedChart();
    void saveStrategy();
    void loadStrategyFromFile();

    // Top bar.
    QPushButton* cmdCustom = nullptr;
    QPushButton* cmdSaveChart = nullptr;
    QPushButton* cmdViewChart = nullptr;
    QPushButton* cmdLoadOpt = nullptr;
    QPushButton* cmdSaveOpt = nullptr;
    QPushButton* cmdHide = nullptr;
    QComboBox* cboChartSize = nullptr;
    QComboBox* cboPeriod = nullptr;
    QComboBox* cboCandle = nullptr;
    QComboBox* cboFreq = nullptr;
    QCheckBox* chkRealtime = nullptr;
    QTabWidget* TabSignal = nullptr;

    // Tab 1: indicators.
    QPushButton* cmdIndReset = nullptr;
    std::array<QComboBox*, 8> cboIndicator{};
    std::array<QLineEdit*, 8> txt1{}, txt2{}, txt3{};
    std::array<QComboBox*, 8> cboOn{};

    // Tab 2: trend bar (slot, left operand, comparison, right operand per row).
    QPushButton* cmdResetBull = nullptr;
    QPushButton* cmdResetBear = nullptr;
    std::array<QComboBox*, 3> cboBull0{}, cboBull1{}, cboBull2{}, cboBull3{};
    std::array<QComboBox*, 3> cboBear0{}, cboBear1{}, cboBear2{}, cboBear3{};

    // Tab 3: buy signal (slot, line, cross, operand per row; rows 4..6 close long).
    QCheckBox* chkBuyTC = nullptr;
    QPushButton* cmdCopyFromSell = nullptr;
    QPushButton* cmdResetBuy = nullptr;
    QPushButton* cmdResetCBuy = nullptr;
    std::array<QCheckBox*, 3> chkinBullTrend{};
    std::array<QComboBox*, 6> cboBuy0{}, cboBuy1{}, cboBuy2{}, cboBuy3{};

    // Tab 4: sell signal (rows 4..6 cover short).
    QCheckBox* chkSellTC = nullptr;
    QPushButton* cmdCopyFromBuy = nullptr;
    QPushButton* cmdResetSell = nullptr;
    QPushButton* cmdResetCSell = nullptr;
    std::array<QCheckBox*, 3> chkInBearTrend{};
    std::array<QComboBox*, 6> cboSell0{}, cboSell1{}, cboSell2{}, cboSell3{};

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildTopBar();
    QWidget* buildIndicatorPage();
    QWidget* buildTrendPage();
    QWidget* buildSignalPage(RuleGroup group);
    // The four lists of a rule row, in list order.
    std::array<QComboBox*, 4> ruleLists(RuleGroup group, int rule) const;
    void connectRuleRow(RuleGroup group, int rule);

    // The controls show the editor's state (no change events fire meanwhile).
    void showSlot(int k);
    void showRules(RuleGroup group);
    void showStrategy();
    void showDisplayChoices();

    ChartOptionServices s_;
    ChartOptionHooks hooks_;
    ChartOptionEditor editor_;
    bool loaded_ = false;
    bool placed_ = false;
};

}  // namespace tavrix
