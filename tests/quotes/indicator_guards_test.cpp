// The dispatch table's guards and bad parameters: every code with parameters
// of 0, -1, 32767 and text never crashes, hangs or writes outside its slot's
// three lines and the shared scratch columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "quotes/indicator_engine.h"
#include "quotes/number_text.h"
#include "quotes/quote_table.h"
#include "table_builder.h"

namespace tavrix {
namespace {

// The guard of each code, in dispatch order.
struct GuardRow {
    // Pairs each dispatch code with the guard the test expects for it. Rows must be in the table's
    // own order, because the first test compares them index by index.
    const char* code;
    Guard guard;
};
// clang-format off
const GuardRow kGuards[] = {
    {"EMA", Guard::Always}, {"SMA", Guard::Always}, {"BBAND", Guard::P1AndP2}, {"PENV", Guard::P1AndP2},
    {"PCHL", Guard::P1},    {"MACD", Guard::All},   {"STOC", Guard::All},      {"ROC", Guard::P1},
    {"RSI", Guard::P1},     {"BOP", Guard::P1},     {"ULT", Guard::All},       {"WPR", Guard::P1},
    {"TDI", Guard::P1},     {"ADX", Guard::P1OrP2}, {"CCI", Guard::P1},        {"ARL", Guard::P1},
    {"ARO", Guard::P1},     {"A/D", Guard::P1},     {"OBV", Guard::P1},        {"PVT", Guard::P1},
    {"CMF", Guard::P1},     {"MFI", Guard::P1},     {"NVI", Guard::P1},        {"PVI", Guard::P1},
    {"UDVR", Guard::P1},    {"EOM", Guard::P1AndP2}, {"EFI", Guard::P1},       {"ATR", Guard::P1},
    {"BBW", Guard::P1AndP2}, {"CVI", Guard::P1AndP2},
};
// clang-format on

bool expectedToRun(Guard g, int p1, int p2, int p3) {
    // Turns each guard into a test on the parsed parameter values. A parameter counts only when it
    // is above zero, so 0 and -1 both switch it off. For example, P1AndP2 with 14 and -1 gives
    // false, so the slot must stay untouched.
    switch (g) {
        // Always gives the same answer as Any here: with no positive period among the three, no
        // line has a period to draw.
        case Guard::Always:
            return p1 > 0 || p2 > 0 || p3 > 0;  // EMA/SMA: each line by its own period
        case Guard::Any:
            return p1 > 0 || p2 > 0 || p3 > 0;
        case Guard::P1:
            return p1 > 0;
        case Guard::P1AndP2:
            return p1 > 0 && p2 > 0;
        case Guard::P1OrP2:
            return p1 > 0 || p2 > 0;
        case Guard::All:
            return p1 > 0 && p2 > 0 && p3 > 0;
    }
    // Reached only for a Guard value the switch does not list; such a code is treated as not
    // running.
    return false;
}

// Two cells match only when the fresh-name flag, the raw text and the parsed number all agree. So
// a rewrite that keeps the number but changes its text still fails.
bool sameCell(const QuoteTable& a, const QuoteTable& b, int r, int c) {
    return a.isFreshName(r, c) == b.isFreshName(r, c) && a.textView(r, c) == b.textView(r, c) &&
           a.cellNumber(r, c) == b.cellNumber(r, c);
}

// A full table: 530 bars, with other slots' lines and the TREND/SIGNAL columns
// holding values that must survive.
QuoteTable fullTable() {
    // Rows start at 0, so the header row of each other slot is overwritten too. Slot 3 keeps its
    // loaded state because the guard test writes there.
    QuoteTable t = test::makeTable(test::wavyBars(kMaxBars));
    for (int r = 0; r <= kMaxBars; ++r) {
        // Alternating text in the trend column and the row number in the signal column give each
        // row its own value, so a stray write to any row shows.
        t.setCell(r, t.columns().trend, r % 2 ? "U" : "D");
        t.setCell(r, t.columns().signal, static_cast<float>(r));
        for (int k = 0; k < kSlotCount; ++k)
            if (k != 3)
                for (int line = 1; line <= 3; ++line) t.setCell(r, t.slotColumn(k, line), static_cast<float>(r + k));
    }
    return t;
}

// For every row, checks the code order, the guard, a non-null reference routine and a non-empty
// first line name. Then checks that lookup by the exact code returns that very table element.
TEST(IndicatorGuards, TheTableHoldsEveryCodeOnceWithItsGuard) {
    auto table = indicatorTable();
    ASSERT_EQ(table.size(), std::size(kGuards));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].code, kGuards[i].code) << i;
        EXPECT_EQ(table[i].guard, kGuards[i].guard) << kGuards[i].code;
        EXPECT_NE(table[i].reference, nullptr) << kGuards[i].code;
        EXPECT_FALSE(table[i].lines[0].empty()) << kGuards[i].code;
        EXPECT_EQ(findIndicator(kGuards[i].code), &table[i]);
    }
    // An empty code finds nothing, and so do near misses in case or punctuation on the next lines.
    EXPECT_EQ(findIndicator(""), nullptr);
    EXPECT_EQ(findIndicator("rsi"), nullptr);  // codes are exact
    EXPECT_EQ(findIndicator("A-D"), nullptr);
}

TEST(IndicatorGuards, BadParametersStayInsideTheSlotAndFollowTheGuard) {
    // Each case runs in slot 3 on a fresh copy of this table. Only the slot's three lines and the
    // temp1 and temp2 scratch columns may change.
    const QuoteTable base = fullTable();
    const int slotK = 3;
    // Zero, a negative value, the largest 16-bit value, text that is not a number, and one
    // ordinary period. That gives 5 × 5 combinations for the first two parameters.
    const std::vector<std::string> firstTwo = {"0", "-1", "32767", "abc", "3"};
    const std::vector<std::string> allThird = {"0", "32767", "3"}, noThird = {"0"};
    QuoteTable t = base;
    for (const auto& g : kGuards) {
        // The third parameter matters only where the guard or the lines read it.
        const bool usesThird = g.guard == Guard::All || g.guard == Guard::Always;
        for (const auto& p1 : firstTwo)
            for (const auto& p2 : firstTwo)
                for (const auto& p3 : usesThird ? allThird : noThird) {
                    SCOPED_TRACE(std::string(g.code) + " " + p1 + "," + p2 + "," + p3);
                    computeSlot(t, slotK, SlotInput{g.code, p1, p2, p3, parseSlotSource("Close")});
                    // The expected outcome is judged on paramValue's reading of each text, so
                    // "abc" behaves as whatever number it parses to.
                    const int v1 = paramValue(p1), v2 = paramValue(p2), v3 = paramValue(p3);
                    const bool runs = expectedToRun(g.guard, v1, v2, v3);
                    // The scratch columns count as the slot's own. When the routine is guarded
                    // off, they too must equal base.
                    std::vector<int> own = {t.columns().temp1, t.columns().temp2};
                    bool anyMarked = false;
                    for (int line = 1; line <= 3; ++line) {
                        const int column = t.slotColumn(slotK, line);
                        own.push_back(column);
                        std::string_view head = t.textView(0, column);
                        // Row 0 of a line may hold only the drawn mark "@", an empty (hidden)
                        // header, or the column's loaded name.
                        EXPECT_TRUE(head == "@" || head == "" || head == t.loadedName(column)) << head;
                        anyMarked = anyMarked || t.isMarked(column);
                    }
                    // A guarded-off routine must leave all five own columns exactly as they were,
                    // on every row.
                    if (!runs) {
                        for (int column : own)
                            for (int r = 0; r <= kMaxBars; ++r)
                                ASSERT_TRUE(sameCell(t, base, r, column)) << "row " << r << " column " << column;
                    } else if (std::string_view(g.code) == "PVI" && v1 >= base.barCount) {
                        EXPECT_FALSE(anyMarked);  // PVI computes nothing when its period is not below the bar count
                    } else {
                        EXPECT_TRUE(anyMarked);  // a routine that runs marks at least one line
                    }
                    // Every other column on every row must be unchanged, including trend, signal
                    // and the other slots' lines.
                    for (int column = 0; column < t.columnCount(); ++column) {
                        if (std::find(own.begin(), own.end(), column) != own.end()) continue;
                        for (int r = 0; r <= kMaxBars; ++r)
                            ASSERT_TRUE(sameCell(t, base, r, column)) << "row " << r << " column " << column;
                    }
                    t = base;  // the next case starts from the same table
                }
    }
}

// Runs every code with four source texts and four parameter sets on each odd table. It asks only
// that nothing crashes and that the bar and column counts stay the same.
TEST(IndicatorGuards, OddTablesAndSourcesNeverCrash) {
    struct Shape {
        const char* what;
        QuoteTable table;
    };
    std::vector<Shape> shapes;
    shapes.push_back({"no bars", test::makeTable({})});
    shapes.push_back({"one bar", test::makeTable({{10, 11, 9, 10, 100}})});
    shapes.push_back({"two flat bars", test::makeCloses({10, 10})});
    QuoteTable over = test::makeTable(test::wavyBars(kMaxBars));
    over.barCount = 32767;  // more bars claimed than rows
    shapes.push_back({"barCount beyond the rows", over});
    QuoteTable negative = test::makeTable(test::wavyBars(20));
    negative.barCount = -5;
    shapes.push_back({"negative barCount", negative});
    QuoteTable bare;
    // The header lacks the close and volume columns, so routines that read them meet absent
    // columns.
    bare.setHeader("Date,Open,High,Low", false);  // no CLOSE, no VOLUME
    for (int r = 1; r <= 40; ++r)
        bare.setRow(r, "2004-01-01," + std::to_string(r) + "," + std::to_string(r + 1) + "," + std::to_string(r - 1));
    bare.barCount = 40;
    shapes.push_back({"no close or volume column", bare});
    QuoteTable text = test::makeTable(test::wavyBars(60));
    // Every third row, from row 1, gets price cells that are text, empty or a lone dash.
    for (int r = 1; r <= 60; r += 3) text.setRow(r, "2004-01-01,n/a,,-,x,");
    shapes.push_back({"text cells", text});

    // Its own line as the source, a slot that does not exist, a cut-off text.
    const char* sources[] = {"Close", "Indicator #4 - Line 1", "Indicator #9 - Line 9", "Indicator #"};
    for (auto& shape : shapes) {
        for (const auto& def : indicatorTable()) {
            for (const char* source : sources) {
                SCOPED_TRACE(std::string(shape.what) + " " + std::string(def.code) + " on '" + source + "'");
                QuoteTable t = shape.table;
                // The four parameter sets run one after another on the same copy. Each later call
                // therefore starts from the slot contents the previous call left.
                for (const auto& params : std::vector<std::array<const char*, 3>>{
                         {"14", "3", "3"}, {"1", "1", "1"}, {"32767", "32767", "32767"}, {"2", "-1", "32767"}}) {
                    computeSlot(
                        t, 3,
                        SlotInput{std::string(def.code), params[0], params[1], params[2], parseSlotSource(source)});
                }
                EXPECT_EQ(t.barCount, shape.table.barCount);
                EXPECT_EQ(t.columnCount(), shape.table.columnCount());
            }
        }
    }
}

// Slot indices -1, 8 and 100 must leave every cell of every row as in base.
TEST(IndicatorGuards, SlotsOutsideTheEightAndUnknownCodesDoNothing) {
    const QuoteTable base = test::makeTable(test::wavyBars(50));
    for (int k : {-1, 8, 100}) {
        QuoteTable t = base;
        computeSlot(t, k, SlotInput{"RSI", "14", "", "", parseSlotSource("")});
        for (int column = 0; column < t.columnCount(); ++column)
            for (int r = 0; r <= kMaxBars; ++r) ASSERT_TRUE(sameCell(t, base, r, column)) << k;
    }
    // A different case, a trailing space or surrounding parentheses all make the code unknown, so
    // slot 0 stays untouched.
    for (const char* code : {"", "XYZ", "rsi", "RSI ", "(RSI)"}) {
        QuoteTable t = base;
        computeSlot(t, 0, SlotInput{code, "14", "3", "3", parseSlotSource("")});
        for (int column = 0; column < t.columnCount(); ++column)
            for (int r = 0; r <= kMaxBars; ++r) ASSERT_TRUE(sameCell(t, base, r, column)) << code;
    }
}

}  // namespace
}  // namespace tavrix
