// The signal chart from a loaded table: computation, drawing an 885 px chart
// with four indicator panes, the bitmap and the chart page, alone and together.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <memory>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chart/report_page.h"
#include "chart/signal_chart.h"
#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "quotes/chart_choices.h"
#include "quotes/quote_table.h"
#include "strategy/chart_data.h"
#include "strategy/strategy.h"

namespace {

using namespace tavrix;

// Processing events does nothing, so computeChartData's event pumping adds no time to the
// measurements.
class NoEvents final : public EventPump {
public:
    void processEvents() override {}
};

// For comparison only: a surface that keeps one painter open between drawing
// calls (QtCanvas opens one per call). Shows what that costs the chart.
class OpenPainterCanvas final : public Canvas {
public:
    OpenPainterCanvas() { font_.setStyleStrategy(QFont::NoAntialias); }
    // The open painter is ended before the image is replaced, so no painter stays open on the old
    // image.
    void reset(int w, int h, Rgb bg) override {
        painter_.reset();
        image_ = QImage(w, h, QImage::Format_RGB32);
        image_.fill(QColor(bg.r, bg.g, bg.b));
    }
    int width() const override { return image_.width(); }
    int height() const override { return image_.height(); }
    void setPen(const Pen& p) override {
        QPen pen(QColor(p.color.r, p.color.g, p.color.b));
        // Widths below 1 are drawn as 1, and every style other than Solid becomes a dotted line.
        pen.setWidthF(p.width < 1 ? 1 : p.width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setStyle(p.style == DashStyle::Solid ? Qt::SolidLine : Qt::DotLine);
        painter().setPen(pen);
    }
    void line(double x1, double y1, double x2, double y2) override {
        painter().drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void box(double x1, double y1, double x2, double y2, bool filled, Rgb fill) override {
        // The corners are normalised, so either corner order gives the same rectangle.
        QRectF r(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
        if (filled) painter().fillRect(r, QColor(fill.r, fill.g, fill.b));
        painter().drawRect(r);
    }
    void ellipse(double x1, double y1, double x2, double y2, bool filled, Rgb fill) override {
        // The brush is set only for this call and cleared afterwards, so later box outlines are
        // not filled by it.
        painter().setBrush(filled ? QBrush(QColor(fill.r, fill.g, fill.b)) : QBrush());
        painter().drawEllipse(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
        painter().setBrush(QBrush());
    }
    // Pixel access, copying and loading do nothing on this surface.
    void setPixel(int, int, Rgb) override {}
    Rgb pixel(int, int) const override { return {}; }
    void setFont(double size, bool bold) override {
        font_.setPointSizeF(size);
        font_.setBold(bold);
        painter().setFont(font_);
        // The metrics are rebuilt on each font change. text, textWidth and textHeight read them,
        // so setFont must run before any of those.
        metrics_ = std::make_unique<QFontMetricsF>(font_, &image_);
    }
    void text(double x, double y, const std::string& t, Rgb c) override {
        QPen keep = painter().pen();
        painter().setPen(QColor(c.r, c.g, c.b));
        // y is the top of the text, and adding the ascent turns it into the baseline that drawText
        // takes.
        painter().drawText(QPointF(x, y + metrics_->ascent()), QString::fromStdString(t));
        painter().setPen(keep);
    }
    double textWidth(const std::string& t) const override {
        return metrics_->horizontalAdvance(QString::fromStdString(t));
    }
    double textHeight(const std::string&) const override { return metrics_->height(); }
    void copyFrom(const Canvas&, int, int, int, int, int, int) override {}
    PictureLoad load(const std::string&) override { return {}; }
    files::WriteResult save(const std::string& path, ImageFormat, int, files::Durability) const override {
        // The painter is ended first so all drawing reaches the image; painter_ is mutable so this
        // const method can do it. The image is written as 24-bit BMP whatever format or quality is
        // passed.
        painter_.reset();
        if (QImageWriter(QString::fromStdString(path), "BMP").write(image_.convertToFormat(QImage::Format_RGB888)))
            return {path, {}};
        return {path, "not written"};
    }

private:
    QPainter& painter() {
        // Made on first use and kept open until reset or save ends it.
        if (!painter_) painter_ = std::make_unique<QPainter>(&image_);
        return *painter_;
    }
    QImage image_{1, 1, QImage::Format_RGB32};
    QFont font_{QStringLiteral("DejaVu Sans")};
    mutable std::unique_ptr<QPainter> painter_;
    std::unique_ptr<QFontMetricsF> metrics_;
};

// 530 daily bars, as a full load leaves the table.
void loadTable(QuoteTable& t) {
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    // The close is a slow upward drift plus two sine waves. For example, i = 1 gives close ≈
    // 41.53, open 41.23, high 42.13, low 40.73 and volume 157919.
    for (int i = 1; i <= kMaxBars; ++i) {
        double c = 40 + 6 * std::sin(i / 9.0) + 2 * std::sin(i / 2.3) + 0.02 * i;
        char line[160];
        std::snprintf(line, sizeof line, "2024-%02d-%02d,%.2f,%.2f,%.2f,%.2f,%d", 1 + (i / 28) % 12, 1 + i % 28,
                      c - 0.3, c + 0.6, c - 0.8, c, 150000 + 7919 * (i % 13));
        t.setRow(i, line);
    }
    // The counters are set by hand after the rows, so the table reads as fully loaded with its
    // last bar shown.
    t.barCount = kMaxBars;
    t.lastShownBar = kMaxBars;
    t.loadedSymbol = "MSFT";
}

// Looks up the catalogue position of the code; the three parameter strings, including "" and
// "---", are stored as given. source defaults to 4 unless a slot passes another value.
IndicatorSlot slot(const char* code, const char* p1, const char* p2, const char* p3, int source = 4) {
    IndicatorSlot s;
    s.indicator = static_cast<std::int16_t>(cataloguePosition(code));
    s.param1 = p1;
    s.param2 = p2;
    s.param3 = p3;
    s.source = static_cast<std::int16_t>(source);
    return s;
}

// Overlays in the price pane, an average hosted in the RSI pane, and four panes.
Strategy fourPanes() {
    Strategy s;
    s.indicatorSlots = {slot("EMA", "20", "50", "100"),  slot("BBAND", "20", "2", "---"),
                        slot("MACD", "12", "26", "9"),   slot("RSI", "14", "---", "---"),
                        slot("EMA", "9", "", "", 14),    slot("STOC", "14", "3", "3"),
                        slot("CMF", "21", "---", "---"), IndicatorSlot{}};
    s.bullRules[0] = {3, 1, 1, 2};
    s.bearRules[0] = {3, 1, 2, 2};
    s.buyRules[0] = {4, 1, 1, 10};
    s.sellRules[0] = {4, 1, 2, 12};
    return s;
}

// Eight common indicators: SMA 13/25/50, EMA 20/50/100, Bollinger 20/2, MACD 12/26/9,
// RSI 14, Stochastics 14/3/3, ATR 14 and CCI 20.
Strategy eightIndicators() {
    Strategy s;
    s.indicatorSlots = {slot("SMA", "13", "25", "50"),   slot("EMA", "20", "50", "100"),
                        slot("BBAND", "20", "2", "---"), slot("MACD", "12", "26", "9"),
                        slot("RSI", "14", "---", "---"), slot("STOC", "14", "3", "3"),
                        slot("ATR", "14", "---", "---"), slot("CCI", "20", "---", "---")};
    // The same first rules are set in both strategies, so the two differ only in their indicator
    // slots.
    s.bullRules[0] = {3, 1, 1, 2};
    s.bearRules[0] = {3, 1, 2, 2};
    s.buyRules[0] = {4, 1, 1, 10};
    s.sellRules[0] = {4, 1, 2, 12};
    return s;
}

// The symbol, chartSize 3 and the candle type are fixed; only the bars text changes between
// benchmark arguments.
chart::ChartRequest request(const std::string& bars) {
    chart::ChartRequest r;
    r.symbol = "MSFT";
    r.chartSize = 3;
    r.barsText = bars;
    r.chartType = chart::ChartType::Candle;
    return r;
}

std::string scratchFolder() {
    // Made once per process: the temp folder and its Signal subfolder, returned with a trailing
    // slash. create_directories throws if the folder cannot be made.
    static const std::string folder = [] {
        auto p = std::filesystem::temp_directory_path() / "tavrix-bench-chart";
        std::filesystem::create_directories(p / "Signal");
        return p.string() + "/";
    }();
    return folder;
}

// The whole chart request after the load: compute, evaluate, draw, write the bitmap and the page.
void BM_ChartRequestFromLoadedTable(benchmark::State& state) {
    QuoteTable table;
    loadTable(table);
    const Strategy strategy = fourPanes();
    // state.range(0) indexes kBarsTexts, and the benchmark runs with 2 and 5.
    const auto r = request(kBarsTexts[static_cast<std::size_t>(state.range(0))].data());
    QtCanvas canvas;
    NoEvents events;
    const std::string image = files::programPath(scratchFolder(), "Signal\\TEMP.bmp");
    const std::string page = files::programPath(scratchFolder(), "TEMP.htm");
    for (auto _ : state) {
        // Each iteration recomputes the indicators before drawing, so the whole request is timed
        // rather than drawing alone.
        computeChartData(table, strategy, events);
        auto drawn = drawSignalChart(canvas, table, strategy, r);
        // Both files are scratch files, as the chart request writes them.
        bool ok =
            drawn.drawn && canvas.save(image, ImageFormat::Bmp, 98, files::Durability::Scratch).ok() &&
            files::writeTextLines(page, reportPageLines(table, strategy, {}, image), files::Durability::Scratch).ok();
        // Each iteration checks for an 885 x 700 result. A failed draw or write, or any other
        // size, ends the run with an error instead of timing a partial chart.
        if (!ok || canvas.width() != 885 || canvas.height() != 700) {
            state.SkipWithError("chart not written");
            break;
        }
    }
}
// Nine repetitions of each argument, with only their aggregates reported.
BENCHMARK(BM_ChartRequestFromLoadedTable)
    ->Arg(2)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The table is loaded once, outside the loop, so only computeChartData is timed, on the same table
// each time.
void computeChartDataOf(benchmark::State& state, const Strategy& strategy) {
    QuoteTable table;
    loadTable(table);
    NoEvents events;
    for (auto _ : state) computeChartData(table, strategy, events);
}

void BM_ComputeChartData(benchmark::State& state) { computeChartDataOf(state, fourPanes()); }
BENCHMARK(BM_ComputeChartData)->Unit(benchmark::kMillisecond);

// The eight-indicator strategy on 530 bars.
void BM_ComputeChartDataEightIndicators(benchmark::State& state) { computeChartDataOf(state, eightIndicators()); }
BENCHMARK(BM_ComputeChartDataEightIndicators)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_DrawSignalChart(benchmark::State& state) {
    QuoteTable table;
    loadTable(table);
    const Strategy strategy = fourPanes();
    NoEvents events;
    // The data is computed once before the loop, so only drawSignalChart is timed.
    computeChartData(table, strategy, events);
    const auto r = request(kBarsTexts[static_cast<std::size_t>(state.range(0))].data());
    QtCanvas canvas;
    for (auto _ : state) benchmark::DoNotOptimize(drawSignalChart(canvas, table, strategy, r).drawn);
}
BENCHMARK(BM_DrawSignalChart)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

// Same as BM_DrawSignalChart but on OpenPainterCanvas, so the gap between the two is the cost of
// opening a painter for each drawing call.
void BM_DrawSignalChartOpenPainter(benchmark::State& state) {
    QuoteTable table;
    loadTable(table);
    const Strategy strategy = fourPanes();
    NoEvents events;
    computeChartData(table, strategy, events);
    const auto r = request(kBarsTexts[static_cast<std::size_t>(state.range(0))].data());
    OpenPainterCanvas canvas;
    for (auto _ : state) benchmark::DoNotOptimize(drawSignalChart(canvas, table, strategy, r).drawn);
}
BENCHMARK(BM_DrawSignalChartOpenPainter)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_SaveChartBitmap(benchmark::State& state) {
    QuoteTable table;
    loadTable(table);
    const Strategy strategy = fourPanes();
    NoEvents events;
    computeChartData(table, strategy, events);
    QtCanvas canvas;
    // The chart is drawn once with bars text "380", and only saving the bitmap is timed.
    drawSignalChart(canvas, table, strategy, request("380"));
    const std::string image = files::programPath(scratchFolder(), "Signal\\TEMP.bmp");
    // The argument is cast back to a Durability, so the two Arg values below choose the write
    // mode.
    const auto durability = static_cast<files::Durability>(state.range(0));
    for (auto _ : state)
        if (!canvas.save(image, ImageFormat::Bmp, 98, durability)) state.SkipWithError("cannot save");
}
// Replace (the default), then Scratch (the chart request's).
BENCHMARK(BM_SaveChartBitmap)
    ->Arg(static_cast<int>(files::Durability::Replace))
    ->Arg(static_cast<int>(files::Durability::Scratch))
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Same start-up as the analyzer bench: offscreen unless a platform is set, and a private argument
// list for Qt.
int main(int argc, char** argv) {
    // Text needs the font system of a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "bench_chart";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
