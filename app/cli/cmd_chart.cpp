// tavrix-cli chart: draws the signal chart of one or more symbols (or of a price
// file) and writes the image and the chart page with its performance report.
#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QThread>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "chart/chart_file_name.h"
#include "chart/html_text.h"
#include "chart/report_page.h"
#include "chart/signal_chart.h"
#include "chart/signal_chart_request.h"
#include "chart/signal_marks.h"
#include "cli_common.h"
#include "command_application.h"
#include "commands.h"
#include "ordered_batch.h"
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
    int jobs = 0;  // 0: one per core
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

    // Computes, draws and writes one chart of the loaded table; the outcome
    // holds the report line, or says why nothing was written.
    cli::ItemOutcome write(QuoteTable& table, const std::string& symbol, const std::string& name) {
        cli::ItemOutcome outcome;
        cli::NoEvents noEvents;
        computeChartData(table, strategy_, noEvents);
        SignalChartResult drawn = drawSignalChart(canvas_, table, strategy_, chartRequest(symbol, choices_));
        if (!drawn.drawn) {
            outcome.err = "tavrix-cli chart: " + symbol + ": fewer than 30 bars\n";
            outcome.ok = false;
            return outcome;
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
            outcome.err = "tavrix-cli chart: " + written.message() + "\n";
            outcome.ok = false;
            return outcome;
        }
        if (table.samplePrices) outcome.err = "tavrix-cli chart: " + symbol + ": " + chart::kSamplePricesMark + "\n";
        else if (table.adjustedPrices)
            outcome.err = "tavrix-cli chart: " + symbol + ": prices " + chart::kAdjustedPricesMark + "\n";
        outcome.out = symbol + ": " + std::to_string(drawn.bars) + " bars, " +
                      std::to_string(tradesFromSignals(table).size()) + " trades, " + base + ".htm\n";
        return outcome;
    }

private:
    const ChartOptions& o_;
    const Strategy& strategy_;
    ChartChoices choices_;
    std::vector<std::string> tips_;
    QtCanvas canvas_;
};

// One symbol's series as its loader left it.
struct LoadedSeries {
    QuoteTable table;
    std::string failure;  // the error line when no chart can be drawn
};

// Runs a function on a QThread (a fetcher needs a thread that can run an event loop).
std::function<void()> spawnQThread(std::function<void()> work) {
    std::shared_ptr<QThread> thread(QThread::create(std::move(work)));
    thread->start();
    return [thread] { thread->wait(); };
}

// "done/total charts, N charts/s, S s left" on the error stream when it is a terminal.
class ProgressLine {
public:
    explicit ProgressLine(int total) : total_(total), shown_(::isatty(STDERR_FILENO) == 1) {}

    // Clears the line so that a message can take its place.
    void clear() {
        if (!drawn_) return;
        std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }
    // Draws the line again: at once after a clear, else at most ten times a second.
    void update(int done) {
        if (!shown_) return;
        std::fflush(stdout);
        const auto now = std::chrono::steady_clock::now();
        if (drawn_ && done < total_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        drawn_ = done < total_;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? done / seconds : 0;
        const double left = rate > 0 ? (total_ - done) / rate : 0;
        std::fprintf(stderr, "\r\033[K%d/%d charts, %.0f charts/s, %.0f s left", done, total_, rate, left);
        if (done == total_) std::fputc('\n', stderr);
        std::fflush(stderr);
    }

private:
    int total_;
    bool shown_;
    bool drawn_ = false;  // the line is on the screen now
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_{};
};

// Loads and charts every --symbol: `jobs` fetchers keep requests in flight while
// `jobs` drawers, each with its own canvas, chart what is loaded. Report lines
// and messages come out in the order of the symbols. Returns the failures.
int chartSymbols(const ChartOptions& o, const Strategy& strategy, const ChartChoices& choices,
                 const RemoteConfig& config) {
    const auto& symbols = o.source.symbols;
    const int count = static_cast<int>(symbols.size());
    // No more workers than symbols: each worker holds a fetcher or a canvas.
    const int jobs =
        std::min(count, o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

    cli::BatchStages<LoadedSeries> stages;
    stages.makeLoader = [&]() -> std::function<LoadedSeries(int)> {
        struct Loader {
            QtPageFetcher fetcher;
            cli::NoEvents events;
            SystemClock clock;
            SystemRandom random;
        };
        auto own = std::make_shared<Loader>();
        own->fetcher.setTimeout(10);
        return [&, own](int i) {
            LoadedSeries loaded;
            const std::string& symbol = symbols[static_cast<std::size_t>(i)];
            LoadEnvironment env{own->fetcher, own->events,       own->clock,      own->random,
                                config,       choices.frequency, choices.realTime};
            const std::string s = chartSymbol(symbol);
            if (!loadSeriesForFrequency(loaded.table, env, s) || loaded.table.barCount < chart::kMinimumBars)
                loaded.failure = "tavrix-cli chart: " + symbol + ": " + cli::loadFailureText(loaded.table, s) + "\n";
            return loaded;
        };
    };
    stages.makeDrawer = [&]() -> std::function<cli::ItemOutcome(int, LoadedSeries&)> {
        auto writer = std::make_shared<ChartWriter>(o, strategy, choices, config.TIP);
        return [&, writer](int i, LoadedSeries& loaded) {
            if (!loaded.failure.empty()) return cli::ItemOutcome{{}, loaded.failure, false};
            const std::string& symbol = symbols[static_cast<std::size_t>(i)];
            return writer->write(loaded.table, chartSymbol(symbol), chart::chartFileName(symbol));
        };
    };
    // Symbols whose charts share a file name are written in their order.
    std::map<std::string, int> lastWith;
    for (int i = 0; i < count; ++i) {
        auto [it, fresh] = lastWith.try_emplace(chart::chartFileName(symbols[static_cast<std::size_t>(i)]), i);
        stages.sameAs.push_back(fresh ? -1 : it->second);
        it->second = i;
    }
    stages.spawn = spawnQThread;

    ProgressLine progress(count);
    return cli::runOrderedBatch<LoadedSeries>(count, jobs, 2 * jobs + 2, stages,
                                              [&](int i, const cli::ItemOutcome& outcome) {
        // The progress line makes way for what the item reports (on a terminal both
        // streams share the screen), then is drawn again below it.
        if (!outcome.err.empty() || !outcome.out.empty()) progress.clear();
        if (!outcome.err.empty()) {
            std::fflush(stdout);
            std::cerr << outcome.err << std::flush;
        }
        std::fputs(outcome.out.c_str(), stdout);
        progress.update(i + 1);
    });
}

void runChart(const ChartOptions& o) {
    // Text on the chart needs the font system of a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const cli::CommandApplication<QGuiApplication> app;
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

    int failures = 0;
    if (!o.source.csv.empty()) {
        QuoteTable table;
        const auto read = cli::priceReadOptions(o.source, error);
        if (!read || !cli::loadCsvFile(table, o.source.csv, *read, error)) failWith(error);
        ChartWriter writer(o, *strategy, choices, {});
        std::string stem = std::filesystem::path(o.source.csv).stem().string();
        const cli::ItemOutcome outcome = writer.write(table, stem, chart::chartFileName(stem));
        std::fputs(outcome.out.c_str(), stdout);
        std::cerr << outcome.err;
        if (!outcome.ok) ++failures;
    } else {
        QtPageFetcher fetcher;
        auto config = cli::fetchRemoteConfiguration(o.source.server, fetcher, events, userSettings, error);
        if (!config) failWith(error);
        failures = chartSymbols(o, *strategy, choices, *config);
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
    cmd->add_option("--jobs", options->jobs, "Charts drawn at once (default: one per core)")->check(CLI::Range(1, 256));
    cmd->callback([options] {
        cli::requireSource(options->source);
        runChart(*options);
    });
}
