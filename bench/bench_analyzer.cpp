// The chart analyzer's Redraw: a 1600 x 1000 picture under 200 drawing objects
// of every kind, as each step of a drag repaints it (goal: 8 ms or less), and
// one rubber-band step (erase and draw in invert mode).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>

#include "analyzer/canvas_editor.h"
#include "analyzer/draw_kinds.h"
#include "fakes.h"
#include "platform/qt/qt_canvas.h"

namespace {

using namespace tavrix;

// Fields are built in declaration order, so surface exists before arrows and editor take
// references to it.
struct Scene {
    QtCanvas surface{1600, 1000};
    test::ScriptedDialogs dialogs;
    test::MemoryClipboard clipboard;
    ArrowImages arrows{surface};
    CanvasEditor editor{surface, dialogs, clipboard, arrows, {}};

    Scene() {
        // A chart-like background: grid lines and a price curve.
        auto background = std::make_shared<QtCanvas>(1600, 1000);
        background->setPen({{220, 220, 220}, 1, DashStyle::Dot});
        for (int x = 0; x < 1600; x += 80) background->line(x, 0, x, 999);
        background->setPen({{0, 0, 0}, 1, DashStyle::Solid});
        // Each segment joins y = 500 + (x*37 % 300) - 150 to the next x, so the curve stays within
        // 350..649. At x = 1 the segment runs from y 387 to y 424.
        for (int x = 1; x < 1600; ++x)
            background->line(x - 1, 500 + (x * 37 % 300) - 150, x, 500 + ((x + 1) * 37 % 300) - 150);
        editor.setBackground(background);
        // The canvas is 15 times the surface in each direction, and every object coordinate below
        // is multiplied by 15 to match.
        editor.setCanvasSize(1600 * 15, 1000 * 15);
        const int kinds[] = {kKindLine, kKindRectangle, kKindEllipse, kKindFibo, kKindText, kKindUpArrow, kKindPicture};
        auto piece = std::make_shared<QtCanvas>(120, 80);
        // Kinds cycle through the seven entries, so the first four kinds get 29 objects and the
        // rest 28. The positions come from i*97 % 1400 and i*53 % 850; for example, i = 20 lands
        // at (540, 210) before scaling.
        for (int i = 0; i < 200; ++i) {
            const int kind = kinds[i % 7];
            std::shared_ptr<DrawObject> o = makeDrawObject(kind, piece);
            const float x = float((i * 97) % 1400) * 15, y = float((i * 53) % 850) * 15;
            // Lines and pictures take their end points directly; every other kind goes through
            // SetCoordinates.
            if (kind == kKindLine || isPictureKind(kind)) {
                o->m_X1 = x, o->m_Y1 = y, o->m_X2 = x + 150 * 15, o->m_Y2 = y + 100 * 15;
            } else {
                o->SetCoordinates(x, y, x + 180 * 15, y + 120 * 15);
            }
            if (kind == kKindText) o->PrintText = "Support holds here while volume stays light";
            editor.addObject(o);
        }
    }
};

void BM_Redraw200Objects(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.editor.Redraw();
        benchmark::DoNotOptimize(scene.surface.image().constBits());
    }
}
BENCHMARK(BM_Redraw200Objects)->Unit(benchmark::kMillisecond);

void BM_RubberBandStep(benchmark::State& state) {
    Scene scene;
    // The Fibonacci tool is armed and the left button is held down, so each mouseMove in the loop
    // is one rubber-band step.
    scene.editor.armTool(kKindFibo);
    scene.editor.mouseDown(MouseButton::Left, 1500, 1500);
    float x = 3000;
    for (auto _ : state) {
        scene.editor.mouseMove(MouseButton::Left, x, 9000);
        // x moves right by 15 canvas units per step and wraps back to 3000 once past 20000, which
        // keeps the drag inside the 24000-wide canvas.
        x = x > 20000 ? 3000 : x + 15;
        benchmark::DoNotOptimize(scene.surface.image().constBits());
    }
}
BENCHMARK(BM_RubberBandStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Runs without a display unless the caller has already chosen a Qt platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets its own one-name argument list, so the benchmark flags are left for
    // benchmark::Initialize.
    int qtArgc = 1;
    char name[] = "bench_analyzer";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
