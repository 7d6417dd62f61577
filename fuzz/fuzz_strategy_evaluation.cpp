// Strategy validation and evaluation: any indicator in any slot with any
// parameter texts, every rule, over any price table; then the trade list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_strategy_input.h"
#include "quotes/trade_list.h"
#include "strategy/chart_data.h"
#include "strategy/evaluation.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    fuzz::ChartInput input;
    fuzz::readChartInput(fuzz::asText(data, size), input);
    test::ScriptedDialogs dialogs;
    const bool valid = validate(input.strategy, dialogs);
    (void)firstEvaluatedBar(input.strategy);
    if (!input.tableLoaded) return 0;
    // The evaluation runs whether or not the rules were complete, as a re-draw may.
    test::CountingEventPump events;
    computeChartData(input.table, input.strategy, events);
    if (input.table.barCount < 0 || input.table.barCount > kMaxBars) std::abort();
    const std::vector<Trade> trades = tradesFromSignals(input.table);
    for (const Trade& trade : trades)
        if (trade.entryBar > trade.exitBar || trade.exitBar > input.table.barCount) std::abort();
    (void)summarizeTrades(trades);
    (void)valid;
    return 0;
}
