// ".SIG" strategy files: the check that comes before loading, then
// loadStrategyText; the loaded strategy is written back as file lines.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "strategy/strategy_store.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    test::MemorySettingsStore store;
    Strategy strategy;
    (void)checkStrategyText(fuzz::asText(data, size));
    loadStrategyText(store, strategy, fuzz::asText(data, size));
    (void)strategyFileLines(store);
    (void)loadDisplayChoices(store);
    return 0;
}
