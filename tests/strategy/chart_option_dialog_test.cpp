// The Signal Chart dialog driven through its widgets.
#include "strategy/ui/frm_chart_option.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>

#include "fakes.h"
#include "qt_dialog_support.h"
#include "strategy/strategy_store.h"
#include "strategy/ui/chart_option_commands.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using test::choose;
using test::typeInto;

// Builds the dialog over in-memory fakes. The hooks supply the symbol box text and record each
// charted symbol, each showing of the main window and each clearing of auto-hide, so tests can
// check those effects without the main program.
class ChartOptionDialogTest : public ::testing::Test {
protected:
    // A Qt application must exist before any widget is made; it is created once for the suite.
    static void SetUpTestSuite() { test::ensureApplication(); }

    // All three configuration values are non-empty, so the frequency list is shown and the stored
    // frequency is honoured (see the first case of TheConfigurationDecidesTheFrequencyList).
    void SetUp() override {
        config.SRC = "1";
        config.SH3 = "http://127.0.0.1/intraday?s=MSFT";
        config.SRV = "1";
        // Save Chart, Save Strategy and Load Strategy all work under the "Signal" folder, so it
        // must exist beforehand.
        std::filesystem::create_directories(folder.path() + "Signal");
    }

    // The dialog as the program holds it: loaded, then shown.
    frmChartOption& open() {
        // Each call replaces any earlier dialog, so a loop of cases gets a fresh dialog built from
        // the current store, strategy, table and tree.
        dialog = std::make_unique<frmChartOption>(
            ChartOptionServices{strategy, store, dialogs, table, tree, config, folder.path()},
            ChartOptionHooks{[this] { return symbolBox; },
                             [this](const std::string& symbol) { charted.push_back(symbol); },
                             [this] { ++mainWindowShown; }, [this] { ++autoHideCleared; }, nullptr});
        // load runs before showDialog, as in the program; LoadingShowsTheStoreAndWritesNothing
        // checks that this step writes no key.
        dialog->load();
        dialog->showDialog();
        // Visibility and focus checks need the window actually exposed, not just asked to show.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }

    // "<absent>" tells an unwritten key apart from one written as empty text.
    std::string key(const std::string& name) const { return store.get(kSignalSection, name, "<absent>"); }

    test::TempFolder folder;
    test::MemorySettingsStore store;
    test::ScriptedDialogs dialogs;
    Strategy strategy;
    QuoteTable table;
    WatchTree tree;
    RemoteConfig config;
    std::string symbolBox;
    std::vector<std::string> charted;
    int mainWindowShown = 0;
    int autoHideCleared = 0;
    std::unique_ptr<frmChartOption> dialog;
};

// Checks what the user sees on opening: captions, tool tips, tab titles and list contents.
TEST_F(ChartOptionDialogTest, CaptionsTooltipsTabsAndLists) {
    frmChartOption& d = open();
    EXPECT_EQ(d.windowTitle(), "Signal Chart");
    struct Button {
        QPushButton* button;
        const char* caption;
        const char* tip;
    };
    for (const Button& b : std::vector<Button>{
             {d.cmdCustom, "Re-Draw", "Re-Draw chart using new indicator values"},
             {d.cmdSaveChart, "Save Chart", "Save Current SignalChart"},
             {d.cmdLoadOpt, "Load Strategy", "Load Strategy from File"},
             {d.cmdSaveOpt, "Save Strategy", "Save Current Strategy into File"},
             {d.cmdHide, "Close", ""},
             {d.cmdCopyFromSell, "Copy from Sell", ""},
             {d.cmdCopyFromBuy, "Copy from Buy", ""},
         }) {
        EXPECT_EQ(b.button->text(), b.caption);
        EXPECT_EQ(b.button->toolTip(), b.tip) << b.caption;
        EXPECT_FALSE(b.button->isHidden()) << b.caption;
    }
    // Saved charts open in the chart analyzer, which this build does not hold.
    EXPECT_TRUE(d.cmdViewChart->isHidden());

    // The dialog has four tabs, and it opens on the first.
    ASSERT_EQ(d.TabSignal->count(), 4);
    const char* tabs[] = {"Define Indicator and Parameters", "Define Trend Bar", "Define Buy Signal",
                          "Define Sell Signal"};
    for (int t = 0; t < 4; ++t) EXPECT_EQ(d.TabSignal->tabText(t), tabs[t]);
    EXPECT_EQ(d.TabSignal->currentIndex(), 0);

    // Collects every item of a list, in order, for whole-list comparison.
    auto items = [](QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };
    EXPECT_EQ(items(d.cboChartSize), QStringList({"520", "620", "720", "820"}));
    EXPECT_EQ(items(d.cboPeriod), QStringList({"60", "90", "120", "180", "240", "380"}));
    EXPECT_EQ(items(d.cboCandle), QStringList({"OHLC", "Candle", "Line"}));
    EXPECT_EQ(items(d.cboFreq), QStringList({"5Min", "10Min", "15Min", "30Min", "60Min", "Daily"}));
    EXPECT_EQ(d.chkRealtime->text(), "Real-Time Chart");
    // The indicator list has 38 entries, group headers such as item 29 included.
    EXPECT_EQ(d.cboIndicator[7]->count(), 38);
    EXPECT_EQ(d.cboIndicator[0]->itemText(29), "==VOLATILITY & TREND ANALYSIS========");
    EXPECT_EQ(d.cboOn[0]->count(), 5);
    EXPECT_EQ(d.cboOn[2]->count(), 11);
    EXPECT_EQ(d.cboOn[2]->itemText(10), "Indicator #2 - Line 3");
    EXPECT_EQ(d.cboOn[7]->count(), 26);
    EXPECT_EQ(d.cboBull3[0]->count(), 26);
    EXPECT_EQ(d.cboBull1[2]->count(), 15);
    // The operator lists start with an empty choice, which is index 0.
    EXPECT_EQ(items(d.cboBear2[1]), QStringList({"", ">", "<", ">=", "<="}));
    EXPECT_EQ(d.cboSell1[5]->count(), 8);
    EXPECT_EQ(items(d.cboBuy2[3]), QStringList({"", "CrossUp", "CrossDown"}));
    EXPECT_EQ(d.cboBuy3[0]->count(), 19);
    // Item 8 is "Indicator #8", so indicator numbers match their item indices.
    EXPECT_EQ(d.cboBuy0[0]->itemText(8), "Indicator #8");
}

TEST_F(ChartOptionDialogTest, PickingAnIndicatorSetsItsDefaultsAndTheSourceList) {
    frmChartOption& d = open();
    // Choosing an indicator fills its default parameters and stores the slot at once as
    // "indicator,p1,p2,p3,source,". PCHL is 6 and Close is source index 4, and PCHL locks its
    // source.
    choose(d.cboIndicator[0], "  Price Channel (PCHL)");
    EXPECT_EQ(d.txt1[0]->text(), "20");
    EXPECT_EQ(d.txt2[0]->text(), "---");
    EXPECT_EQ(d.txt3[0]->text(), "---");
    EXPECT_EQ(d.cboOn[0]->currentText(), "Close");
    EXPECT_FALSE(d.cboOn[0]->isEnabled());
    EXPECT_EQ(key("Ind0"), "6,20,---,---,4,");

    // RSI also defaults to Close but lets the source be changed.
    choose(d.cboIndicator[0], "  Relative Strength Index (RSI)");
    EXPECT_EQ(d.txt1[0]->text(), "14");
    EXPECT_EQ(d.txt2[0]->text(), "---");
    EXPECT_EQ(d.cboOn[0]->currentText(), "Close");
    EXPECT_TRUE(d.cboOn[0]->isEnabled());
    EXPECT_EQ(key("Ind0"), "12,14,---,---,4,");

    // A group header empties the slot: no parameters, no source.
    choose(d.cboIndicator[0], "==PRICE ANALYSIS=====================");
    EXPECT_EQ(d.txt1[0]->text(), "");
    EXPECT_EQ(d.cboOn[0]->currentText(), "");
    EXPECT_TRUE(d.cboOn[0]->isEnabled());
    EXPECT_EQ(key("Ind0"), "8,,,,0,");
    EXPECT_EQ(slotCode(d.strategy().indicatorSlots[0]), "");
}

// Each case opens a fresh dialog on an empty store and strategy, performs one action, and checks
// the key written right away. Only the frequency and real-time cases expect the table's bars to be
// emptied.
TEST_F(ChartOptionDialogTest, EveryChangeReachesTheSignalKeysAtOnce) {
    struct Case {
        const char* what;
        std::function<void(frmChartOption&)> act;
        std::vector<std::pair<std::string, std::string>> keys;  // key -> value afterwards
        bool tableEmptied = false;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"a typed parameter",
         [](frmChartOption& d) {
             choose(d.cboIndicator[1], "  SMA (SMA)");
             // SMA's defaults are 13, 25 and 50; only the second becomes 30.
             typeInto(d.txt2[1], "30");
         },
         {{"Ind1", "3,13,30,50,4,"}}},
        {"a typed parameter with a comma keeps five fields",
         [](frmChartOption& d) {
             choose(d.cboIndicator[0], "  EMA (EMA)");
             // "1,5" is stored as "15", so the record still splits into five comma-separated
             // fields.
             typeInto(d.txt3[0], "1,5");
         },
         {{"Ind0", "2,20,50,15,4,"}}},
        {"a source on an earlier slot's line",
         [](frmChartOption& d) {
             choose(d.cboIndicator[1], "  EMA (EMA)");
             choose(d.cboOn[1], "Indicator #1 - Line 2");
         },
         {{"Ind1", "2,20,50,100,6,"}}},
        {"a bull rule",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(1);
             choose(d.cboBull0[0], "Indicator #1");
             choose(d.cboBull1[0], "Ind-Line1");
             choose(d.cboBull2[0], ">");
             // Stored fields are indicator, line, operator and operand indices; "Prev-Line2" is
             // operand index 20.
             choose(d.cboBull3[0], "Prev-Line2");
         },
         {{"Bull0", "1,1,1,20,"}}},
        {"a bear rule's operand",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(1);
             // Only the operand is set: "-80" is index 17 in the bear operand list.
             choose(d.cboBear3[2], "-80");
         },
         {{"Bear2", "0,0,0,17,"}}},
        {"a close-long rule's direction",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(2);
             // CrossDown is index 2 in the direction list.
             choose(d.cboBuy2[4], "CrossDown");
         },
         {{"Buy4", "0,0,2,0,"}}},
        {"a sell rule's line",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(3);
             // "Close" is index 7 in the sell line list.
             choose(d.cboSell1[0], "Close");
         },
         {{"Sell0", "0,7,0,0,"}}},
        {"only in bull trend",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(2);
             QTest::mouseClick(d.chkinBullTrend[1], Qt::LeftButton);
         },
         {{"BuyT1", "1"}}},
        {"only in bear trend",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(3);
             QTest::mouseClick(d.chkInBearTrend[2], Qt::LeftButton);
         },
         {{"SellT2", "1"}}},
        {"buy on trend change off",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(2);
             // The trend-change box starts checked, so a click stores "0".
             QTest::mouseClick(d.chkBuyTC, Qt::LeftButton);
         },
         {{"BuyTC", "0"}}},
        {"sell on trend change off",
         [](frmChartOption& d) {
             d.TabSignal->setCurrentIndex(3);
             QTest::mouseClick(d.chkSellTC, Qt::LeftButton);
         },
         {{"SellTC", "0"}}},
        {"chart size", [](frmChartOption& d) { choose(d.cboChartSize, "820"); }, {{"ChartSize", "3"}}},
        // The first choice of "60" is kept although the key was never written.
        {"bars", [](frmChartOption& d) { choose(d.cboPeriod, "60"); }, {{"Period", "0"}}},
        {"chart type", [](frmChartOption& d) { choose(d.cboCandle, "Line"); }, {{"Candle", "2"}}},
        {"frequency", [](frmChartOption& d) { choose(d.cboFreq, "15Min"); }, {{"Frequency", "2"}}, true},
        {"real-time box",
         [](frmChartOption& d) { QTest::mouseClick(d.chkRealtime, Qt::LeftButton); },
         {{"RealTime", "1"}},
         true},
        {"the frequency menu of the main window", [](frmChartOption& d) { d.setFrequency(0); },
         {{"Frequency", "0"}}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store, strategy and table are reset so the cases do not see each other's keys or
        // emptied bars.
        store.values.clear();
        strategy = Strategy{};
        // 200 bars let the check below tell an emptied table (0) from an untouched one.
        table.barCount = 200;
        table.loadedSymbol = "IBM";
        frmChartOption& d = open();
        // Opening alone must write nothing; otherwise the keys checked below could come from
        // loading.
        ASSERT_EQ(store.writes, 0);
        c.act(d);
        for (const auto& [name, value] : c.keys) EXPECT_EQ(key(name), value) << name;
        EXPECT_EQ(table.barCount == 0, c.tableEmptied);
        // The write count carries over between cases, so it is reset before the next one.
        store.writes = 0;
    }
}

// Stored keys fill the widgets without any key being written back or the table being emptied.
TEST_F(ChartOptionDialogTest, LoadingShowsTheStoreAndWritesNothing) {
    store.set(kSignalSection, "Ind0", "6,20,---,---,4,");
    // Source index 1 shows "Open", and EMA leaves its source list enabled.
    store.set(kSignalSection, "Ind1", "2,10,,,1,");
    store.set(kSignalSection, "Bull0", "1,1,1,2,");
    // Operand index 9 in the buy list shows "20".
    store.set(kSignalSection, "Buy1", "2,1,2,9,");
    store.set(kSignalSection, "BuyT1", "1");
    store.set(kSignalSection, "SellTC", "0");
    store.set(kSignalSection, "Frequency", "2");
    // Index 4 in the bar-count list is "240", which currentBars reports as a number.
    store.set(kSignalSection, "Period", "4");
    store.set(kSignalSection, "Candle", "0");
    store.set(kSignalSection, "ChartSize", "3");
    store.set(kSignalSection, "RealTime", "1");
    store.writes = 0;
    table.barCount = 200;

    frmChartOption& d = open();
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(table.barCount, 200);
    EXPECT_EQ(d.cboIndicator[0]->currentText(), "  Price Channel (PCHL)");
    EXPECT_EQ(d.txt1[0]->text(), "20");
    EXPECT_FALSE(d.cboOn[0]->isEnabled());
    EXPECT_EQ(d.cboIndicator[1]->currentText(), "  EMA (EMA)");
    EXPECT_EQ(d.txt1[1]->text(), "10");
    EXPECT_EQ(d.cboOn[1]->currentText(), "Open");
    EXPECT_TRUE(d.cboOn[1]->isEnabled());
    EXPECT_EQ(d.cboBull2[0]->currentText(), ">");
    EXPECT_EQ(d.cboBuy3[1]->currentText(), "20");
    EXPECT_TRUE(d.chkinBullTrend[1]->isChecked());
    EXPECT_TRUE(d.chkBuyTC->isChecked());
    EXPECT_FALSE(d.chkSellTC->isChecked());
    EXPECT_EQ(d.cboFreq->currentText(), "15Min");
    EXPECT_EQ(d.cboPeriod->currentText(), "240");
    EXPECT_EQ(d.currentBars(), 240);
    EXPECT_EQ(d.cboCandle->currentText(), "OHLC");
    EXPECT_EQ(d.cboChartSize->currentText(), "820");
    EXPECT_TRUE(d.chkRealtime->isChecked());
    EXPECT_EQ(d.TabSignal->currentIndex(), 0);
}

// With SRC "1", SH3 set and SRV set, stored index 2 shows 15Min. The other combinations here, and
// the out-of-range index 9, show Daily. An empty SRV hides the list and renames the real-time box.
// Opening never writes the key.
TEST_F(ChartOptionDialogTest, TheConfigurationDecidesTheFrequencyList) {
    struct Case {
        const char *SRC, *SH3, *SRV, *stored;
        const char* shown;
        bool listVisible;
        const char* realTimeCaption;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"1", "x", "1", "2", "15Min", true, "Real-Time Chart"},
        {"", "x", "1", "2", "Daily", true, "Real-Time Chart"},
        {"2", "", "1", "0", "Daily", true, "Real-Time Chart"},
        {"1", "x", "1", "9", "Daily", true, "Real-Time Chart"},
        {"1", "x", "", "2", "Daily", false, "Display Real-Time Signal Chart"},
        {"", "", "", "3", "Daily", false, "Display Real-Time Signal Chart"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("SRC=") + c.SRC + " SH3=" + c.SH3 + " SRV=" + c.SRV + " stored=" + c.stored);
        config.SRC = c.SRC;
        config.SH3 = c.SH3;
        config.SRV = c.SRV;
        store.values.clear();
        store.set(kSignalSection, "Frequency", c.stored);
        store.writes = 0;
        frmChartOption& d = open();
        EXPECT_EQ(d.cboFreq->currentText(), c.shown);
        // The frequency reported to the chart is the index actually shown, not the stored one.
        EXPECT_EQ(d.displayChoices().frequency, d.cboFreq->currentIndex());
        EXPECT_EQ(d.cboFreq->isVisible(), c.listVisible);
        EXPECT_EQ(d.chkRealtime->text(), c.realTimeCaption);
        EXPECT_TRUE(d.chkRealtime->isVisible());
        EXPECT_EQ(store.writes, 0);
    }
}

// A buy rule with only an indicator and a line is incomplete. Re-Draw then warns, naming the rule
// as #1 (one-based), charts nothing, keeps the dialog open and does not show the main window.
TEST_F(ChartOptionDialogTest, AnIncompleteRuleStopsReDraw) {
    frmChartOption& d = open();
    d.TabSignal->setCurrentIndex(2);
    choose(d.cboBuy0[0], "Indicator #1");
    choose(d.cboBuy1[0], "Ind-Line1");
    QTest::mouseClick(d.cmdCustom, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Error in Buy Signal Definition #1");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(charted.empty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(mainWindowShown, 0);
}

// Blank or zero parameters are reported one message per slot, in slot order. The defaults are then
// written into the boxes and the store, and the chart is still drawn.
TEST_F(ChartOptionDialogTest, MissingParametersAreWarnedAboutAndGetTheirDefaults) {
    frmChartOption& d = open();
    choose(d.cboIndicator[2], "  Bollinger Bands (BBAND)");
    typeInto(d.txt2[2], "0");
    choose(d.cboIndicator[0], "  EMA (EMA)");
    // A lone space counts as empty and is stored as an empty field.
    for (QLineEdit* box : {d.txt1[0], d.txt2[0], d.txt3[0]}) typeInto(box, " ");
    EXPECT_EQ(key("Ind0"), "2,,,,4,");

    QTest::mouseClick(d.cmdCustom, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Indicator Definition Line # 1 -- EMA -- Required Parameters not supplied\r\rClick OK to use default "
              "parameter value");
    // Only the start of the second message is compared.
    EXPECT_EQ(dialogs.messages[1].text.substr(0, 60), "Indicator Definition Line # 3 -- Bollinger Bands -- Required");
    // The defaults show and are stored; the chart is drawn all the same.
    EXPECT_EQ(d.txt1[0]->text(), "20");
    EXPECT_EQ(d.txt3[0]->text(), "100");
    EXPECT_EQ(key("Ind0"), "2,20,50,100,4,");
    EXPECT_EQ(key("Ind2"), "4,20,2,---,4,");
    EXPECT_EQ(charted, std::vector<std::string>{"MSFT"});
}

// Clearing a rule's indicator resets its other three lists to index 0 and unticks its trend box,
// and both keys are rewritten.
TEST_F(ChartOptionDialogTest, EmptyingABuyRuleSlotClearsTheRowAndItsTrendBox) {
    frmChartOption& d = open();
    d.TabSignal->setCurrentIndex(2);
    choose(d.cboBuy0[2], "Indicator #2");
    choose(d.cboBuy1[2], "Ind-Line3");
    choose(d.cboBuy2[2], "CrossUp");
    choose(d.cboBuy3[2], "80");
    QTest::mouseClick(d.chkinBullTrend[2], Qt::LeftButton);
    // "80" is operand index 13, and CrossUp is direction 1.
    EXPECT_EQ(key("Buy2"), "2,3,1,13,");
    EXPECT_EQ(key("BuyT2"), "1");

    choose(d.cboBuy0[2], "");
    for (QComboBox* box : {d.cboBuy1[2], d.cboBuy2[2], d.cboBuy3[2]}) EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(d.chkinBullTrend[2]->isChecked());
    EXPECT_EQ(key("Buy2"), "0,0,0,0,");
    EXPECT_EQ(key("BuyT2"), "0");

    // The same for a trend rule.
    d.TabSignal->setCurrentIndex(1);
    // The same clearing applies to bear rules on the trend tab.
    choose(d.cboBear0[1], "Indicator #4");
    choose(d.cboBear2[1], "<=");
    choose(d.cboBear0[1], "");
    EXPECT_EQ(d.cboBear2[1]->currentIndex(), 0);
    EXPECT_EQ(key("Bear1"), "0,0,0,0,");
}

// Copy from Sell copies all six rule rows, their trend boxes and the trend-change box. A buy row
// that is empty on the sell side becomes empty too.
TEST_F(ChartOptionDialogTest, CopyFromSellCopiesTheRulesUnchanged) {
    frmChartOption& d = open();
    d.TabSignal->setCurrentIndex(3);
    choose(d.cboSell0[0], "Indicator #1");
    choose(d.cboSell1[0], "Ind-Line1");
    choose(d.cboSell2[0], "CrossDown");
    choose(d.cboSell3[0], "Ind-Line2");
    choose(d.cboSell0[4], "Indicator #3");
    choose(d.cboSell1[4], "Close");
    choose(d.cboSell2[4], "CrossUp");
    choose(d.cboSell3[4], "-100");
    QTest::mouseClick(d.chkInBearTrend[0], Qt::LeftButton);
    QTest::mouseClick(d.chkSellTC, Qt::LeftButton);
    d.TabSignal->setCurrentIndex(2);
    choose(d.cboBuy2[1], "CrossUp");  // replaced by the copy

    QTest::mouseClick(d.cmdCopyFromSell, Qt::LeftButton);
    EXPECT_EQ(d.cboBuy0[0]->currentText(), "Indicator #1");
    EXPECT_EQ(d.cboBuy1[0]->currentText(), "Ind-Line1");
    EXPECT_EQ(d.cboBuy2[0]->currentText(), "CrossDown");
    EXPECT_EQ(d.cboBuy3[0]->currentText(), "Ind-Line2");
    EXPECT_EQ(d.cboBuy3[4]->currentText(), "-100");
    EXPECT_EQ(d.cboBuy2[1]->currentIndex(), 0);
    EXPECT_TRUE(d.chkinBullTrend[0]->isChecked());
    EXPECT_FALSE(d.chkBuyTC->isChecked());
    EXPECT_EQ(key("Buy0"), "1,1,2,2,");
    // Line "Close" is 7, CrossUp is 1 and "-100" is operand index 18.
    EXPECT_EQ(key("Buy4"), "3,7,1,18,");
    EXPECT_EQ(key("Buy1"), "0,0,0,0,");
    EXPECT_EQ(key("BuyT0"), "1");
    EXPECT_EQ(key("BuyTC"), "0");
    EXPECT_EQ(d.strategy().buyRules, d.strategy().sellRules);

    // And back: a changed buy rule goes to the sell side.
    choose(d.cboBuy3[0], "0");
    QTest::mouseClick(d.cmdCopyFromBuy, Qt::LeftButton);
    EXPECT_EQ(d.cboSell3[0]->currentText(), "0");
    EXPECT_EQ(key("Sell0"), "1,1,2,8,");
}

// Reset for close rules emptied row 5 and left row 0. The buy reset empties the rows and trend
// boxes and puts trend change back to checked. The indicator reset stores "0,,,,,", with an empty
// source, unlike a group header's "8,,,,0,".
TEST_F(ChartOptionDialogTest, ResetButtons) {
    frmChartOption& d = open();
    choose(d.cboIndicator[3], "  MACD & Histogram (MACD)");
    d.TabSignal->setCurrentIndex(2);
    choose(d.cboBuy0[0], "Indicator #4");
    choose(d.cboBuy0[5], "Indicator #4");
    QTest::mouseClick(d.chkinBullTrend[0], Qt::LeftButton);
    QTest::mouseClick(d.chkBuyTC, Qt::LeftButton);

    QTest::mouseClick(d.cmdResetCBuy, Qt::LeftButton);
    EXPECT_EQ(d.cboBuy0[5]->currentIndex(), 0);
    EXPECT_EQ(d.cboBuy0[0]->currentText(), "Indicator #4");
    EXPECT_EQ(key("Buy5"), "0,0,0,0,");

    QTest::mouseClick(d.cmdResetBuy, Qt::LeftButton);
    EXPECT_EQ(d.cboBuy0[0]->currentIndex(), 0);
    EXPECT_FALSE(d.chkinBullTrend[0]->isChecked());
    EXPECT_TRUE(d.chkBuyTC->isChecked());
    EXPECT_EQ(key("BuyTC"), "1");

    d.TabSignal->setCurrentIndex(0);
    QTest::mouseClick(d.cmdIndReset, Qt::LeftButton);
    EXPECT_EQ(d.cboIndicator[3]->currentIndex(), 0);
    EXPECT_EQ(d.txt1[3]->text(), "");
    EXPECT_EQ(key("Ind3"), "0,,,,,");
}

// The symbol is chosen in this order: the symbol box trimmed (case kept), then the loaded symbol,
// then a selected symbol in the tree. A selected group, or no selection at all, gives "MSFT". A
// successful Re-Draw hides the dialog and shows the main window once.
TEST_F(ChartOptionDialogTest, ReDrawChartsTheSymbolByTheSymbolRule) {
    struct Case {
        const char* what;
        std::string symbolBox, loaded;
        std::optional<std::pair<std::string, ItemKind>> selected;  // text, kind
        std::string expected;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"the symbol box, trimmed", "  ibm ", "AAPL", std::pair<std::string, ItemKind>{"INTC", kKindSymbol}, "ibm"},
        {"the loaded symbol", "", "AAPL", std::pair<std::string, ItemKind>{"INTC", kKindSymbol}, "AAPL"},
        {"the tree's selected symbol", "   ", "", std::pair<std::string, ItemKind>{"INTC", kKindSymbol}, "INTC"},
        {"a selected watchlist is no symbol", "", "", std::pair<std::string, ItemKind>{"Tech", kKindGroup}, "MSFT"},
        {"nothing at all", "", "", std::nullopt, "MSFT"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        if (c.selected) {
            TreeItem* root = tree.addRoot("Tech", kKindGroup);
            // In the group case the root group itself is selected, with no child.
            TreeItem* item =
                c.selected->second == kKindGroup ? root : tree.addChild(root, c.selected->first, kKindSymbol);
            tree.select(item);
        }
        symbolBox = c.symbolBox;
        table.loadedSymbol = c.loaded;
        charted.clear();
        mainWindowShown = 0;
        frmChartOption& d = open();
        QTest::mouseClick(d.cmdCustom, Qt::LeftButton);
        EXPECT_EQ(charted, std::vector<std::string>{c.expected});
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(mainWindowShown, 1);
    }
}

// Save Chart copies Signal/TEMP.bmp to Signal/<symbol>.bmp. In these cases ':', '*', '/' and '\'
// become '_', while '^' and '.' stay, so "../../evil" becomes ".._.._evil.bmp" inside the folder.
// Each save clears auto-hide once and reports the full path.
TEST_F(ChartOptionDialogTest, SaveChartCopiesTheLastChartUnderTheSymbolsName) {
    struct Case {
        std::string symbol;
        std::string file;  // under "Signal/"
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"^DJI", "^DJI.bmp"},
        {"ES:F*", "ES_F_.bmp"},
        {"../../evil", ".._.._evil.bmp"},
        {"A\\B", "A_B.bmp"},
    };
    // clang-format on
    folder.write("Signal/TEMP.bmp", std::string("BM\x01\x02 chart bytes", 16));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        dialogs.messages.clear();
        autoHideCleared = 0;
        table.loadedSymbol = c.symbol;
        frmChartOption& d = open();
        QTest::mouseClick(d.cmdSaveChart, Qt::LeftButton);
        EXPECT_EQ(autoHideCleared, 1);
        EXPECT_EQ(folder.read("Signal/" + c.file), folder.read("Signal/TEMP.bmp"));
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, "File saved as " + folder.path() + "Signal/" + c.file);
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);
    }
    // Nothing landed outside the "Signal" folder.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "../evil.bmp"));
    // The temp folder holds only the "Signal" folder afterwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// With no loaded symbol, Save Chart only warns.
TEST_F(ChartOptionDialogTest, SaveChartWithoutAChart) {
    frmChartOption& d = open();
    QTest::mouseClick(d.cmdSaveChart, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "You need to display a signal chart before can save it");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);

    // A symbol was loaded but its chart image is gone: no "saved" message.
    dialogs.messages.clear();
    // With a symbol loaded but no Signal/TEMP.bmp present, it also warns and writes no file.
    table.loadedSymbol = "IBM";
    QTest::mouseClick(d.cmdSaveChart, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(folder.exists("Signal/IBM.bmp"));
}

// The strategy built through the widgets is saved, everything is reset, and the file is loaded
// back; the loaded strategy must equal the saved one and refill the widgets and keys.
TEST_F(ChartOptionDialogTest, AStrategySavedAndLoadedThroughTheDialogRoundTrips) {
    frmChartOption& d = open();
    choose(d.cboIndicator[0], "  Stochastics (STOC)");
    typeInto(d.txt1[0], "21");
    choose(d.cboIndicator[1], "  EMA (EMA)");
    choose(d.cboOn[1], "Indicator #1 - Line 2");
    d.TabSignal->setCurrentIndex(1);
    choose(d.cboBull0[0], "Indicator #1");
    choose(d.cboBull1[0], "Ind-Line1");
    choose(d.cboBull2[0], ">=");
    choose(d.cboBull3[0], "50");
    d.TabSignal->setCurrentIndex(2);
    choose(d.cboBuy0[3], "Indicator #2");
    choose(d.cboBuy1[3], "Ind-Line1");
    choose(d.cboBuy2[3], "CrossDown");
    choose(d.cboBuy3[3], "Close");
    QTest::mouseClick(d.chkinBullTrend[2], Qt::LeftButton);
    d.TabSignal->setCurrentIndex(3);
    QTest::mouseClick(d.chkSellTC, Qt::LeftButton);
    const Strategy saved = d.strategy();

    // The name is given without an extension, and ".SIG" is added on saving.
    dialogs.fileAnswers.push_back(folder.path() + "Signal/mine");
    QTest::mouseClick(d.cmdSaveOpt, Qt::LeftButton);
    ASSERT_EQ(dialogs.fileFilters.size(), 1u);
    EXPECT_EQ(dialogs.fileFilters[0], "SignalChart Setup Files (*.SIG)");
    EXPECT_EQ(dialogs.fileFolders[0], folder.path() + "Signal");
    ASSERT_TRUE(folder.exists("Signal/mine.SIG"));
    // The hook has counted two auto-hide clearings by the end of this save.
    EXPECT_EQ(autoHideCleared, 2);

    // Everything back to empty, then the file.
    QTest::mouseClick(d.cmdResetSell, Qt::LeftButton);
    d.TabSignal->setCurrentIndex(2);
    QTest::mouseClick(d.cmdResetBuy, Qt::LeftButton);
    QTest::mouseClick(d.cmdResetCBuy, Qt::LeftButton);
    d.TabSignal->setCurrentIndex(1);
    QTest::mouseClick(d.cmdResetBull, Qt::LeftButton);
    d.TabSignal->setCurrentIndex(0);
    QTest::mouseClick(d.cmdIndReset, Qt::LeftButton);
    // Taken together, the five resets give a default Strategy.
    ASSERT_EQ(d.strategy(), Strategy{});

    dialogs.fileAnswers.push_back(folder.path() + "Signal/mine.SIG");
    QTest::mouseClick(d.cmdLoadOpt, Qt::LeftButton);
    EXPECT_EQ(dialogs.fileFilters.back(), "SignalChart Setup Files (*.SIG)");
    EXPECT_EQ(dialogs.fileFolders.back(), folder.path() + "Signal");
    EXPECT_EQ(d.strategy(), saved);
    EXPECT_EQ(d.cboIndicator[0]->currentText(), "  Stochastics (STOC)");
    EXPECT_EQ(d.txt1[0]->text(), "21");
    EXPECT_EQ(d.cboOn[1]->currentText(), "Indicator #1 - Line 2");
    EXPECT_EQ(d.cboBull2[0]->currentText(), ">=");
    EXPECT_EQ(d.cboBuy2[3]->currentText(), "CrossDown");
    EXPECT_TRUE(d.chkinBullTrend[2]->isChecked());
    EXPECT_FALSE(d.chkSellTC->isChecked());
    // STOC is indicator 13; the typed 21 is kept and its other parameters default to 3.
    EXPECT_EQ(key("Ind0"), "13,21,3,3,4,");
    EXPECT_EQ(key("SellTC"), "0");

    // A cancelled file dialog changes nothing.
    QTest::mouseClick(d.cmdLoadOpt, Qt::LeftButton);
    EXPECT_EQ(d.strategy(), saved);

    // Nor does a file that is not a strategy: it is refused with its name and what is wrong.
    folder.write("Signal/cut.SIG", folder.read("Signal/mine.SIG")->substr(0, 100));
    dialogs.fileAnswers.push_back(folder.path() + "Signal/cut.SIG");
    const std::size_t shown = dialogs.messages.size();
    QTest::mouseClick(d.cmdLoadOpt, Qt::LeftButton);
    EXPECT_EQ(d.strategy(), saved);
    EXPECT_EQ(key("SellTC"), "0");
    ASSERT_EQ(dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs.messages.back().text, "Cannot load " + folder.path() +
                                                "Signal/cut.SIG: it is not a strategy file: line 3 is cut off (it does "
                                                "not end with \";\")");
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
    EXPECT_EQ(d.cboIndicator[0]->currentText(), "  Stochastics (STOC)");
}

// Saving to a name whose ".SIG" file exists asks first. "No" leaves the old contents; "yes"
// overwrites them with the strategy, whose records are separated by ";".
TEST_F(ChartOptionDialogTest, SavingOverAnExistingFileWithoutExtensionAsksFirst) {
    folder.write("Signal/mine.SIG", "old");
    frmChartOption& d = open();
    dialogs.fileAnswers.push_back(folder.path() + "Signal/mine");
    dialogs.questionAnswers.push_back(false);
    QTest::mouseClick(d.cmdSaveOpt, Qt::LeftButton);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(folder.read("Signal/mine.SIG"), "old");

    dialogs.fileAnswers.push_back(folder.path() + "Signal/mine");
    dialogs.questionAnswers.push_back(true);
    QTest::mouseClick(d.cmdSaveOpt, Qt::LeftButton);
    EXPECT_EQ(folder.read("Signal/mine.SIG")->substr(0, 8), "0,,,,;0,");

    // A file that cannot be written is reported.
    dialogs.fileAnswers.push_back(folder.path() + "no/such/folder/x.SIG");
    QTest::mouseClick(d.cmdSaveOpt, Qt::LeftButton);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
}

// Close and Escape both only hide the dialog. Shown again, it keeps the chosen SMA and its default
// first parameter "13".
TEST_F(ChartOptionDialogTest, CloseAndEscapeOnlyHide) {
    frmChartOption& d = open();
    choose(d.cboIndicator[0], "  SMA (SMA)");
    QTest::mouseClick(d.cmdHide, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    d.showDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // Shown again it still holds the strategy.
    d.showDialog();
    EXPECT_EQ(d.cboIndicator[0]->currentText(), "  SMA (SMA)");
    EXPECT_EQ(d.strategy().indicatorSlots[0].param1, "13");
}

// Activating the window gives Re-Draw the focus. A click in a parameter box selects its whole
// text, here ULT's default "14"; the short waits let the focus events be handled.
TEST_F(ChartOptionDialogTest, AParameterBoxSelectsItsTextOnFocus) {
    frmChartOption& d = open();
    choose(d.cboIndicator[4], "  Ultimate Oscillator (ULT)");
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::qWait(50);
    // Activation puts the focus on Re-Draw.
    EXPECT_TRUE(d.cmdCustom->hasFocus());
    QTest::mouseClick(d.txt2[4], Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_TRUE(d.txt2[4]->hasFocus());
    EXPECT_EQ(d.txt2[4]->selectedText(), "14");
}

}  // namespace
}  // namespace tavrix
