/*
 * Turns a quote table's signal column into a list of long and short trades, and adds them up.
 * tradesFromSignals walks the bars once while tracking which position is held, and calls gainOf
 * for each closed trade and for a position still held at the end. summarizeTrades only sums the
 * resulting list.
 */
#include "quotes/trade_list.h"

#include <algorithm>
#include <cmath>

#include "quotes/indicator_blocks.h"

namespace tavrix {

namespace {

// Percent change between the closes at two bars. A long from close 50 to 55 gives 100 * 5 / 50 =
// 10, and a short over the same bars gives -10. A missing close, a zero entry close or a
// non-finite result gives 0.
float gainOf(const QuoteTable& t, TradePosition position, int entry, int exit) {
    const int close = t.columns().close;
    auto in = ind::at(t, entry, close);
    auto out = ind::at(t, exit, close);
    if (!in || !out || *in == 0.0f) return 0.0f;
    float diff = position == TradePosition::Long ? *out - *in : *in - *out;
    float gain = 100.0f * diff / *in;
    return std::isfinite(gain) ? gain : 0.0f;
}

}  // namespace

std::vector<Trade> tradesFromSignals(const QuoteTable& table) {
    std::vector<Trade> trades;
    const int signal = table.columns().signal;
    const int bars = ind::barsOf(table);
    enum class Held { None, Long, Short } held = Held::None;
    int entry = 0;
    // Reads entry by reference, so it must run before entry is moved to the current bar.
    auto close = [&](TradePosition position, int exit) {
        trades.push_back({position, entry, exit, false, gainOf(table, position, entry, exit)});
    };
    for (int i = std::max<int>(table.firstUsableBar, 1); i <= bars; ++i) {
        std::string_view s = table.textView(i, signal);
        if (s.empty() && held == Held::None) continue;
        // An "S" closes the long and opens a short at the same bar. The short check below then
        // sees "S" and does nothing more.
        if (held == Held::Long && (s == "S" || s == "XB")) {
            close(TradePosition::Long, i);
            held = s == "S" ? Held::Short : Held::None;
            entry = i;
        }
        if (held == Held::Short && (s == "B" || s == "XS")) {
            close(TradePosition::Short, i);
            held = s == "B" ? Held::Long : Held::None;
            entry = i;
        }
        if (held == Held::None && (s == "B" || s == "S")) {
            held = s == "B" ? Held::Long : Held::Short;
            entry = i;
        }
    }
    // A position still held after the last bar is kept as an open trade ending at bars.
    if (held != Held::None) {
        TradePosition position = held == Held::Long ? TradePosition::Long : TradePosition::Short;
        trades.push_back({position, entry, bars, true, gainOf(table, position, entry, bars)});
    }
    return trades;
}

TradeSummary summarizeTrades(const std::vector<Trade>& trades) {
    TradeSummary s;
    for (const auto& t : trades) {
        ++s.count;
        s.totalBars += t.exitBar - t.entryBar;
        s.totalGain += t.gain;
    }
    return s;
}

}  // namespace tavrix
