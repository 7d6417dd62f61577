/*
 * Turns one symbol into a chart page shown in the pane. procSignalChart checks the symbol;
 * getSignalFile then loads quotes unless the table already holds that symbol, runs
 * computeChartData, draws onto the shared canvas and saves the BMP. writeChartPage next writes the
 * HTML page that points at that image, and the pane navigates to it. Any failure shows a message
 * page through displayMSG instead, or a warning dialog if that page cannot be written. Display
 * choices come from the chartChoices hook when it is set, else from the settings store with each
 * index kept in range.
 */
#include "chart/signal_chart_request.h"

#include "chart/html_text.h"
#include "chart/load_error_text.h"
#include "chart/message_page.h"
#include "chart/report_page.h"
#include "chart/signal_chart.h"
#include "platform/html_escape.h"
#include "platform/files.h"
#include "platform/text_util.h"
#include "quotes/chart_choices.h"
#include "quotes/chart_loaders.h"
#include "quotes/number_text.h"
#include "quotes/symbol_forms.h"
#include "strategy/chart_data.h"
#include "strategy/strategy_store.h"

namespace tavrix {

namespace {

// Reads a setting as a 16-bit number; anything that does not parse or lies outside 0..last gives
// the fallback, e.g. a stored Period of 7 becomes 1.
int storedInt(const SettingsStore& store, const char* key, int fallback, int last) {
    auto v = parseInt16(store.get(kSignalSection, key, std::to_string(fallback)));
    return v && *v >= 0 && *v <= last ? *v : fallback;
}

}  // namespace

ChartChoices storedChartChoices(const SettingsStore& store, const RemoteConfig& config) {
    ChartChoices c;
    c.chartSize = storedInt(store, "ChartSize", 1, 3);
    c.period = storedInt(store, "Period", 1, 5);
    c.candle = storedInt(store, "Candle", 1, 2);
    c.frequency = storedInt(store, "Frequency", kDailyFrequency, kDailyFrequency);
    // Unless all three of SRV, SRC and SH3 are set, the frequency is forced to daily.
    if (config.SRV.empty() || config.SRC.empty() || config.SH3.empty()) c.frequency = kDailyFrequency;
    c.realTime = store.get(kSignalSection, "RealTime", "0") == "1";
    return c;
}

// Out-of-range choices fall back: frequency to daily, period and size to 1, chart type to Candle.
// A candle value from 0 to 2 is cast straight to ChartType, so the enum's order must follow the
// dialog's list.
chart::ChartRequest chartRequest(const std::string& symbol, const ChartChoices& choices) {
    chart::ChartRequest r;
    r.symbol = symbol;
    r.frequency = choices.frequency >= 0 && choices.frequency <= kDailyFrequency ? choices.frequency : kDailyFrequency;
    r.frequencyText = std::string(kFrequencyTexts[static_cast<std::size_t>(r.frequency)]);
    r.barsChoice = choices.period >= 0 && choices.period <= 5 ? choices.period : 1;
    r.barsText = std::string(kBarsTexts[static_cast<std::size_t>(r.barsChoice)]);
    r.chartSize = choices.chartSize >= 0 && choices.chartSize <= 3 ? choices.chartSize : 1;
    r.chartType = choices.candle >= 0 && choices.candle <= 2 ? static_cast<chart::ChartType>(choices.candle)
                                                             : chart::ChartType::Candle;
    return r;
}

SignalChartRequest::SignalChartRequest(SignalChartServices services)
    : SignalChartRequest(services, files::programFolder()) {}

SignalChartRequest::SignalChartRequest(SignalChartServices services, std::string programFolder)
    : s_(services), folder_(std::move(programFolder)) {}

std::string SignalChartRequest::imagePath() const { return files::programPath(folder_, kChartImage); }
std::string SignalChartRequest::pagePath() const { return files::programPath(folder_, kChartPage); }

ChartChoices SignalChartRequest::choices() const {
    return chartChoices ? chartChoices() : storedChartChoices(s_.settings, s_.config);
}

void SignalChartRequest::displayMSG(BrowserPane& pane, const std::string& text) {
    const files::WriteResult shown =
        tavrix::displayMSG(pane, text, folder_, s_.events, currentTabPane ? currentTabPane() : nullptr);
    // When the message page cannot be written, the write failure goes to a warning dialog instead.
    if (!shown) s_.dialogs.message(shown.message(), MessageIcon::Warning);
}

void SignalChartRequest::procSignalChart(const std::string& symbol) {
    if (hideStrategyDialog) hideStrategyDialog();
    std::string sym = symbol;
    // '+' counts as a separator: "IBM+" becomes "IBM", while "IBM+MSFT" becomes "IBM MSFT" and is
    // refused as several stocks; a lone "+" trims to empty and gets the no-symbol warning.
    if (sym.find('+') != std::string::npos) {
        for (char& ch : sym)
            if (ch == '+') ch = ' ';
        sym = std::string(text::trimView(sym));
    }
    if (sym.find(' ') != std::string::npos) {
        s_.dialogs.message(kMultipleStocksWarning, MessageIcon::Warning);
        return;
    }
    if (sym.empty()) {
        s_.dialogs.message(kNoSymbolWarning, MessageIcon::Warning);
        return;
    }
    // On failure getSignalFile has already shown its own page.
    if (!getSignalFile(sym)) return;
    if (const files::WriteResult written = writeChartPage(); !written) {
        displayMSG(s_.pane, "<font size=+1>Cannot show Signal Chart for " + htmlEscape(chartSymbol(sym)) +
                                "</font><br><br>" + htmlEscape(written.message()));
        return;
    }
    s_.pane.navigate(pagePath());
}

bool SignalChartRequest::getSignalFile(const std::string& symbol) {
    QuoteTable& table = s_.table;
    // Cleared first so an error left by an earlier request cannot pick this request's failure
    // text.
    table.loadError = LoadError::None;
    const std::string s = chartSymbol(symbol);
    const std::string shown = htmlEscape(s);
    // Shown before loading so the pane has something to show while the fetch runs.
    displayMSG(s_.pane, "<font size=+1>Loading data for " + shown + ", please wait ...</font>");

    const ChartChoices ch = choices();
    // A table that already holds enough bars for the same symbol, compared case-insensitively, is
    // reused without fetching.
    bool loaded = table.barCount >= chart::kMinimumBars && text::upper(s) == text::upper(table.loadedSymbol);
    if (!loaded) {
        LoadEnvironment env{s_.fetcher, s_.events, s_.clock, s_.random, s_.config, ch.frequency, ch.realTime};
        loaded = loadSeriesForFrequency(table, env, s) && table.barCount >= chart::kMinimumBars;
    }

    std::string saveFailure;
    if (loaded) {
        computeChartData(table, s_.strategy, s_.events);
        SignalChartResult drawn = drawSignalChart(s_.canvas, table, s_.strategy, chartRequest(s, ch));
        if (drawn.drawn) {
            currentBars_ = drawn.bars;
            if (barsShown) barsShown(drawn.bars);
            files::makeFolder(files::programPath(folder_, kChartFolder));
            // Drawn again on every request: a scratch file.
            const files::WriteResult saved =
                s_.canvas.save(imagePath(), ImageFormat::Bmp, 98, files::Durability::Scratch);
            if (saved) return true;
            // A page whose image cannot be written would show a stale or broken chart.
            table.loadError = LoadError::CannotSaveChart;
            saveFailure = saved.message();
        }
    }

    // A failure that set no error of its own is reported as CannotGetChart.
    if (table.loadError == LoadError::None) table.loadError = LoadError::CannotGetChart;
    // The server's no-data reason is used unless it is empty or the failure came from saving the
    // image.
    std::string page = table.noDataReason.empty() || table.loadError == LoadError::CannotSaveChart
                           ? loadErrorFragment(table.loadError, shown, ch.frequency != kDailyFrequency)
                           : noPricesFragment(shown, table.noDataReason);
    // Why the image could not be written (disk full, permission).
    if (!saveFailure.empty()) page += "<br><br>" + htmlEscape(saveFailure);
    displayMSG(s_.pane, page);
    return false;
}

files::WriteResult SignalChartRequest::writeChartPage() {
    // The image line gets the address built from imagePath(); the page is written as a scratch
    // file, like the image.
    return files::writeTextLines(
        pagePath(), reportPageLines(s_.table, s_.strategy, s_.config.TIP, chart::imageAddress(imagePath())),
        files::Durability::Scratch);
}

}  // namespace tavrix
