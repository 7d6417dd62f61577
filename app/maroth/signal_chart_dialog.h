#pragma once
// The Signal Chart dialog (the strategy dialog) and the signal chart of the
// Advanced Charting tab it drives: the chart made part of the main window
// before it loads, the dialog loaded hidden once the window shows.
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_dialogs.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"
#include "strategy/ui/frm_chart_option.h"

namespace tavrix {

class frmMain;
class MainTools;

// The program's pieces the dialog and the chart share, all kept by the caller for the whole run.
struct SignalChartDialog {
    Strategy& strategy;       // the program's one strategy, which the dialog edits
    QuoteTable& quotes;       // the one quote table
    QtDialogs& dialogs;       // the dialog's messages and file dialogs
    QtCanvas& picture;        // the chart picture, reused from chart to chart
    frmChartOption*& dialog;  // null until loaded; then a child of the window
};

// The signal chart as part of the window (call before it loads): it draws with
// the dialog's choices once the dialog is loaded, the stored ones before.
void attachSignalChart(frmMain& window, const SignalChartDialog& parts);

// The dialog is made and loaded hidden when the window shows its first frame,
// so the window does not wait for a dialog no one sees yet; a window kept
// from drawing (minimised) gets it two seconds later all the same.
void loadChartOptionWhenDrawn(frmMain& window, const SignalChartDialog& parts, MainTools& tools);

}  // namespace tavrix
