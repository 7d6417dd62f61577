/*
 * Runs a strategy over one loaded quote table and gathers the result into one row: exploreTable
 * computes the strategy's signals first, because reportSpan, tradesInSpan and metricsOf then read
 * them over the bars inside the date range. sortRows orders finished rows by one metric, and rows
 * that failed go last. resultLines and tradeLines turn the rows into comma-separated lines, with
 * one fixed column layout for results and one for trades.
 */
#include "explore/explore_row.h"

#include <algorithm>

#include "explore/strategy_run.h"
#include "quotes/number_text.h"

namespace tavrix::explore {

namespace {

// A bar whose close cannot be read gives 0, so a record always has prices.
float closeOf(const QuoteTable& t, int bar) { return t.cellValue(bar, t.columns().close).value_or(0.0f); }

std::string number(float v) { return shortestText(v); }

}  // namespace

std::vector<TradeRecord> tradeRecords(const QuoteTable& table, const std::vector<Trade>& trades) {
    std::vector<TradeRecord> records;
    const int date = table.columns().date;
    for (const Trade& t : trades) {
        TradeRecord r;
        r.position = t.position;
        r.entryDate = table.cellText(t.entryBar, date);
        // An open trade keeps an empty exit date, but its exit price is still the close at
        // exitBar.
        if (!t.open) r.exitDate = table.cellText(t.exitBar, date);
        r.entryPrice = closeOf(table, t.entryBar);
        r.exitPrice = closeOf(table, t.exitBar);
        // Counts bar steps, not bars: a trade entered at bar 10 and closed at bar 14 gives 4.
        r.bars = t.exitBar - t.entryBar;
        r.gain = t.gain;
        r.open = t.open;
        records.push_back(std::move(r));
    }
    return records;
}

ExploreRow exploreTable(QuoteTable& table, const Strategy& strategy, const DateRange& range) {
    ExploreRow row;
    row.symbol = table.loadedSymbol;
    StrategyRun run(table);
    // Must run before the span and trades are read, since those steps read the signals this call
    // computes on the table.
    run.compute(strategy);
    const BarSpan span = reportSpan(table, range);
    // The row then holds only the symbol and the reason; sortRows and resultLines treat a
    // non-empty failure as a failed row.
    if (span.empty()) {
        row.failure = "no bars in the date range";
        return row;
    }
    const std::vector<Trade> trades = tradesInSpan(table, span);
    row.bars = span.bars();
    row.firstDate = table.cellText(span.first, table.columns().date);
    row.lastDate = table.cellText(span.last, table.columns().date);
    row.metrics = metricsOf(table, trades, span);
    row.trades = tradeRecords(table, trades);
    return row;
}

void sortRows(std::vector<ExploreRow>& rows, const MetricInfo& by) {
    std::stable_sort(rows.begin(), rows.end(), [&](const ExploreRow& a, const ExploreRow& b) {
        // A row with figures ranks before a failed one.
        if (a.failure.empty() != b.failure.empty()) return a.failure.empty();
        // Two failed rows compare equal, so stable_sort keeps their input order.
        if (!a.failure.empty()) return false;
        const double va = metricValue(a.metrics, by.id), vb = metricValue(b.metrics, by.id);
        return ranksBefore(va, vb, by);
    });
}

std::string csvField(std::string_view text) {
    // A quote inside the text is doubled: the text a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> resultLines(const std::vector<ExploreRow>& rows) {
    std::string heading = "symbol,bars,first_date,last_date";
    for (const MetricInfo& m : metricTable()) heading += "," + std::string(m.key);
    heading += ",last_signal_date,last_signal,note";
    std::vector<std::string> lines{heading};
    for (const ExploreRow& r : rows) {
        std::string line = csvField(r.symbol);
        if (!r.failure.empty()) {
            // Leaves every figure column empty and puts the reason under note: 3 commas for bars
            // and the two dates, one per metric, then 3 more, so with 12 metrics the reason
            // follows 18 commas.
            line += std::string(3 + metricTable().size() + 3, ',') + csvField(r.failure);
            lines.push_back(std::move(line));
            continue;
        }
        line += "," + std::to_string(r.bars) + "," + csvField(r.firstDate) + "," + csvField(r.lastDate);
        for (const MetricInfo& m : metricTable()) line += "," + metricText(metricValue(r.metrics, m.id), m);
        // The trailing comma leaves the note column empty for rows with figures.
        line += "," + csvField(r.metrics.lastSignalDate) + "," + std::string(signalName(r.metrics.lastSignal)) + ",";
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> tradeLines(const std::vector<ExploreRow>& rows) {
    std::vector<std::string> lines{"symbol,position,entry_date,entry_price,exit_date,exit_price,bars,gain"};
    // Rows without trades, failed rows included, add no line.
    for (const ExploreRow& r : rows)
        for (const TradeRecord& t : r.trades)
            lines.push_back(csvField(r.symbol) + "," + (t.position == TradePosition::Long ? "Long" : "Short") + "," +
                            csvField(t.entryDate) + "," + number(t.entryPrice) + "," + csvField(t.exitDate) + "," +
                            number(t.exitPrice) + "," + std::to_string(t.bars) + "," + number(t.gain));
    return lines;
}

}  // namespace tavrix::explore
