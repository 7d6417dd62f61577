#include "strategy/evaluation.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "quotes/indicator_blocks.h"

namespace tavrix {

namespace {

// What one list position stands for.
enum class Kind { None, Line, Price, Constant };
struct OperandDef {
    Kind kind = Kind::None;
    int which = 0;    // line 1..3, or price 0..3 (open, high, low, close)
    int back = 0;     // 1 for the "Prev-" entries
    float value = 0;  // constants
};

constexpr OperandDef kNone{};
constexpr OperandDef line(int l, int back = 0) { return {Kind::Line, l, back, 0}; }
constexpr OperandDef price(int p, int back = 0) { return {Kind::Price, p, back, 0}; }
constexpr OperandDef constant(float v) { return {Kind::Constant, 0, 0, v}; }

// Positions 0..7 are shared by every list.
#define TAVRIX_SHARED kNone, line(1), line(2), line(3), price(0), price(1), price(2), price(3)
constexpr OperandDef kTrendLeftDefs[] = {TAVRIX_SHARED, line(1, 1),  line(2, 1),  line(3, 1),
                                         price(0, 1),   price(1, 1), price(2, 1), price(3, 1)};
constexpr OperandDef kConstants[] = {constant(0),   constant(20),  constant(30),  constant(50),
                                     constant(70),  constant(80),  constant(100), constant(-20),
                                     constant(-50), constant(-80), constant(-100)};
constexpr OperandDef kTrendRightDefs[] = {TAVRIX_SHARED, kConstants[0],  kConstants[1], kConstants[2], kConstants[3],
                                          kConstants[4], kConstants[5],  kConstants[6], kConstants[7], kConstants[8],
                                          kConstants[9], kConstants[10], line(1, 1),    line(2, 1),    line(3, 1),
                                          price(0, 1),   price(1, 1),    price(2, 1),   price(3, 1)};
constexpr OperandDef kSignalLineDefs[] = {TAVRIX_SHARED};
constexpr OperandDef kSignalOperandDefs[] = {TAVRIX_SHARED, kConstants[0], kConstants[1], kConstants[2],
                                             kConstants[3], kConstants[4], kConstants[5], kConstants[6],
                                             kConstants[7], kConstants[8], kConstants[9], kConstants[10]};
#undef TAVRIX_SHARED

std::span<const OperandDef> defsOf(OperandList list) {
    switch (list) {
        case OperandList::TrendLeft:
            return kTrendLeftDefs;
        case OperandList::TrendRight:
            return kTrendRightDefs;
        case OperandList::SignalLine:
            return kSignalLineDefs;
        case OperandList::SignalOperand:
            return kSignalOperandDefs;
    }
    return {};
}

// An operand bound to the table: a column read `back` bars earlier, or a constant.
struct Operand {
    int column = -1;
    int back = 0;
    bool constant = true;
    float value = 0;
    ColumnValues cells{nullptr, nullptr};
    int bars = 0;

    // Rows outside 1..barCount and cells without a value read as 0.
    float at(const QuoteTable&, int bar) const {
        if (constant) return value;
        const int row = bar - back;
        return row >= 1 && row <= bars && cells.hasValue(row) ? cells.value[row] : 0.0f;
    }
};

Operand bind(const QuoteTable& t, const Strategy& s, OperandList list, int position, int slot) {
    auto defs = defsOf(list);
    Operand op;
    op.bars = ind::barsOf(t);
    if (position < 0 || position >= static_cast<int>(defs.size())) return op;
    const OperandDef& d = defs[static_cast<std::size_t>(position)];
    const auto& col = t.columns();
    switch (d.kind) {
        case Kind::None:
            break;
        case Kind::Constant:
            op.value = d.value;
            break;
        case Kind::Line:
            // Lines of an empty slot, or of no slot, read as 0.
            if (slot >= 1 && slot <= kSlotCount &&
                !slotCode(s.indicatorSlots[static_cast<std::size_t>(slot - 1)]).empty()) {
                op.constant = false;
                op.column = t.slotColumn(slot - 1, d.which);
                op.back = d.back;
            }
            break;
        case Kind::Price: {
            const int prices[] = {col.open, col.high, col.low, col.close};
            op.constant = false;
            op.column = prices[d.which];
            op.back = d.back;
            break;
        }
    }
    if (!op.constant) op.cells = t.columnValues(op.column);
    return op;
}

struct BoundTrend {
    bool used = false;
    int comparison = 0;
    Operand left, right;
};

BoundTrend bindTrend(const QuoteTable& t, const Strategy& s, const TrendRule& r) {
    BoundTrend b;
    b.used = r.slot > 0 && r.left > 0 && r.comparison > 0 && r.comparison <= 4 && r.right > 0;
    if (!b.used) return b;
    b.comparison = r.comparison;
    b.left = bind(t, s, OperandList::TrendLeft, r.left, r.slot);
    b.right = bind(t, s, OperandList::TrendRight, r.right, r.slot);
    return b;
}

using Values = std::array<float, kTableRows>;
using Flags = std::array<std::uint8_t, kTableRows>;

// The operand at bars from..to (0 <= from).
void operandValues(const QuoteTable&, const Operand& op, int from, int to, Values& out) {
    if (op.constant) {
        for (int i = from; i <= to; ++i) out[static_cast<std::size_t>(i)] = op.value;
        return;
    }
    // Rows 1..bars read their cells; bars outside them read 0.
    const int low = std::max(from, 1 + op.back), high = std::min(to, op.bars + op.back);
    for (int i = from; i <= to && i < low; ++i) out[static_cast<std::size_t>(i)] = 0.0f;
    const float* __restrict value = op.cells.value;
    const std::uint8_t* __restrict has = op.cells.has;
    for (int i = low; i <= high; ++i) {
        const float v = value[i - op.back];
        out[static_cast<std::size_t>(i)] = has[i - op.back] ? v : 0.0f;
    }
    for (int i = std::max(from, high + 1); i <= to; ++i) out[static_cast<std::size_t>(i)] = 0.0f;
}

struct BoundSignal {
    bool used = false;
    int cross = 0;
    Operand a, b;

    // Where the rule holds over bars from..to (out is written there alone): the line crosses
    // the operand between bar i - 1 and bar i. False when it holds nowhere because it is not used.
    bool holds(const QuoteTable& t, int from, int to, Flags& out) const {
        if (!used || (cross != 1 && cross != 2) || from > to) return false;
        Values av, bv;
        operandValues(t, a, from - 1, to, av);
        operandValues(t, b, from - 1, to, bv);
        for (int i = from; i <= to; ++i) {
            const std::size_t now = static_cast<std::size_t>(i), before = now - 1;
            out[now] = cross == 1 ? static_cast<std::uint8_t>((av[before] <= bv[before]) & (av[now] > bv[now]))
                                  : static_cast<std::uint8_t>((av[before] >= bv[before]) & (av[now] < bv[now]));
        }
        return true;
    }
};

BoundSignal bindSignal(const QuoteTable& t, const Strategy& s, const SignalRule& r) {
    BoundSignal b;
    b.used = r.slot > 0 && r.line > 0 && r.cross > 0 && r.operand > 0;
    if (!b.used) return b;
    b.cross = r.cross;
    b.a = bind(t, s, OperandList::SignalLine, r.line, r.slot);
    b.b = bind(t, s, OperandList::SignalOperand, r.operand, r.slot);
    return b;
}

struct Range {
    int first, last;
};

Range evaluatedRange(const QuoteTable& t) { return {std::max(t.firstEvaluatedBar, 1), ind::barsOf(t)}; }

// Marks while a pass runs: kept in arrays, written to the table once.
using Mark = CellMark;
using enum CellMark;
using Marks = std::array<Mark, kTableRows>;

Mark trendMarkAt(const QuoteTable& t, int row) {
    const std::string_view text = t.textView(row, t.columns().trend);
    return text == "U" ? Up : text == "D" ? Down : None;
}

// Rows 1..barCount of the column become the marks (empty where None).
void writeMarks(QuoteTable& t, int column, const Marks& marks) {
    const int bars = ind::barsOf(t);
    if (bars >= 1) t.setMarks(column, 1, std::span<const Mark>(marks).subspan(1, static_cast<std::size_t>(bars)));
}

void trendPass(const QuoteTable& t, const Strategy& s, const std::array<TrendRule, 3>& rules, Mark mark, Marks& trend) {
    const Range range = evaluatedRange(t);
    if (range.first > range.last) return;
    // A bar gets the mark when every used rule holds there and at least one rule is used.
    Flags anyFalse{};
    bool anyUsed = false;
    Values left, right;
    for (const auto& rule : rules) {
        const BoundTrend b = bindTrend(t, s, rule);
        if (!b.used) continue;
        anyUsed = true;
        operandValues(t, b.left, range.first, range.last, left);
        operandValues(t, b.right, range.first, range.last, right);
        auto fails = [&](auto holds) {
            for (int i = range.first; i <= range.last; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                anyFalse[k] |= static_cast<std::uint8_t>(!holds(left[k], right[k]));
            }
        };
        switch (b.comparison) {
            case 1:
                fails([](float l, float r) { return l > r; });
                break;
            case 2:
                fails([](float l, float r) { return l < r; });
                break;
            case 3:
                fails([](float l, float r) { return l >= r; });
                break;
            case 4:
                fails([](float l, float r) { return l <= r; });
                break;
        }
    }
    if (!anyUsed) return;
    for (int i = range.first; i <= range.last; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        trend[k] = anyFalse[k] ? trend[k] : mark;
    }
}

}  // namespace

float operandValue(const QuoteTable& table, const Strategy& strategy, OperandList list, int position, int slot,
                   int bar) {
    return bind(table, strategy, list, position, slot).at(table, bar);
}

namespace {

Marks trendMarks(const QuoteTable& table, const Strategy& strategy) {
    Marks trend{};
    trendPass(table, strategy, strategy.bullRules, Up, trend);
    trendPass(table, strategy, strategy.bearRules, Down, trend);
    return trend;
}

// The signals over the evaluated bars from the trend marks of the bars and of the bar before.
Marks signalMarks(const QuoteTable& table, const Strategy& strategy, const Marks& trend) {
    const Range range = evaluatedRange(table);
    // Where each buy and sell rule holds: over the evaluated bars, nowhere for a rule not used.
    static const Flags kNowhere{};
    std::array<Flags, 6> buyFlags, sellFlags;
    std::array<const std::uint8_t*, 6> buy, sell;
    std::array<bool, 6> buyUsed{}, sellUsed{};
    for (std::size_t r = 0; r < 6; ++r) {
        buyUsed[r] =
            bindSignal(table, strategy, strategy.buyRules[r]).holds(table, range.first, range.last, buyFlags[r]);
        sellUsed[r] =
            bindSignal(table, strategy, strategy.sellRules[r]).holds(table, range.first, range.last, sellFlags[r]);
        buy[r] = buyUsed[r] ? buyFlags[r].data() : kNowhere.data();
        sell[r] = sellUsed[r] ? sellFlags[r].data() : kNowhere.data();
    }
    Marks signal{};
    // (The conditions below use & and |, not && and ||: every operand is read, and the
    // loops run several bars at a time.)
    auto changesTo = [&](std::size_t i, Mark m) { return (trend[i] == m) & (trend[i - 1] != m); };
    const std::size_t first = static_cast<std::size_t>(range.first);
    const std::size_t last = static_cast<std::size_t>(std::max(range.last, range.first - 1));

    // Each step below writes every bar (a mark or the one it had), so that its loop has no branch.
    // Open long and short (sell beats buy on the same bar). A rule that is not used holds nowhere.
    for (std::size_t r = 0; r < 3; ++r) {
        if (!buyUsed[r]) continue;
        const bool anyTrend = !strategy.buyOnlyInBullTrend[r];
        for (std::size_t i = first; i <= last; ++i)
            signal[i] = (buy[r][i] != 0) & (anyTrend | (trend[i] == Up)) ? Buy : signal[i];
    }
    for (std::size_t r = 0; r < 3; ++r) {
        if (!sellUsed[r]) continue;
        const bool anyTrend = !strategy.sellOnlyInBearTrend[r];
        for (std::size_t i = first; i <= last; ++i)
            signal[i] = (sell[r][i] != 0) & (anyTrend | (trend[i] == Down)) ? Sell : signal[i];
    }
    // Close long: on a change to bear where nothing else is, and by buy rules 4..6; not on a sell.
    for (std::size_t i = first; i <= last; ++i) {
        const Mark s = signal[i];
        const bool closes = (changesTo(i, Down) & (s == None)) | ((buy[3][i] | buy[4][i] | buy[5][i]) != 0);
        signal[i] = (s != Sell) & closes ? CloseLong : s;
    }
    // Cover short: on a change to bull where nothing else is, and by sell rules 4..6; not on a buy.
    for (std::size_t i = first; i <= last; ++i) {
        const Mark s = signal[i];
        const bool covers = (changesTo(i, Up) & (s == None)) | ((sell[3][i] | sell[4][i] | sell[5][i]) != 0);
        signal[i] = (s != Buy) & covers ? CoverShort : s;
    }
    if (strategy.buyOnTrendChange)
        for (std::size_t i = first; i <= last; ++i) signal[i] = changesTo(i, Up) ? Buy : signal[i];
    if (strategy.sellOnTrendChange)
        for (std::size_t i = first; i <= last; ++i) signal[i] = changesTo(i, Down) ? Sell : signal[i];
    return signal;
}

// cleanSignals over marks: a signal that repeats the open position (or closes the
// other side's) is dropped; a change of the trend forgets the position. No position
// is open at the first evaluated bar, so a change there changes nothing.
void cleanMarks(const QuoteTable& table, const Marks& trend, Marks& signal) {
    const Range range = evaluatedRange(table);
    Mark position = None;  // also for "no position yet" and "?": neither equals a signal
    for (int i = range.first; i <= range.last; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (i > range.first && trend[k] != trend[k - 1]) position = None;
        const Mark s = signal[k];
        if (s == None) continue;
        const bool clear =
            s == position || (position == Buy && s == CoverShort) || (position == Sell && s == CloseLong);
        if (clear) signal[k] = None;
        else position = s;
    }
}

}  // namespace

void markTrend(QuoteTable& table, const Strategy& strategy) {
    writeMarks(table, table.columns().trend, trendMarks(table, strategy));
}

void markSignals(QuoteTable& table, const Strategy& strategy) {
    const Range range = evaluatedRange(table);
    Marks trend{};
    for (int i = std::max(range.first - 1, 0); i <= range.last; ++i)
        trend[static_cast<std::size_t>(i)] = trendMarkAt(table, i);
    writeMarks(table, table.columns().signal, signalMarks(table, strategy, trend));
}

void cleanSignals(QuoteTable& table) {
    const int signal = table.columns().signal, trend = table.columns().trend;
    const Range range = evaluatedRange(table);
    std::string position;  // "", "?", "B", "S", "XB", "XS"
    std::string_view previousTrend = table.textView(range.first - 1, trend);
    for (int i = range.first; i <= range.last; ++i) {
        const std::string_view currentTrend = table.textView(i, trend);
        if (currentTrend != previousTrend) position = "?";
        previousTrend = currentTrend;
        std::string_view s = table.textView(i, signal);
        if (s.empty()) continue;
        bool clear = s == position || (position == "B" && s == "XS") || (position == "S" && s == "XB");
        if (clear) {
            table.clearCell(i, signal);
        } else {
            position = std::string(s);
        }
    }
}

void evaluateStrategy(QuoteTable& table, const Strategy& strategy) {
    // The steps of markTrend, markSignals and cleanSignals over marks kept in arrays:
    // the marks are written once, not read back as text.
    Marks trend = trendMarks(table, strategy);
    writeMarks(table, table.columns().trend, trend);
    trend[0] = trendMarkAt(table, 0);  // what markSignals reads before bar 1
    Marks signal = signalMarks(table, strategy, trend);
    cleanMarks(table, trend, signal);
    writeMarks(table, table.columns().signal, signal);
}

}  // namespace tavrix
