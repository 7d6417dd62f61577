#pragma once
// Parameter optimisation kept honest: every parameter set is run on the
// earlier part of each history (in sample) and judged on the later part (out
// of sample), which the choice never saw; walk-forward repeats that over
// consecutive later windows.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "explore/metrics.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::explore {

// One varied parameter: slot 0..7, parameter 1..3, its values in order.
struct ParamAxis {
    int slot = 0;
    int param = 1;
    std::vector<int> values;
    std::string name;  // "Ind1.p1": the strategy file's key of the slot, then the parameter
};

// "SLOT.PARAM=FROM..TO:STEP" (":STEP" may be left out: 1). SLOT is a slot's key
// in strategy files, "Ind0".."Ind7", or the indicator code of the one slot that
// holds it ("RSI"); PARAM is "p1", "p2" or "p3". Values are whole numbers
// 1..529. nullopt with `error` set when the text or the slot does not fit.
std::optional<ParamAxis> parseVary(std::string_view text, const Strategy& strategy, std::string& error);

inline constexpr std::size_t kMaxParameterSets = 1'000'000;

// Every combination of the axes' values; the last axis changes fastest, so
// consecutive sets differ in few slots.
class ParamGrid {
public:
    ParamGrid() = default;
    explicit ParamGrid(std::vector<ParamAxis> axes) : axes_(std::move(axes)) {}
    std::size_t size() const;
    int value(std::size_t set, std::size_t axis) const;
    // Writes the set's values into the slots' parameter texts.
    void apply(std::size_t set, Strategy& strategy) const;
    // "Ind0.p1=14 Ind1.p1=30".
    std::string describe(std::size_t set) const;
    const std::vector<ParamAxis>& axes() const { return axes_; }

private:
    std::vector<ParamAxis> axes_;
};

struct SampleWindow {
    BarSpan inSample, outOfSample;
};
// walkForward 0 or 1: one window whose last oosPercent % of the span's bars are
// out of sample. K > 1: that out-of-sample part cut into K consecutive pieces;
// window k is judged on piece k and chosen on every bar of the span before it.
// Nothing when a window would be empty.
std::vector<SampleWindow> sampleWindows(BarSpan span, int oosPercent, int walkForward);

struct OptimizeSettings {
    int oosPercent = 30;
    int walkForward = 0;
    DateRange range;
};

struct WindowResult {
    Metrics inSample, outOfSample;
};

// One symbol's results: results[set][window].
struct SymbolGrid {
    std::string symbol;
    std::string failure;  // why it has no results
    std::vector<SampleWindow> windows;
    std::vector<std::string> windowDates;  // per window: is_from, is_to, oos_from, oos_to (4 each)
    std::vector<std::vector<WindowResult>> results;
};

// Runs every set of the grid on a loaded table (loaded once, indicator columns
// reused where a set leaves them alone). Stops early, with `failure` set, when
// `stop` turns true; adds one to `runs` per set run.
SymbolGrid optimizeTable(QuoteTable& table, const Strategy& base, const ParamGrid& grid,
                         const OptimizeSettings& settings, const std::atomic<bool>* stop = nullptr,
                         std::atomic<long long>* runs = nullptr);

// ---- the choice over all symbols ----

// A set's score in one window: the objective averaged over the symbols that have
// a value for it, trades summed, net gain averaged.
struct SetScore {
    std::size_t set = 0;
    double inSample = kNoValue, outOfSample = kNoValue;
    int inTrades = 0, outTrades = 0;
    double inNetGain = kNoValue, outNetGain = kNoValue;
    int outRank = 0;  // 1-based rank of its out-of-sample score among all sets
};

struct WindowChoice {
    int window = 0;
    SetScore chosen;                           // the best in-sample set
    std::string inFrom, inTo, outFrom, outTo;  // dates of the first symbol with results
};

struct OptimizeReport {
    int symbols = 0;                    // symbols with results
    std::vector<SetScore> ranked;       // every set, best in sample first (the last window)
    std::vector<WindowChoice> windows;  // the chosen set of each window
    double outOfSampleMean = kNoValue;  // the chosen sets' out-of-sample scores averaged over the windows
};

OptimizeReport summarize(const std::vector<SymbolGrid>& symbols, const ParamGrid& grid, const MetricInfo& objective);

// The report as comma-separated lines: the ranked sets, or with more than one
// window, one line per window and a closing "all" line.
std::vector<std::string> reportLines(const OptimizeReport& report, const ParamGrid& grid, const MetricInfo& objective);

}  // namespace tavrix::explore
