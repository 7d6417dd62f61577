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
    int which = 0;     // line 1..3, or price 0..3 (open, high, low, close)
    int back = 0;      // 1 for the "Prev-" entries
    float value = 0;   // constants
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
constexpr OperandDef kTrendRightDefs[] = {
    TAVRIX_SHARED, kConstants[0], kConstants[1], kConstants[2], kConstants[3], kConstants[4], kConstants[5],
    kConstants[6], kConstants[7], kConstants[8], kConstants[9], kConstants[10], line(1, 1),   line(2, 1),
    line(3, 1),    price(0, 1),   price(1, 1),   price(2, 1),   price(3, 1)};
constexpr OperandDef kSignalLineDefs[] = {TAVRIX_SHARED};
constexpr OperandDef kSignalOperandDefs[] = {TAVRIX_SHARED,  kConstants[0], kConstants[1], kConstants[2],
                                             kConstants[3],  kConstants[4], kConstants[5], kConstants[6],
                                             kConstants[7],  kConstants[8], kConstants[9], kConstants[10]};
#undef TAVRIX_SHARED

std::span<const OperandDef> defsOf(OperandList list) {
    switch (list) {
    case OperandList::TrendLeft: return kTrendLeftDefs;
    case OperandList::TrendRight: return kTrendRightDefs;
    case OperandList::SignalLine: return kSignalLineDefs;
    case OperandList::SignalOperand: return kSignalOperandDefs;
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
    case Kind::None: break;
    case Kind::Constant: op.value = d.value; break;
    case Kind::Line:
        // Lines of an empty slot, or of no slot, read as 0.
        if (slot >= 1 && slot <= kSlotCount && !slotCode(s.indicatorSlots[static_cast<std::size_t>(slot - 1)]).empty()) {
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

// 1 when the comparison holds at the bar, -1 when not, 0 when the rule is not used.
int trendState(const QuoteTable& t, const BoundTrend& b, int bar) {
    if (!b.used) return 0;
    float l = b.left.at(t, bar), r = b.right.at(t, bar);
    bool holds = false;
    switch (b.comparison) {
    case 1: holds = l > r; break;
    case 2: holds = l < r; break;
    case 3: holds = l >= r; break;
    case 4: holds = l <= r; break;
    }
    return holds ? 1 : -1;
}

struct BoundSignal {
    bool used = false;
    int cross = 0;
    Operand a, b;

    bool holds(const QuoteTable& t, int bar) const {
        if (!used) return false;
        float a0 = a.at(t, bar - 1), a1 = a.at(t, bar);
        float b0 = b.at(t, bar - 1), b1 = b.at(t, bar);
        if (cross == 1) return a0 <= b0 && a1 > b1;
        if (cross == 2) return a0 >= b0 && a1 < b1;
        return false;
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
enum Mark : std::uint8_t { None, Up, Down, Buy, Sell, CloseLong, CoverShort };
constexpr std::string_view kMarkText[] = {"", "U", "D", "B", "S", "XB", "XS"};
using Marks = std::array<Mark, kTableRows>;

Mark trendMarkAt(const QuoteTable& t, int row) {
    const std::string_view text = t.textView(row, t.columns().trend);
    return text == "U" ? Up : text == "D" ? Down : None;
}

// Rows 1..barCount of the column become the marks (empty where None).
void writeMarks(QuoteTable& t, int column, const Marks& marks) {
    for (int i = 1; i <= ind::barsOf(t); ++i) {
        const Mark m = marks[static_cast<std::size_t>(i)];
        if (m == None) t.clearCell(i, column);
        else t.setCell(i, column, kMarkText[m]);
    }
}

void trendPass(const QuoteTable& t, const Strategy& s, const std::array<TrendRule, 3>& rules, Mark mark, Marks& trend) {
    BoundTrend bound[3];
    for (int r = 0; r < 3; ++r) bound[r] = bindTrend(t, s, rules[static_cast<std::size_t>(r)]);
    const Range range = evaluatedRange(t);
    for (int i = range.first; i <= range.last; ++i) {
        bool anyTrue = false, anyFalse = false;
        for (const auto& b : bound) {
            int state = trendState(t, b, i);
            anyTrue |= state == 1;
            anyFalse |= state == -1;
        }
        if (anyTrue && !anyFalse) trend[static_cast<std::size_t>(i)] = mark;
    }
}

}  // namespace

float operandValue(const QuoteTable& table, const Strategy& strategy, OperandList list, int position, int slot,
                   int bar) {
    return bind(table, strategy, list, position, slot).at(table, bar);
}

void markTrend(QuoteTable& table, const Strategy& strategy) {
    Marks trend{};
    trendPass(table, strategy, strategy.bullRules, Up, trend);
    trendPass(table, strategy, strategy.bearRules, Down, trend);
    writeMarks(table, table.columns().trend, trend);
}

void markSignals(QuoteTable& table, const Strategy& strategy) {
    BoundSignal buy[6], sell[6];
    for (int r = 0; r < 6; ++r) {
        buy[r] = bindSignal(table, strategy, strategy.buyRules[static_cast<std::size_t>(r)]);
        sell[r] = bindSignal(table, strategy, strategy.sellRules[static_cast<std::size_t>(r)]);
    }
    const Range range = evaluatedRange(table);
    Marks trend{}, signal{};
    for (int i = std::max(range.first - 1, 0); i <= range.last; ++i) trend[static_cast<std::size_t>(i)] = trendMarkAt(table, i);
    auto changesTo = [&](int i, Mark m) {
        return trend[static_cast<std::size_t>(i)] == m && trend[static_cast<std::size_t>(i - 1)] != m;
    };
    auto at = [&](int i) -> Mark& { return signal[static_cast<std::size_t>(i)]; };

    // Open long and short (sell beats buy on the same bar).
    for (int i = range.first; i <= range.last; ++i)
        for (int r = 0; r < 3; ++r)
            if (buy[r].holds(table, i) &&
                (!strategy.buyOnlyInBullTrend[static_cast<std::size_t>(r)] || trend[static_cast<std::size_t>(i)] == Up))
                at(i) = Buy;
    for (int i = range.first; i <= range.last; ++i)
        for (int r = 0; r < 3; ++r)
            if (sell[r].holds(table, i) &&
                (!strategy.sellOnlyInBearTrend[static_cast<std::size_t>(r)] || trend[static_cast<std::size_t>(i)] == Down))
                at(i) = Sell;
    // Close long: on a change to bear where nothing else is, and by buy rules 4..6.
    for (int i = range.first; i <= range.last; ++i) {
        if (at(i) == Sell) continue;
        if (changesTo(i, Down) && at(i) == None) at(i) = CloseLong;
        for (int r = 3; r < 6; ++r)
            if (buy[r].holds(table, i)) at(i) = CloseLong;
    }
    // Cover short: on a change to bull where nothing else is, and by sell rules 4..6.
    for (int i = range.first; i <= range.last; ++i) {
        if (at(i) == Buy) continue;
        if (changesTo(i, Up) && at(i) == None) at(i) = CoverShort;
        for (int r = 3; r < 6; ++r)
            if (sell[r].holds(table, i)) at(i) = CoverShort;
    }
    if (strategy.buyOnTrendChange)
        for (int i = range.first; i <= range.last; ++i)
            if (changesTo(i, Up)) at(i) = Buy;
    if (strategy.sellOnTrendChange)
        for (int i = range.first; i <= range.last; ++i)
            if (changesTo(i, Down)) at(i) = Sell;
    writeMarks(table, table.columns().signal, signal);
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
    markTrend(table, strategy);
    markSignals(table, strategy);
    cleanSignals(table);
}

}  // namespace tavrix
