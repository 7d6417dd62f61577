/*
 * Tests the strategy evaluation. markTrend writes U or D into the trend column of each evaluated
 * bar whose used bull or bear rules all hold, markSignals writes B, S, XB or XS from rule
 * crossings and trend changes, and cleanSignals drops signals that repeat or close the wrong side.
 * Fixture builds a table of 10.0 closes with one filled slot and writes lines, closes, trend and
 * signal marks by 1-based bar. The last test runs 400 seeded random rounds and checks
 * evaluateStrategy against the three steps called in order and against byDefinition, a bar-by-bar
 * restatement built only on operandValue.
 */
#include "strategy/evaluation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "table_builder.h"

namespace tavrix {
namespace {

// A table of n bars with slot 1's lines 1 and 2 and the closes set from the given
// vectors (empty vector: untouched), evaluated from bar `first`.
struct Fixture {
    QuoteTable table;
    Strategy strategy;

    // Every close starts at 10.0 and both trend-change flags are off, so a test sees only
    // rule-driven signals unless it turns a flag on.
    Fixture(int n, int first) {
        std::vector<float> closes(static_cast<std::size_t>(n), 10.0f);
        table = test::makeCloses(closes);
        table.firstEvaluatedBar = first;
        strategy.indicatorSlots[0] = {2, "1", "", "", 4};  // an EMA: its lines are readable
        strategy.buyOnTrendChange = false;
        strategy.sellOnTrendChange = false;
    }
    // Value i goes to bar i + 1, so the first value lands on bar 1; row 0 is left alone.
    void line(int l, const std::vector<float>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            table.setCell(static_cast<int>(i) + 1, table.slotColumn(0, l), values[i]);
    }
    void closes(const std::vector<float>& values) {
        for (std::size_t i = 0; i < values.size(); ++i)
            table.setCell(static_cast<int>(i) + 1, table.columns().close, values[i]);
    }
    // A '.' writes empty text, which trendMarks reads back as '.' again.
    void trend(const std::string& marks) {  // one character per bar: U, D or '.'
        for (std::size_t i = 0; i < marks.size(); ++i)
            table.setCell(static_cast<int>(i) + 1, table.columns().trend,
                          marks[i] == '.' ? "" : std::string(1, marks[i]));
    }
    void signals(const std::vector<std::string>& marks) {
        for (std::size_t i = 0; i < marks.size(); ++i)
            table.setCell(static_cast<int>(i) + 1, table.columns().signal, marks[i]);
    }
    // Reads bars 1..barCount, using the first character of each mark and '.' for an empty cell.
    std::string trendMarks() const {
        std::string out;
        for (int i = 1; i <= table.barCount; ++i) {
            auto m = table.textView(i, table.columns().trend);
            out += m.empty() ? '.' : m[0];
        }
        return out;
    }
    std::vector<std::string> signalMarks() const {
        std::vector<std::string> out;
        for (int i = 1; i <= table.barCount; ++i) out.emplace_back(table.textView(i, table.columns().signal));
        return out;
    }
};

TEST(Evaluation, BullBarsWhereLineOneExceedsLineTwo) {
    Fixture f(8, 3);
    f.line(1, {5, 5, 5, 1, 5, 5, 1, 5});
    f.line(2, {1, 1, 1, 5, 1, 5, 5, 1});
    f.strategy.bullRules[0] = {1, 1, 1, 2};  // Ind-Line1 > Ind-Line2
    markTrend(f.table, f.strategy);
    EXPECT_EQ(f.trendMarks(), "..U.U..U");

    // Comparison 0 makes the rule unused, so it neither holds nor fails and the marks do not
    // change.
    f.strategy.bullRules[1] = {1, 7, 0, 8};  // no comparison: not used
    markTrend(f.table, f.strategy);
    EXPECT_EQ(f.trendMarks(), "..U.U..U");

    // The bear rule holds on every evaluated bar and its D replaces each U, so when both sides
    // hold the bear mark wins.
    f.strategy.bearRules[0] = {1, 1, 4, 9};  // Ind-Line1 <= 20: every bar
    markTrend(f.table, f.strategy);
    EXPECT_EQ(f.trendMarks(), "..DDDDDD");

    // With no used rule on either side, no bar is marked, even though an empty set of rules would
    // vacuously hold.
    Fixture none(8, 1);
    markTrend(none.table, none.strategy);
    EXPECT_EQ(none.trendMarks(), "........");
}

TEST(Evaluation, OperandsOfEmptySlotsConstantsAndPreviousBars) {
    Fixture f(6, 2);
    f.line(1, {1, 2, 3, 4, 5, 6});
    f.closes({10, 20, 30, 40, 50, 60});
    const struct {
        OperandList list;
        int position, slot, bar;
        float value;
        // clang-format off
    } cases[] = {
        {OperandList::TrendLeft, 1, 1, 3, 3},     {OperandList::TrendLeft, 8, 1, 3, 2},
        {OperandList::TrendLeft, 14, 1, 3, 20},   {OperandList::TrendRight, 18, 1, 3, -100},
        {OperandList::TrendRight, 25, 1, 4, 30},  {OperandList::TrendRight, 19, 1, 4, 3},
        {OperandList::SignalOperand, 11, 1, 2, 50}, {OperandList::SignalLine, 7, 1, 5, 50},
        {OperandList::SignalLine, 1, 2, 5, 0},    // slot 2 is empty
        {OperandList::SignalLine, 1, 0, 5, 0},    // no slot
        {OperandList::SignalOperand, 19, 1, 5, 0},  // outside the list
        {OperandList::TrendLeft, 2, 1, 5, 0},     // line 2 has no value
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(operandValue(f.table, f.strategy, c.list, c.position, c.slot, c.bar), c.value)
            << c.position << " at " << c.bar;
}

// Closes run 49, 50, 50, 51, 52, 49, 55, 40 from bar 1, with bar 2 as the first evaluated bar.
TEST(Evaluation, CrossingsAndTheirPrecedence) {
    Fixture f(8, 2);
    f.closes({49, 50, 50, 51, 52, 49, 55, 40});
    // A cross up needs the previous close at or below 50 and this one above it: bar 4 (50 to 51)
    // and bar 7 (49 to 55) cross, bar 2 (49 to 50) does not.
    f.strategy.buyRules[0] = {1, 7, 1, 11};  // Close CrossUp 50
    markTrend(f.table, f.strategy);
    markSignals(f.table, f.strategy);
    EXPECT_EQ(f.signalMarks(), (std::vector<std::string>{"", "", "", "B", "", "", "B", ""}));

    // Bars 6 (52 to 49) and 8 (55 to 40) cross down through 50.
    f.strategy.sellRules[0] = {1, 7, 2, 11};  // Close CrossDown 50
    f.strategy.buyRules[3] = {1, 7, 1, 14};   // close long: Close CrossUp 100 (never)
    f.strategy.sellRules[3] = {1, 7, 2, 11};  // cover short on the same crossing as the sell
    markSignals(f.table, f.strategy);
    // No cleanSignals here, so bar 6 keeps its XS although the position is long; the cover-short
    // crossing replaced the S on both bars.
    EXPECT_EQ(f.signalMarks(), (std::vector<std::string>{"", "", "", "B", "", "XS", "B", "XS"}));

    // No trend rules exist, so no bar is bull and the restricted buy never fires, leaving only the
    // plain sells.
    f.strategy.buyOnlyInBullTrend[0] = true;  // no bull bars: no buys
    f.strategy.sellRules[3] = {};
    markSignals(f.table, f.strategy);
    EXPECT_EQ(f.signalMarks(), (std::vector<std::string>{"", "", "", "", "", "S", "", "S"}));
}

// Each case builds a fresh fixture, since marks written by one run would otherwise carry into the
// next.
TEST(Evaluation, TrendChangeSignals) {
    struct Case {
        const char* what;
        bool buyTC, sellTC;
        std::vector<std::string> expected;
    };
    // Bars 3..8 evaluated; trend ..UUU.DD: bar 3 is already bull (a change), bar 6 none, bar 7 turns bear.
    // clang-format off
    const Case cases[] = {
        {"flags off", false, false, {"", "", "XS", "", "", "", "XB", ""}},
        {"flags on", true, true, {"", "", "B", "", "", "", "S", ""}},
        {"buy only", true, false, {"", "", "B", "", "", "", "XB", ""}},
    };
    // clang-format on
    for (const auto& c : cases) {
        Fixture f(8, 3);
        // Bar 2 is not evaluated, so bar 3 compares its U with an empty mark and counts as a
        // change to bull; bar 6 falls to no mark, which is neither change.
        f.line(1, {0, 0, 9, 9, 9, 0, -9, -9});
        f.strategy.bullRules[0] = {1, 1, 1, 8};  // Ind-Line1 > 0
        f.strategy.bearRules[0] = {1, 1, 2, 8};  // Ind-Line1 < 0
        f.strategy.buyOnTrendChange = c.buyTC;
        f.strategy.sellOnTrendChange = c.sellTC;
        markTrend(f.table, f.strategy);
        EXPECT_EQ(f.trendMarks(), "..UUU.DD") << c.what;
        markSignals(f.table, f.strategy);
        EXPECT_EQ(f.signalMarks(), c.expected) << c.what;
    }
}

// Each of the 6 rows sets up a position P with prefix signals, then the tested signal follows, and
// a probe repeating the expected P comes last.
TEST(Evaluation, CleanSignalsStateTable) {
    // For each position P before the bar and each signal on it: kept or cleared, and P after.
    struct Row {
        const char* p;
        std::vector<std::string> prefix;  // signals that lead to P
        // For the "?" row the trend turns U on the signal's bar, so a trend change occurs there
        // instead of a prefix.
        bool trendChange;                 // P = "?"
    };
    const Row rows[] = {{"", {}, false},
                        {"?", {}, true},
                        {"B", {"B"}, false},
                        {"S", {"S"}, false},
                        {"XB", {"B", "XB"}, false},
                        {"XS", {"S", "XS"}, false}};
    const char* signals[] = {"B", "S", "XB", "XS"};
    // expected[row][signal] = {kept, P after}
    // clang-format off
    const std::pair<bool, const char*> expected[6][4] = {
        {{true, "B"}, {true, "S"}, {true, "XB"}, {true, "XS"}},
        {{true, "B"}, {true, "S"}, {true, "XB"}, {true, "XS"}},
        {{false, "B"}, {true, "S"}, {true, "XB"}, {false, "B"}},
        {{true, "B"}, {false, "S"}, {false, "S"}, {true, "XS"}},
        {{true, "B"}, {true, "S"}, {false, "XB"}, {true, "XS"}},
        {{true, "B"}, {true, "S"}, {true, "XB"}, {false, "XS"}},
    };
    // clang-format on
    for (int r = 0; r < 6; ++r)
        for (int s = 0; s < 4; ++s) {
            const Row& row = rows[r];
            Fixture f(12, 3);
            std::vector<std::string> marks(12);
            // Prefix marks start on bar 3, the first evaluated bar, and bar advances past them so
            // the tested signal follows right after.
            int bar = 3;  // 1-based
            for (const auto& m : row.prefix) marks[static_cast<std::size_t>(bar++ - 1)] = m;
            marks[static_cast<std::size_t>(bar - 1)] = signals[s];
            // The probe: the expected position repeated on the next bar must be cleared.
            marks[static_cast<std::size_t>(bar)] = expected[r][s].second;
            f.signals(marks);
            if (row.trendChange) {
                std::string t(12, '.');
                // Bars before the signal stay empty and the signal's bar turns U, giving the
                // change.
                for (int i = bar; i <= 12; ++i) t[static_cast<std::size_t>(i - 1)] = 'U';
                f.trend(t);
            }
            cleanSignals(f.table);
            auto out = f.signalMarks();
            const std::string where = std::string("P ") + row.p + " signal " + signals[s];
            // A kept signal reads back unchanged; a dropped one reads as empty.
            EXPECT_EQ(out[static_cast<std::size_t>(bar - 1)], expected[r][s].first ? signals[s] : "") << where;
            EXPECT_EQ(out[static_cast<std::size_t>(bar)], "") << where << " (position after)";
            // Output index 2 + i is bar 3 + i, where the prefix that built P must survive
            // untouched.
            for (std::size_t i = 0; i < row.prefix.size(); ++i) EXPECT_EQ(out[2 + i], row.prefix[i]) << where;
        }
}

TEST(Evaluation, RepeatedSignalsAndTrendChanges) {
    Fixture f(10, 2);
    f.signals({"", "B", "", "B", "", "", "", "", "", ""});
    cleanSignals(f.table);
    // Index 3 is bar 4: a second buy while already long is dropped.
    EXPECT_EQ(f.signalMarks()[3], "");
    f.signals({"", "B", "", "B", "", "", "", "", "", ""});
    // Bar 4 turns D after U, a trend change that forgets the long position, so the second buy
    // stays.
    f.trend(".UUD......");  // a change between the two buys
    cleanSignals(f.table);
    EXPECT_EQ(f.signalMarks()[3], "B");
    f.signals({"", "B", "XS", "S", "", "", "", "", "", ""});
    // The trend column keeps the marks of the previous call, so it is blanked before the last
    // check.
    f.trend("..........");
    cleanSignals(f.table);
    // The XS on bar 3 closes a short while long and is dropped; the S on bar 4 differs from B and
    // stays.
    EXPECT_EQ(f.signalMarks(), (std::vector<std::string>{"", "B", "", "S", "", "", "", "", "", ""}));
}

TEST(Evaluation, ATableShorterThanTheFirstEvaluatedBarIsNotMarked) {
    // First evaluated bar 105 lies beyond the 20 bars, so no bar is evaluated and no trend change
    // or signal appears.
    Fixture f(20, 105);
    f.line(1, std::vector<float>(20, 5));
    f.strategy.bullRules[0] = {1, 1, 1, 8};
    f.strategy.buyOnTrendChange = true;
    evaluateStrategy(f.table, f.strategy);
    EXPECT_EQ(f.trendMarks(), std::string(20, '.'));
    for (const auto& m : f.signalMarks()) EXPECT_EQ(m, "");
}

// The marks of bars 1..barCount from the rules as the strategy dialog states them, bar
// by bar through operandValue: a trend bar where every used rule of a side holds, the
// signals of crossing rules and trend changes, then repeated signals dropped.
struct Marked {
    std::vector<std::string> trend, signal;
};
Marked byDefinition(const QuoteTable& t, const Strategy& s) {
    // first is clamped to 1, and both vectors get bars + 1 entries so a bar number indexes its own
    // mark; entry 0 stays empty.
    const int bars = t.barCount, first = std::max(t.firstEvaluatedBar, 1);
    Marked m{std::vector<std::string>(static_cast<std::size_t>(bars) + 1),
             std::vector<std::string>(static_cast<std::size_t>(bars) + 1)};
    auto holds = [&](const TrendRule& r, int i) {
        const float l = operandValue(t, s, OperandList::TrendLeft, r.left, r.slot, i);
        const float v = operandValue(t, s, OperandList::TrendRight, r.right, r.slot, i);
        // Comparison 1 is >, 2 is <, 3 is >=, and anything else here is <=; only 1..4 reach this
        // lambda.
        return r.comparison == 1 ? l > v : r.comparison == 2 ? l < v : r.comparison == 3 ? l >= v : l <= v;
    };
    for (int i = first; i <= bars; ++i)
        for (const auto& [rules, mark] : {std::pair{&s.bullRules, "U"}, std::pair{&s.bearRules, "D"}}) {
            bool any = false, all = true;
            for (const TrendRule& r : *rules)
                if (r.slot > 0 && r.left > 0 && r.comparison > 0 && r.comparison <= 4 && r.right > 0) {
                    any = true;
                    all = all && holds(r, i);
                }
            // Bears are checked after bulls, so a bar where both hold ends as D.
            if (any && all) m.trend[static_cast<std::size_t>(i)] = mark;
        }
    auto trendAt = [&](int i) {
        // Bar 0 reads the table's own row-0 trend cell, which the random test sometimes sets to U;
        // bars before first read the empty entries.
        return i >= 1 ? m.trend[static_cast<std::size_t>(i)] : std::string(t.textView(0, t.columns().trend));
    };
    auto crosses = [&](const SignalRule& r, int i) {
        if (r.slot <= 0 || r.line <= 0 || r.operand <= 0 || (r.cross != 1 && r.cross != 2)) return false;
        auto a = [&](int bar) { return operandValue(t, s, OperandList::SignalLine, r.line, r.slot, bar); };
        auto b = [&](int bar) { return operandValue(t, s, OperandList::SignalOperand, r.operand, r.slot, bar); };
        // The operands are read on the previous bar too, so at bar 1 this reaches bar 0.
        return r.cross == 1 ? a(i - 1) <= b(i - 1) && a(i) > b(i) : a(i - 1) >= b(i - 1) && a(i) < b(i);
    };
    std::string position;
    for (int i = first; i <= bars; ++i) {
        const std::string now = trendAt(i), before = trendAt(i - 1);
        const bool toUp = now == "U" && before != "U", toDown = now == "D" && before != "D";
        std::string sig;
        // Rules 0..2 open positions: any crossing buy gives B unless its bull-only flag is set and
        // the bar is not U, and a sell checked afterwards replaces it.
        for (std::size_t r = 0; r < 3; ++r)
            if (crosses(s.buyRules[r], i) && (!s.buyOnlyInBullTrend[r] || now == "U")) sig = "B";
        for (std::size_t r = 0; r < 3; ++r)
            if (crosses(s.sellRules[r], i) && (!s.sellOnlyInBearTrend[r] || now == "D")) sig = "S";
        // With no sell, a change to bear gives XB if nothing fired, and any crossing close-long
        // rule (3..5) gives XB, replacing a buy.
        if (sig != "S") {
            if (toDown && sig.empty()) sig = "XB";
            for (std::size_t r = 3; r < 6; ++r)
                if (crosses(s.buyRules[r], i)) sig = "XB";
        }
        // Unless the signal is still B, a change to bull gives XS when empty, and a crossing
        // close-short rule gives XS, replacing S or XB.
        if (sig != "B") {
            if (toUp && sig.empty()) sig = "XS";
            for (std::size_t r = 3; r < 6; ++r)
                if (crosses(s.sellRules[r], i)) sig = "XS";
        }
        // The trend-change flags override every signal chosen above, sell last.
        if (s.buyOnTrendChange && toUp) sig = "B";
        if (s.sellOnTrendChange && toDown) sig = "S";
        // A repeated signal, or one closing the other side's position, is dropped; a trend change forgets the position.
        if (i > first && now != before) position.clear();
        if (sig.empty()) continue;
        if (sig == position || (position == "B" && sig == "XS") || (position == "S" && sig == "XB")) continue;
        position = sig;
        m.signal[static_cast<std::size_t>(i)] = sig;
    }
    return m;
}

// evaluateStrategy keeps its marks in arrays; it must leave the trend and signal
// columns exactly as its three steps, one after another, leave them, and as the
// rules' definitions give them.
TEST(Evaluation, EvaluateStrategyIsItsThreeStepsInOrder) {
    // A fixed seed makes every round reproducible from the round number in a failure message.
    std::mt19937 random(1213);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    int signalsSeen = 0, trendsSeen = 0;
    for (int round = 0; round < 400; ++round) {
        // One round in four uses 1 to 5 bars; the rest use 20 to 120.
        const int bars = pick(0, 3) == 0 ? pick(1, 5) : pick(20, 120);
        Fixture f(bars, 0);
        // The choices include 0, bars and bars + 1, covering clamping and tables shorter than the
        // first evaluated bar.
        const int firsts[] = {0, 1, 1, 2, 10, bars, bars + 1};
        f.table.firstEvaluatedBar = firsts[pick(0, 6)];
        for (int k = 0; k < 8; ++k)
            f.strategy.indicatorSlots[static_cast<std::size_t>(k)] =
                pick(0, 4) ? IndicatorSlot{2, "1", "", "", 4} : IndicatorSlot{};
        // Few distinct values, so that rules hold, cross and tie often; some cells without one.
        for (int k = 0; k < 8; ++k)
            for (int l = 1; l <= 3; ++l)
                for (int i = 1; i <= bars; ++i) {
                    // About one cell in 16 is cleared, so operands without a value are exercised.
                    if (pick(0, 15) == 0) f.table.clearCell(i, f.table.slotColumn(k, l));
                    else f.table.setCell(i, f.table.slotColumn(k, l), static_cast<float>(pick(0, 3)));
                }
        for (int i = 1; i <= bars; ++i) f.table.setCell(i, f.table.columns().close, static_cast<float>(pick(0, 3)));
        // Half the rounds write row 0, two thirds of those with U, testing the read of the
        // previous bar at bar 1.
        if (pick(0, 1))
            f.table.setCell(0, f.table.columns().trend, pick(0, 2) ? "U" : "");  // a header that reads as a mark
        auto trendRule = [&] {
            // Ranges include 0 and a comparison up to 4, so unused rules appear among used ones.
            return TrendRule{static_cast<std::int16_t>(pick(0, 8)), static_cast<std::int16_t>(pick(0, 14)),
                             static_cast<std::int16_t>(pick(0, 4)), static_cast<std::int16_t>(pick(0, 25))};
        };
        auto signalRule = [&] {
            // One signal rule in three is empty; cross 0 also leaves a rule unused.
            return pick(0, 2) == 0
                       ? SignalRule{}
                       : SignalRule{static_cast<std::int16_t>(pick(1, 8)), static_cast<std::int16_t>(pick(0, 7)),
                                    static_cast<std::int16_t>(pick(0, 2)), static_cast<std::int16_t>(pick(0, 18))};
        };
        for (auto& r : f.strategy.bullRules) r = pick(0, 1) ? trendRule() : TrendRule{};
        for (auto& r : f.strategy.bearRules) r = pick(0, 1) ? trendRule() : TrendRule{};
        for (auto& r : f.strategy.buyRules) r = signalRule();
        for (auto& r : f.strategy.sellRules) r = signalRule();
        for (auto& b : f.strategy.buyOnlyInBullTrend) b = pick(0, 1);
        for (auto& b : f.strategy.sellOnlyInBearTrend) b = pick(0, 1);
        f.strategy.buyOnTrendChange = pick(0, 1);
        f.strategy.sellOnTrendChange = pick(0, 1);

        const Marked expected = byDefinition(f.table, f.strategy);
        // The copy runs the three steps separately so both results start from the same table.
        QuoteTable steps = f.table;
        markTrend(steps, f.strategy);
        markSignals(steps, f.strategy);
        cleanSignals(steps);
        evaluateStrategy(f.table, f.strategy);
        // Every row up to kTableRows is compared, including row 0 and rows past the bars, so stray
        // writes are caught.
        for (int column : {f.table.columns().trend, f.table.columns().signal})
            for (int row = 0; row < kTableRows; ++row)
                ASSERT_EQ(f.table.cellText(row, column), steps.cellText(row, column))
                    << "round " << round << ", row " << row << ", column " << column;
        for (int row = 1; row <= bars; ++row) {
            ASSERT_EQ(f.table.cellText(row, f.table.columns().trend), expected.trend[static_cast<std::size_t>(row)])
                << "round " << round << ", row " << row;
            ASSERT_EQ(f.table.cellText(row, f.table.columns().signal), expected.signal[static_cast<std::size_t>(row)])
                << "round " << round << ", row " << row;
            signalsSeen += !steps.textView(row, f.table.columns().signal).empty();
            trendsSeen += !steps.textView(row, f.table.columns().trend).empty();
        }
    }
    // These floors confirm the random rules actually produced marks, so the equality checks were
    // not passing on empty columns.
    EXPECT_GT(signalsSeen, 500);
    EXPECT_GT(trendsSeen, 1000);
}

}  // namespace
}  // namespace tavrix
