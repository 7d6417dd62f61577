// The signal chart and its report page over hostile tables, strategies and
// server tips: computed, drawn onto the recording canvas, and written as page
// lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "chart/report_page.h"
#include "chart/signal_chart.h"
#include "fuzz_strategy_input.h"
#include "strategy/chart_data.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    fuzz::ChartInput input;
    fuzz::readChartInput(fuzz::asText(data, size), input);
    for (const std::string& tip : input.tips) (void)splitTip(tip);
    if (!input.tableLoaded) {
        // Tips and an empty table still make a page.
        (void)reportPageLines(input.table, input.strategy, input.tips, "Signal/TEMP.bmp");
        return 0;
    }
    test::CountingEventPump events;
    computeChartData(input.table, input.strategy, events);

    chart::ChartRequest request;
    request.symbol = "FUZZ";
    request.frequency = static_cast<int>(input.control.next() % 7);  // one past the daily position too
    request.barsChoice = static_cast<int>(input.control.next() % kBarsTexts.size());
    request.barsText = std::string(kBarsTexts[static_cast<std::size_t>(request.barsChoice)]);
    request.chartSize = static_cast<int>(input.control.next() % 5);  // one past the list: the fallback size
    request.chartType = static_cast<chart::ChartType>(input.control.next() % 3);
    test::RecordingCanvas canvas;
    const SignalChartResult result = drawSignalChart(canvas, input.table, input.strategy, request);
    if (result.bars < 0 || result.bars > kMaxBars) std::abort();
    (void)reportPageLines(input.table, input.strategy, input.tips, "Signal/TEMP.bmp");
    return 0;
}
