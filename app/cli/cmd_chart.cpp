// tavrix-cli chart: draws the signal chart of one or more symbols (or of a price
// file) and writes the image and the chart page with its performance report.
#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "chart/chart_file_name.h"
#include "chart/html_text.h"
#include "chart/report_page.h"
#include "chart/signal_chart.h"
#include "chart/signal_chart_request.h"
#include "cli_common.h"
#include "commands.h"
#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_system.h"
#include "quotes/chart_choices.h"
#include "quotes/chart_loaders.h"
#include "quotes/symbol_forms.h"
#include "quotes/trade_list.h"
#include "strategy/chart_data.h"

namespace {

using namespace tavrix;

struct ChartOptions {
    cli::SourceOptions source;
    std::optional<int> size, bars, type;
    bool png = false;
    std::string out;
};

[[noreturn]] void failWith(const std::string& message) {
    cli::printError("chart", message);
    throw CLI::RuntimeError(1);
}

int barsPosition(int bars) {
    for (std::size_t i = 0; i < kBarsTexts.size(); ++i)
        if (kBarsTexts[i] == std::to_string(bars)) return static_cast<int>(i);
    return 1;
}

class ChartWriter {
public:
    ChartWriter(const ChartOptions& o, const Strategy& strategy, const ChartChoices& choices,
                std::vector<std::string> tips)
        : o_(o), strategy_(strategy), choices_(choices), tips_(std::move(tips)) {}

    // Computes, draws and writes one chart of the loaded table; false on a write failure.
    bool write(QuoteTable& table, const std::string& symbol, const std::string& name) {
        cli::NoEvents noEvents;
        computeChartData(table, strategy_, noEvents);
        SignalChartResult drawn = drawSignalChart(canvas_, table, strategy_, chartRequest(symbol, choices_));
        if (!drawn.drawn) {
            std::cerr << "tavrix-cli chart: " << symbol << ": fewer than 30 bars\n";
            return false;
        }
        const std::string base = files::programPath(o_.out, name);
        const auto durable = files::Durability::Durable;
        files::WriteResult written = canvas_.save(base + ".bmp", ImageFormat::Bmp, 98, durable);
        if (written && o_.png) written = canvas_.save(base + ".png", ImageFormat::Png, 98, durable);
        if (written) {
            auto lines = reportPageLines(table, strategy_, tips_, chart::imageAddress(name + ".bmp"));
            written = files::writeTextLines(base + ".htm", lines, durable);
        }
        if (!written) {
            std::cerr << "tavrix-cli chart: " << written.message() << "\n";
            return false;
        }
        std::printf("%s: %d bars, %zu trades, %s.htm\n", symbol.c_str(), drawn.bars, tradesFromSignals(table).size(),
                    base.c_str());
        return true;
    }

private:
    const ChartOptions& o_;
    const Strategy& strategy_;
    ChartChoices choices_;
    std::vector<std::string> tips_;
    QtCanvas canvas_;
};

void runChart(const ChartOptions& o) {
    // Text on the chart needs the font system of a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "tavrix-cli";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QtEventPump events;
    QtSettingsStore userSettings;

    std::error_code ec;
    std::filesystem::create_directories(o.out, ec);
    if (!std::filesystem::is_directory(o.out)) failWith("cannot create " + o.out);
    // Temporary files of an earlier run that was killed while writing (of
    // chart files only: the folder may hold other programs' files).
    files::removeLeftoverTemporaries(o.out, [](std::string_view target) {
        for (std::string_view end : {".bmp", ".png", ".htm"})
            if (target.size() > end.size() && target.substr(target.size() - end.size()) == end) return true;
        return false;
    });

    std::string error;
    cli::RunSettings fileSettings;
    auto strategy = cli::loadRunStrategy(o.source.strategyFile, userSettings, fileSettings, error);
    if (!strategy) failWith(error);
    cli::ConsoleDialogs dialogs;
    if (!validate(*strategy, dialogs)) failWith("the strategy has an incomplete rule");

    ChartChoices choices = storedChartChoices(userSettings, RemoteConfig{});
    choices.frequency = o.source.frequency;
    choices.realTime = o.source.realTime;
    if (o.size) choices.chartSize = *o.size;
    if (o.bars) choices.period = barsPosition(*o.bars);
    if (o.type) choices.candle = *o.type;

    QuoteTable table;
    int failures = 0;
    if (!o.source.csv.empty()) {
        if (!cli::loadCsvFile(table, o.source.csv, error)) failWith(error);
        ChartWriter writer(o, *strategy, choices, {});
        std::string stem = std::filesystem::path(o.source.csv).stem().string();
        if (!writer.write(table, stem, chart::chartFileName(stem))) ++failures;
    } else {
        QtPageFetcher fetcher;
        auto config = cli::fetchRemoteConfiguration(o.source.server, fetcher, events, userSettings, error);
        if (!config) failWith(error);
        ChartWriter writer(o, *strategy, choices, config->TIP);
        SystemClock clock;
        SystemRandom random;
        for (const std::string& symbol : o.source.symbols) {
            LoadEnvironment env{fetcher, events, clock, random, *config, choices.frequency, choices.realTime};
            const std::string s = chartSymbol(symbol);
            table.loadError = LoadError::None;
            if (!loadSeriesForFrequency(table, env, s) || table.barCount < chart::kMinimumBars) {
                std::cerr << "tavrix-cli chart: " << symbol << ": " << cli::loadFailureText(table.loadError, s) << "\n";
                ++failures;
                continue;
            }
            if (!writer.write(table, s, chart::chartFileName(symbol))) ++failures;
        }
    }
    if (failures > 0) throw CLI::RuntimeError(1);
}

}  // namespace

void addChartCommand(CLI::App& app) {
    auto options = std::make_shared<ChartOptions>();
    CLI::App* cmd = app.add_subcommand("chart", "Draw signal charts and write their performance report pages");
    cli::addSourceOptions(*cmd, options->source, true);
    cmd->add_option("--size", options->size, "Chart size: 0..3 = 520, 620, 720, 820 px plot width")
        ->check(CLI::Range(0, 3));
    cmd->add_option("--bars", options->bars, "Bars shown: 60, 90, 120, 180, 240 or 380")
        ->check(CLI::IsMember({60, 90, 120, 180, 240, 380}));
    cmd->add_option("--type", options->type, "Chart type: 0 = OHLC, 1 = Candle, 2 = Line")->check(CLI::Range(0, 2));
    cmd->add_flag("--png", options->png, "Also write the chart as PNG");
    cmd->add_option("--out", options->out, "Folder for NAME.bmp and NAME.htm")->required();
    cmd->callback([options] {
        cli::requireSource(options->source);
        runChart(*options);
    });
}
