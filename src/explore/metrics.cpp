/*
 * Sums up a list of trades into figures over a span of bars, and finds that span and those trades
 * on a quote table. reportSpan narrows the table's usable bars to a date range; tradesInSpan
 * narrows the table's own bar window to that span just long enough to rescan the signals;
 * metricsOf then compounds the trades and reads closes, dates and signal marks inside the span. A
 * fixed table of twelve metric descriptors gives each metric its key, heading, better direction
 * and decimals for lookup, ranking and text. A metric without a value holds NaN.
 */
#include "explore/metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/chart_format.h"

namespace tavrix::explore {

namespace {

// The order here sets the column order of the results file and of metricKeys; only the maximum
// drawdown ranks lower as better.
constexpr std::array<MetricInfo, 12> kMetrics{{
    {MetricId::Trades, "trades", "Trades", true, 0},
    {MetricId::WinRate, "win_rate", "Win %", true, 2},
    {MetricId::NetGain, "net_gain", "Net Gain %", true, 2},
    {MetricId::AverageTrade, "avg_trade", "Avg Trade %", true, 2},
    {MetricId::BestTrade, "best_trade", "Best %", true, 2},
    {MetricId::WorstTrade, "worst_trade", "Worst %", true, 2},
    {MetricId::ProfitFactor, "profit_factor", "Profit Factor", true, 2},
    {MetricId::MaxDrawdown, "max_drawdown", "Max DD %", false, 2},
    {MetricId::Exposure, "exposure", "Exposure %", true, 2},
    {MetricId::AverageBars, "avg_bars", "Avg Bars", true, 2},
    {MetricId::Cagr, "cagr", "CAGR %", true, 2},
    {MetricId::BuyAndHold, "buy_hold", "Buy&Hold %", true, 2},
}};

std::optional<double> closeAt(const QuoteTable& t, int bar) {
    const auto v = t.cellValue(bar, t.columns().close);
    if (!v) return std::nullopt;
    return static_cast<double>(*v);
}

// Starts at entry 1, so only a text equal to a later entry gives a mark; any other text gives
// None.
CellMark markOf(std::string_view text) {
    for (std::size_t i = 1; i < kCellMarkTexts.size(); ++i)
        if (kCellMarkTexts[i] == text) return static_cast<CellMark>(i);
    return CellMark::None;
}

}  // namespace

bool hasValue(double v) { return !std::isnan(v); }

Metrics metricsOf(const QuoteTable& table, std::span<const Trade> trades, BarSpan span) {
    Metrics m;
    m.trades = static_cast<int>(trades.size());
    // Equity starts at 1 and is multiplied by each trade's gain factor; peak follows it for the
    // drawdown.
    double equity = 1, peak = 1, wins = 0, profit = 0, loss = 0, sum = 0, heldBars = 0;
    for (const Trade& t : trades) {
        const double g = t.gain;
        sum += g;
        heldBars += t.exitBar - t.entryBar;
        if (g > 0) {
            ++wins;
            profit += g;
        } else {
            loss -= g;
        }
        m.bestTrade = hasValue(m.bestTrade) ? std::max(m.bestTrade, g) : g;
        m.worstTrade = hasValue(m.worstTrade) ? std::min(m.worstTrade, g) : g;
        // Gains of +10 and -5 give 1.10 × 0.95 = 1.045, so a net gain of 4.5%.
        equity *= 1 + g / 100;
        // The drawdown follows the equity of closed trades only.
        if (!t.open) {
            peak = std::max(peak, equity);
            // The drawdown is measured from the highest closed-trade equity: a peak of 1.2 and an
            // equity of 0.9 give 25%.
            if (peak > 0) m.maxDrawdown = std::max(m.maxDrawdown, 100 * (peak - equity) / peak);
        }
    }
    m.netGain = 100 * (equity - 1);
    if (m.trades > 0) {
        m.winRate = 100 * wins / m.trades;
        m.averageTrade = sum / m.trades;
        m.averageBars = heldBars / m.trades;
        // Profit 30 and loss 10 give 3; with no loss and some profit the factor is infinite; with
        // neither it keeps no value.
        if (loss > 0) m.profitFactor = profit / loss;
        else if (profit > 0) m.profitFactor = std::numeric_limits<double>::infinity();
    }
    // Divides by bar steps, not bars: a span of 101 bars has 100 steps, so 25 held bars give 25%.
    // One bar would divide by 0, hence the guard.
    if (span.bars() > 1) m.exposure = 100 * heldBars / (span.last - span.first);

    if (!span.empty()) {
        const auto firstClose = closeAt(table, span.first), lastClose = closeAt(table, span.last);
        // A first close of 0 or an unreadable close leaves buy-and-hold without a value.
        if (firstClose && lastClose && *firstClose != 0) m.buyAndHold = 100 * (*lastClose - *firstClose) / *firstClose;
        const int date = table.columns().date;
        const auto firstDay = chart::cellDay(table.cellText(span.first, date));
        const auto lastDay = chart::cellDay(table.cellText(span.last, date));
        if (firstDay && lastDay && *lastDay > *firstDay && equity > 0) {
            // Calendar days over 365.25: 730.5 days is 2 years, so an equity of 1.21 gives 100 ×
            // (1.21^0.5 − 1) = 10%. Equity of 0 or less would make pow meaningless, so the guard
            // skips it.
            const double years = static_cast<double>((*lastDay - *firstDay).count()) / 365.25;
            m.cagr = 100 * (std::pow(equity, 1 / years) - 1);
        }
        const int signal = table.columns().signal;
        // Scans newest to oldest, so the first mark met is the span's latest.
        for (int i = span.last; i >= span.first; --i) {
            const CellMark mark = markOf(table.textView(i, signal));
            if (mark == CellMark::None) continue;
            m.lastSignal = mark;
            m.lastSignalDate = table.cellText(i, date);
            break;
        }
    }
    return m;
}

std::vector<Trade> tradesInSpan(QuoteTable& table, BarSpan span) {
    if (span.empty()) return {};
    // The table's window is saved and restored around the scan; barCount is set to span.last, so
    // the scan ends at the span's last bar.
    const std::int16_t first = table.firstUsableBar, count = table.barCount;
    table.firstUsableBar = static_cast<std::int16_t>(span.first);
    table.barCount = static_cast<std::int16_t>(span.last);
    std::vector<Trade> trades = tradesFromSignals(table);
    table.firstUsableBar = first;
    table.barCount = count;
    return trades;
}

BarSpan reportSpan(const QuoteTable& table, const DateRange& range) {
    // Row 0 is never part of the span, because rows are 1-based.
    BarSpan span{std::max<int>(table.firstUsableBar, 1), table.barCount};
    if (!range.from && !range.to) return span;
    const int date = table.columns().date;
    // Bars are oldest first; a bar without a readable date keeps its place in the span.
    if (range.from)
        while (span.first <= span.last) {
            const auto day = chart::cellDay(table.cellText(span.first, date));
            // The loop stops only at a bar with a readable date on or after from; otherwise first
            // moves on.
            if (day && *day >= *range.from) break;
            ++span.first;
        }
    if (range.to)
        while (span.last >= span.first) {
            const auto day = chart::cellDay(table.cellText(span.last, date));
            // Mirrors the loop above from the end: stops only at a readable date on or before to.
            if (day && *day <= *range.to) break;
            --span.last;
        }
    return span;
}

const std::array<MetricInfo, 12>& metricTable() { return kMetrics; }

// Linear search by key; an unknown key gives nullptr.
const MetricInfo* findMetric(std::string_view key) {
    for (const MetricInfo& m : kMetrics)
        if (m.key == key) return &m;
    return nullptr;
}

std::string metricKeys() {
    std::string keys;
    for (const MetricInfo& m : kMetrics) keys += (keys.empty() ? "" : ", ") + std::string(m.key);
    return keys;
}

double metricValue(const Metrics& m, MetricId id) {
    switch (id) {
        case MetricId::Trades:
            return m.trades;
        case MetricId::WinRate:
            return m.winRate;
        case MetricId::NetGain:
            return m.netGain;
        case MetricId::AverageTrade:
            return m.averageTrade;
        case MetricId::BestTrade:
            return m.bestTrade;
        case MetricId::WorstTrade:
            return m.worstTrade;
        case MetricId::ProfitFactor:
            return m.profitFactor;
        case MetricId::MaxDrawdown:
            return m.maxDrawdown;
        case MetricId::Exposure:
            return m.exposure;
        case MetricId::AverageBars:
            return m.averageBars;
        case MetricId::Cagr:
            return m.cagr;
        case MetricId::BuyAndHold:
            return m.buyAndHold;
    }
    // Reached only for an id outside the listed ones, which then has no value.
    return kNoValue;
}

bool ranksBefore(double a, double b, const MetricInfo& metric) {
    // A missing value never ranks first; two missing values compare equal both ways, so sorts keep
    // their order.
    if (!hasValue(a)) return false;
    if (!hasValue(b)) return true;
    return metric.higherIsBetter ? a > b : a < b;
}

std::string metricText(double value, const MetricInfo& metric) {
    if (!hasValue(value)) return {};
    // Only profit factor becomes infinite in metricsOf; it is written as "inf" instead of a
    // number.
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return metric.decimals == 0 ? chart::fixed0(value) : chart::fixed2(value);
}

std::string_view signalName(CellMark mark) {
    switch (mark) {
        case CellMark::Buy:
            return "Buy";
        case CellMark::Sell:
            return "Sell";
        case CellMark::CloseLong:
            return "Close long";
        case CellMark::CoverShort:
            return "Cover short";
        default:
            return "";
    }
}

}  // namespace tavrix::explore
