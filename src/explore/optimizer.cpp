/*
 * Searches strategy parameters: parseVary turns each "--vary" text into an axis of whole values
 * for one indicator slot parameter, and ParamGrid enumerates every combination of the axes' values
 * as a numbered set. optimizeTable applies each set to a copy of the strategy, recomputes it on
 * one table and keeps in-sample and out-of-sample metrics for every window sampleWindows cut from
 * the report span. summarize averages the objective over the symbols per set and window, picks the
 * set that ranks best in-sample in each window and reports how it did out of sample; reportLines
 * writes that as comma-separated lines. A stop flag and a run counter are atomics so another
 * thread can stop the work or read its progress.
 */
#include "explore/optimizer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>

#include "explore/explore_row.h"
#include "explore/strategy_run.h"
#include "strategy/strategy_store.h"

namespace tavrix::explore {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole text must be a number: "5x" or an empty text gives nullopt.
std::optional<int> wholeNumber(std::string_view text) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string slotKey(int k) { return "Ind" + std::to_string(k); }

// Any number other than 1 or 2 selects param3.
std::string& paramText(IndicatorSlot& slot, int param) {
    return param == 1 ? slot.param1 : param == 2 ? slot.param2 : slot.param3;
}

// A position outside the catalogue gives an empty default, which never equals "---".
std::string_view catalogueDefault(int position, int param) {
    if (position < 0 || position >= kCatalogueSize) return {};
    const CatalogueItem& item = indicatorCatalogue()[static_cast<std::size_t>(position)];
    return param == 1 ? item.p1 : param == 2 ? item.p2 : item.p3;
}

// With no values to average the mean has no value (NaN), not 0.
double meanOf(double sum, int count) { return count > 0 ? sum / count : kNoValue; }

}  // namespace

std::optional<ParamAxis> parseVary(std::string_view text, const Strategy& strategy, std::string& error) {
    const std::string form = "SLOT.PARAM=FROM..TO:STEP, e.g. Ind1.p1=5..30:5";
    const std::size_t equals = text.find('=');
    // The slot name ends at the last '.' before '='. For "Ind1.p1=5..30:5" the slot is "ind1" and
    // the parameter "p1".
    const std::size_t dot = equals == std::string_view::npos ? equals : text.substr(0, equals).rfind('.');
    if (equals == std::string_view::npos || dot == std::string_view::npos) {
        error = "--vary " + std::string(text) + ": expected " + form;
        return std::nullopt;
    }
    const std::string slotName = lower(text.substr(0, dot));
    const std::string paramName = lower(text.substr(dot + 1, equals - dot - 1));
    ParamAxis axis;
    axis.slot = -1;
    for (int k = 0; k < kSlotCount; ++k)
        if (slotName == lower(slotKey(k))) axis.slot = k;
    if (axis.slot < 0) {
        // Otherwise the name is taken as an indicator code; it must match the code of exactly one
        // slot, or the axis would be ambiguous.
        std::vector<int> holding;
        for (int k = 0; k < kSlotCount; ++k)
            if (!slotName.empty() && lower(slotCode(strategy.indicatorSlots[static_cast<std::size_t>(k)])) == slotName)
                holding.push_back(k);
        if (holding.size() != 1) {
            error = "--vary " + std::string(text) + ": " +
                    (holding.empty() ? "no slot is named " + std::string(text.substr(0, dot)) +
                                           " (Ind0..Ind7, or the code of an indicator of the strategy)"
                                     : "more than one slot holds " + std::string(text.substr(0, dot)) +
                                           "; name the slot (Ind0..Ind7)");
            return std::nullopt;
        }
        axis.slot = holding.front();
    }
    if (paramName != "p1" && paramName != "p2" && paramName != "p3") {
        error = "--vary " + std::string(text) + ": the parameter is p1, p2 or p3";
        return std::nullopt;
    }
    // "p2" gives 2.
    axis.param = paramName[1] - '0';
    const IndicatorSlot& slot = strategy.indicatorSlots[static_cast<std::size_t>(axis.slot)];
    const std::string code = slotCode(slot);
    if (code.empty()) {
        error = "--vary " + std::string(text) + ": " + slotKey(axis.slot) + " holds no indicator";
        return std::nullopt;
    }
    // A catalogue default of "---" marks a parameter the indicator does not take.
    if (catalogueDefault(slot.indicator, axis.param) == "---") {
        error = "--vary " + std::string(text) + ": " + code + " does not use " + paramName;
        return std::nullopt;
    }
    std::string_view range = text.substr(equals + 1);
    std::string_view stepText = "1";
    // Without a colon the step is 1.
    if (const std::size_t colon = range.find(':'); colon != std::string_view::npos) {
        stepText = range.substr(colon + 1);
        range = range.substr(0, colon);
    }
    const std::size_t dots = range.find("..");
    const auto from = wholeNumber(range.substr(0, dots));
    // Without ".." the axis has one value: "Ind1.p1=14" gives just 14.
    const auto to = dots == std::string_view::npos ? from : wholeNumber(range.substr(dots + 2));
    const auto step = wholeNumber(stepText);
    if (!from || !to || !step) {
        error = "--vary " + std::string(text) + ": expected " + form;
        return std::nullopt;
    }
    if (*from < 1 || *to > kMaxStrategyParameter || *from > *to || *step < 1) {
        error = "--vary " + std::string(text) + ": values are whole numbers from 1 to " +
                std::to_string(kMaxStrategyParameter) + ", FROM not above TO, STEP at least 1";
        return std::nullopt;
    }
    // 5..30:5 gives 5, 10, 15, 20, 25, 30; 5..12:5 gives 5 and 10, since TO need not be reached.
    for (int v = *from; v <= *to; v += *step) axis.values.push_back(v);
    axis.name = slotKey(axis.slot) + "." + paramName;
    return axis;
}

std::size_t ParamGrid::size() const {
    std::size_t n = 1;
    for (const ParamAxis& a : axes_) {
        if (a.values.empty()) return 0;
        // Once the product passes kMaxParameterSets it stops growing, so the count cannot overflow
        // but still exceeds the limit; an axis without values makes the grid empty.
        n = n > kMaxParameterSets ? n : n * a.values.size();
    }
    return n;
}

int ParamGrid::value(std::size_t set, std::size_t axis) const {
    // The last axis changes fastest.
    for (std::size_t a = axes_.size(); a-- > axis + 1;) set /= axes_[a].values.size();
    const auto& values = axes_[axis].values;
    return values[set % values.size()];
}

// Writes each axis value as decimal text into its slot's parameter; parameters not on an axis keep
// the base strategy's text.
void ParamGrid::apply(std::size_t set, Strategy& strategy) const {
    for (std::size_t a = 0; a < axes_.size(); ++a)
        paramText(strategy.indicatorSlots[static_cast<std::size_t>(axes_[a].slot)], axes_[a].param) =
            std::to_string(value(set, a));
}

std::string ParamGrid::describe(std::size_t set) const {
    std::string text;
    for (std::size_t a = 0; a < axes_.size(); ++a)
        text += (a ? " " : "") + axes_[a].name + "=" + std::to_string(value(set, a));
    return text;
}

std::vector<SampleWindow> sampleWindows(BarSpan span, int oosPercent, int walkForward) {
    const int n = span.bars();
    // Integer arithmetic truncates: 100 bars at 30% give 30 out-of-sample bars.
    const int outBars = n * std::clamp(oosPercent, 0, 100) / 100;
    const int pieces = std::max(1, walkForward);
    // Each piece needs at least one out-of-sample bar and the in-sample part at least one bar.
    if (outBars < pieces || n - outBars < 1) return {};
    const int outStart = span.first + (n - outBars);
    std::vector<SampleWindow> windows;
    for (int k = 0; k < pieces; ++k) {
        // Span 1..100, 30%, 3 pieces: out-of-sample 71..80, 81..90 and 91..100, with in-sample
        // 1..70, 1..80 and 1..90, each starting at the span's first bar.
        const int from = outStart + k * outBars / pieces;
        const int to = outStart + (k + 1) * outBars / pieces - 1;
        windows.push_back({{span.first, from - 1}, {from, to}});
    }
    return windows;
}

SymbolGrid optimizeTable(QuoteTable& table, const Strategy& base, const ParamGrid& grid,
                         const OptimizeSettings& settings, const std::atomic<bool>* stop,
                         std::atomic<long long>* runs) {
    SymbolGrid g;
    g.symbol = table.loadedSymbol;
    const std::size_t sets = grid.size();
    StrategyRun run(table);
    // A copy, so the base strategy stays unchanged; each set overwrites the same parameters of
    // this copy.
    Strategy strategy = base;
    g.results.resize(sets);
    for (std::size_t set = 0; set < sets; ++set) {
        // Checked before each set; a stopped symbol keeps no partial results.
        if (stop && stop->load(std::memory_order_relaxed)) {
            g.failure = "stopped";
            g.results.clear();
            return g;
        }
        grid.apply(set, strategy);
        run.compute(strategy);
        if (set == 0) {
            // The windows are cut once, after the first computation, and then used for every set.
            g.windows = sampleWindows(reportSpan(table, settings.range), settings.oosPercent, settings.walkForward);
            if (g.windows.empty()) {
                g.failure = "too few bars for the in-sample and out-of-sample windows";
                g.results.clear();
                return g;
            }
            const int date = table.columns().date;
            for (const SampleWindow& w : g.windows)
                for (int bar : {w.inSample.first, w.inSample.last, w.outOfSample.first, w.outOfSample.last})
                    g.windowDates.push_back(table.cellText(bar, date));
        }
        auto& out = g.results[set];
        out.reserve(g.windows.size());
        for (const SampleWindow& w : g.windows) {
            const auto in = tradesInSpan(table, w.inSample);
            const auto oos = tradesInSpan(table, w.outOfSample);
            out.push_back({metricsOf(table, in, w.inSample), metricsOf(table, oos, w.outOfSample)});
        }
        // Counts finished sets; the relaxed order is enough for a progress count.
        if (runs) runs->fetch_add(1, std::memory_order_relaxed);
    }
    return g;
}

OptimizeReport summarize(const std::vector<SymbolGrid>& symbols, const ParamGrid& grid, const MetricInfo& objective) {
    OptimizeReport report;
    std::vector<const SymbolGrid*> used;
    for (const SymbolGrid& s : symbols)
        if (s.failure.empty() && !s.results.empty()) used.push_back(&s);
    report.symbols = static_cast<int>(used.size());
    if (used.empty()) return report;
    const std::size_t sets = grid.size();
    // The window count comes from the first used symbol; a symbol with fewer windows is skipped
    // for the windows it lacks.
    const std::size_t windows = used.front()->windows.size();

    double outSum = 0;
    int outCount = 0;
    for (std::size_t w = 0; w < windows; ++w) {
        std::vector<SetScore> scores(sets);
        for (std::size_t set = 0; set < sets; ++set) {
            SetScore& s = scores[set];
            s.set = set;
            double in = 0, out = 0, inNet = 0, outNet = 0;
            int inN = 0, outN = 0;
            for (const SymbolGrid* g : used) {
                if (w >= g->results[set].size()) continue;
                const WindowResult& r = g->results[set][w];
                const double a = metricValue(r.inSample, objective.id), b = metricValue(r.outOfSample, objective.id);
                // The objective's mean covers only symbols where it has a value; the net gains
                // below are averaged over all symbols used.
                if (hasValue(a)) in += a, ++inN;
                if (hasValue(b)) out += b, ++outN;
                s.inTrades += r.inSample.trades;
                s.outTrades += r.outOfSample.trades;
                inNet += r.inSample.netGain;
                outNet += r.outOfSample.netGain;
            }
            s.inSample = meanOf(in, inN);
            s.outOfSample = meanOf(out, outN);
            s.inNetGain = meanOf(inNet, report.symbols);
            s.outNetGain = meanOf(outNet, report.symbols);
        }
        for (SetScore& s : scores) {
            // The rank is 1 plus the number of sets strictly better out of sample, so equal values
            // share a rank: values 5, 8, 8 with higher better rank 3, 1, 1.
            s.outRank = 1;
            for (const SetScore& other : scores)
                if (ranksBefore(other.outOfSample, s.outOfSample, objective)) ++s.outRank;
        }
        std::vector<SetScore> ranked = scores;
        // stable_sort keeps tied sets in set order, so the lower set number is chosen on a tie.
        std::stable_sort(ranked.begin(), ranked.end(), [&](const SetScore& a, const SetScore& b) {
            return ranksBefore(a.inSample, b.inSample, objective);
        });
        WindowChoice choice;
        choice.window = static_cast<int>(w) + 1;
        // The set best in sample is chosen, and its out-of-sample score is what the window
        // reports.
        choice.chosen = ranked.front();
        const auto& dates = used.front()->windowDates;
        if (dates.size() >= 4 * (w + 1)) {
            choice.inFrom = dates[4 * w];
            choice.inTo = dates[4 * w + 1];
            choice.outFrom = dates[4 * w + 2];
            choice.outTo = dates[4 * w + 3];
        }
        if (hasValue(choice.chosen.outOfSample)) outSum += choice.chosen.outOfSample, ++outCount;
        report.windows.push_back(std::move(choice));
        // Only the last window's full ranking is kept for the report.
        if (w + 1 == windows) report.ranked = std::move(ranked);
    }
    // The mean of the chosen sets' out-of-sample scores over the windows that have one.
    report.outOfSampleMean = meanOf(outSum, outCount);
    return report;
}

std::vector<std::string> reportLines(const OptimizeReport& report, const ParamGrid& grid, const MetricInfo& objective) {
    std::string axes;
    for (const ParamAxis& a : grid.axes()) axes += "," + a.name;
    const std::string key(objective.key);
    // "net_gain" is in the metric table, so the lookup never gives nullptr.
    const MetricInfo& net = *findMetric("net_gain");
    // The net gain beside the objective, unless it is the objective.
    const bool netToo = objective.id != MetricId::NetGain;
    const std::string figures =
        ",is_" + key + ",oos_" + key + ",oos_rank,is_trades,oos_trades" + (netToo ? ",is_net_gain,oos_net_gain" : "");
    auto valuesOf = [&](const SetScore& s) {
        std::string line;
        for (std::size_t a = 0; a < grid.axes().size(); ++a) line += "," + std::to_string(grid.value(s.set, a));
        line += "," + metricText(s.inSample, objective) + "," + metricText(s.outOfSample, objective) + "," +
                std::to_string(s.outRank) + "," + std::to_string(s.inTrades) + "," + std::to_string(s.outTrades);
        if (netToo) line += "," + metricText(s.inNetGain, net) + "," + metricText(s.outNetGain, net);
        return line;
    };
    std::vector<std::string> lines;
    // With one window the report is a ranking of every set by in-sample score.
    if (report.windows.size() <= 1) {
        lines.push_back("rank" + axes + figures);
        int rank = 0;
        for (const SetScore& s : report.ranked) lines.push_back(std::to_string(++rank) + valuesOf(s));
        return lines;
    }
    lines.push_back("window,is_from,is_to,oos_from,oos_to" + axes + figures);
    for (const WindowChoice& w : report.windows)
        lines.push_back(std::to_string(w.window) + "," + csvField(w.inFrom) + "," + csvField(w.inTo) + "," +
                        csvField(w.outFrom) + "," + csvField(w.outTo) + valuesOf(w.chosen));
    // Summary line: "all" and four empty date fields, one empty field per axis and one for the
    // in-sample score put the mean under the out-of-sample column; the trailing commas fill the
    // remaining columns.
    lines.push_back("all,,,," + std::string(grid.axes().size() + 2, ',') +
                    metricText(report.outOfSampleMean, objective) + (netToo ? ",,,,," : ",,,"));
    return lines;
}

}  // namespace tavrix::explore
