/*
 * Joins the signal chart to the main window and creates the chart-option dialog lazily, once the
 * window has drawn. Both functions share the caller's frmChartOption pointer through
 * SignalChartDialog::dialog. The chart callbacks test that pointer on every call and use the
 * stored choices while it is null; loadChartOptionWhenDrawn fills it in.
 */
#include "signal_chart_dialog.h"

#include <QTimer>

#include "browser/ui/frm_main.h"
#include "chart/signal_chart_request.h"
#include "main_tools.h"

namespace tavrix {

void attachSignalChart(frmMain& window, const SignalChartDialog& parts) {
    ToolHost& host = window.host();
    // This is a reference to the caller's pointer, not a copy, so the callbacks see the dialog as
    // soon as load sets it.
    frmChartOption*& dialog = parts.dialog;
    window.attachSignalChart(SignalChartParts{parts.strategy, parts.quotes, parts.picture, parts.dialogs,
                                              [&host, &dialog] {
        return dialog ? dialog->displayChoices() : storedChartChoices(host.settings(), host.remoteValues());
                                              },
                                              [&dialog] {
        if (dialog) dialog->hide();
    },
                             [&dialog](int frequency) {
        if (dialog) dialog->setFrequency(frequency);
    }});
}

void loadChartOptionWhenDrawn(frmMain& window, const SignalChartDialog& parts, MainTools& tools) {
    ToolHost& host = window.host();
    // parts is copied into the lambda, but its members are references, so parts.dialog still
    // writes through to the caller's pointer.
    auto load = [&host, parts, &tools] {
        // Both the drawn signal and the timer run this lambda, and drawn may fire again later. The
        // first run builds the dialog; every later run returns here.
        if (parts.dialog) return;
        ChartOptionHooks hooks;
        hooks.symbolBoxText = [&host] { return host.symbolBoxText(); };
        hooks.procSignalChart = [&host](const std::string& symbol) { host.chartSymbol(symbol); };
        hooks.clearAutoHide = [&host] { host.setAutoHide(false); };
        frmChartOption*& dialog = parts.dialog;
        hooks.editSavedChart = [&tools, &dialog](const std::string& name) {
            tools.draw().editSavedChart(name, dialog);
        };
        dialog = new frmChartOption(ChartOptionServices{parts.strategy, host.settings(), parts.dialogs, parts.quotes,
                                                        host.tree(), host.remoteValues(), host.programFolder()},
                                    hooks, host.dialogParent());
        // The shared dialogs object is reparented to the new dialog, so its later messages and
        // file dialogs are parented to the chart-option dialog.
        parts.dialogs.setParent(dialog);
        dialog->load();
        tools.chartOption().setDialog(dialog);
    };
    QObject::connect(&window, &frmMain::drawn, &window, load);
    // Fallback for a window that never draws, such as a minimised one: the dialog is made after
    // 2000 ms anyway.
    QTimer::singleShot(2000, &window, load);
}

}  // namespace tavrix
