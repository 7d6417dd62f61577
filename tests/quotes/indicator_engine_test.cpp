/*
 * Checks computeSlot, which writes an indicator's lines into one slot's columns of a QuoteTable,
 * against hand sums and against the building blocks ema, round5 and clearLeadingRows. Tables come
 * from table_builder, either as closes only or as wavy bars, and slot() turns a code, parameter
 * text and source text into a SlotInput. The tests cover where each indicator's values start,
 * exact values on short series and which columns get marked. They also cover how source text maps
 * to a column, gaps and overflowing sums, parameter guards, and bad parameters that must leave
 * other slots and the closes alone.
 */
#include "quotes/indicator_engine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quotes/indicator_blocks.h"
#include "table_builder.h"

namespace tavrix {
namespace {

using test::makeCloses;
using test::makeTable;
using test::wavyBars;

// Parameters stay text as typed; the source text goes through parseSlotSource, and an empty source
// reads as the close.
SlotInput slot(const char* code, const char* p1, const char* p2 = "", const char* p3 = "", const char* source = "") {
    return SlotInput{code, p1, p2, p3, parseSlotSource(source)};
}

// Expected cells of one line: nullopt = no value.
struct Expect {
    int row;
    std::optional<float> value;
};

// Each expected cell must match in presence as well as in value, and values are compared exactly,
// with no tolerance.
void expectLine(const QuoteTable& t, int column, std::initializer_list<Expect> cells, const char* what) {
    for (const auto& e : cells) {
        auto v = t.cellValue(e.row, column);
        EXPECT_EQ(v.has_value(), e.value.has_value()) << what << " row " << e.row;
        if (v && e.value) {
            EXPECT_EQ(*v, *e.value) << what << " row " << e.row;
        }
    }
}

TEST(IndicatorEngine, MovingAveragesOfAShortSeries) {
    QuoteTable t = makeCloses({10, 11, 12, 13, 14});
    computeSlot(t, 0, slot("EMA", "3"));
    computeSlot(t, 1, slot("SMA", "3"));
    // The numbers fit a factor of 2/(3+1) = 0.5, starting from the first close: 10, 10.5, 11.25,
    // then row 4 = 11.25 + 0.5 * (13 - 11.25) = 12.125. Rows up to the period stay blank.
    expectLine(t, t.slotColumn(0, 1), {{1, {}}, {2, {}}, {3, {}}, {4, 12.125f}, {5, 13.0625f}}, "EMA 3");
    // Row 4 averages rows 2 to 4, (11 + 12 + 13) / 3 = 12, although row 3 already has three closes
    // up to it.
    expectLine(t, t.slotColumn(1, 1), {{1, {}}, {2, {}}, {3, {}}, {4, 12.0f}, {5, 13.0f}}, "SMA 3");
    EXPECT_TRUE(t.isMarked(t.slotColumn(0, 1)));
    EXPECT_TRUE(t.isMarked(t.slotColumn(1, 1)));
}

TEST(IndicatorEngine, PerLinePeriodsOfEmaAndSma) {
    QuoteTable t = makeTable(wavyBars(100));
    t.clearIndicatorHeaders();
    computeSlot(t, 2, slot("EMA", "10", "0", "30"));
    EXPECT_TRUE(t.isMarked(t.slotColumn(2, 1)));
    EXPECT_FALSE(t.isMarked(t.slotColumn(2, 2)));
    EXPECT_TRUE(t.isMarked(t.slotColumn(2, 3)));
    EXPECT_TRUE(t.isFreshName(50, t.slotColumn(2, 2)));  // untouched
    EXPECT_FALSE(t.hasValue(30, t.slotColumn(2, 3)));
    EXPECT_TRUE(t.hasValue(31, t.slotColumn(2, 3)));
}

TEST(IndicatorEngine, BollingerBandsAreTwoPopulationDeviationsWide) {
    auto bars = wavyBars(120);
    QuoteTable t = makeTable(bars);
    computeSlot(t, 0, slot("BBAND", "20", "2", "---", "Open"));  // the source is ignored
    const int upper = t.slotColumn(0, 1), lower = t.slotColumn(0, 2), middle = t.slotColumn(0, 3);
    for (int line : {upper, lower, middle}) {
        EXPECT_FALSE(t.hasValue(20, line));
        EXPECT_TRUE(t.hasValue(21, line));
        EXPECT_TRUE(t.isMarked(line));
    }
    for (int row : {21, 60, 120}) {
        double mean = 0;
        for (int j = row - 19; j <= row; ++j) mean += bars[static_cast<std::size_t>(j - 1)].close;
        mean /= 20;
        double var = 0;
        for (int j = row - 19; j <= row; ++j) {
            double d = bars[static_cast<std::size_t>(j - 1)].close - mean;
            var += d * d;
        }
        // Dividing by 20 rather than 19 gives the population deviation.
        double sd = std::sqrt(var / 20);
        EXPECT_NEAR(*t.cellValue(row, middle), mean, 1e-4) << row;
        EXPECT_NEAR(*t.cellValue(row, upper) - *t.cellValue(row, middle), 2 * sd, 2e-4) << row;
        EXPECT_NEAR(*t.cellValue(row, middle) - *t.cellValue(row, lower), 2 * sd, 2e-4) << row;
    }
}

TEST(IndicatorEngine, MacdStartsAfterTheSlowAndSignalPeriods) {
    QuoteTable t = makeTable(wavyBars(200));
    computeSlot(t, 4, slot("MACD", "12", "26", "9"));
    for (int line = 1; line <= 3; ++line) {
        const int c = t.slotColumn(4, line);
        EXPECT_FALSE(t.hasValue(35, c)) << line;
        // 26 + 9 = 35 rows stay blank in all three lines: the larger period plus the signal
        // period.
        EXPECT_TRUE(t.hasValue(36, c)) << line;
        EXPECT_TRUE(t.isMarked(c));
    }
    const int macd = t.slotColumn(4, 1), signal = t.slotColumn(4, 2), hist = t.slotColumn(4, 3);
    EXPECT_EQ(*t.cellValue(100, hist), *t.cellValue(100, macd) - *t.cellValue(100, signal));
    // MACD = EMA(12) - EMA(26) of the same closes, rounded.
    QuoteTable e = makeTable(wavyBars(200));
    computeSlot(e, 0, slot("EMA", "12", "26"));
    EXPECT_EQ(*t.cellValue(150, macd),
              round5(*e.cellValue(150, e.slotColumn(0, 1)) - *e.cellValue(150, e.slotColumn(0, 2))));
}

TEST(IndicatorEngine, MacdMatchesItsDefinitionStepByStep) {
    const struct {
        const char *p1, *p2, *p3;
        int bars;
    } cases[] = {{"12", "26", "9", 200},
                 {"26", "12", "9", 200},
                 {"1", "1", "1", 50},
                 {"5", "3", "40", 60},
                 {"30", "40", "9", 45}};
    for (const auto& c : cases) {
        QuoteTable t = makeTable(wavyBars(c.bars));
        // Two unreadable closes check that both paths treat gaps alike.
        t.setCell(7, t.columns().close, "n/a");  // a gap in the source
        t.setCell(c.bars - 3, t.columns().close, "");
        // Copied before computing, so the reference starts from the same table, gaps included.
        QuoteTable r = t;
        computeSlot(t, 2, slot("MACD", c.p1, c.p2, c.p3));

        // The definition, with the building blocks, into slot 8 of the copy.
        const int p1 = paramValue(c.p1), p2 = paramValue(c.p2), p3 = paramValue(c.p3), m = std::max(p1, p2);
        const int close = r.columns().close, temp1 = r.columns().temp1, temp2 = r.columns().temp2;
        const int macd = r.slotColumn(7, 1), signal = r.slotColumn(7, 2), hist = r.slotColumn(7, 3);
        ema(r, p1, temp1, close);
        ema(r, p2, temp2, close);
        r.clearLeadingRows(m, macd);
        for (int i = m; i <= c.bars; ++i) {
            auto a = r.cellValue(i, temp1), b = r.cellValue(i, temp2);
            if (a && b) r.setCell(i, macd, round5(*a - *b));
            else r.clearCell(i, macd);
        }
        ema(r, p3, signal, macd);
        for (int j = m + p3; j <= c.bars; ++j) {
            auto a = r.cellValue(j, macd), b = r.cellValue(j, signal);
            if (a && b) r.setCell(j, hist, *a - *b);
            else r.clearCell(j, hist);
        }
        for (int col : {macd, signal, hist}) r.clearLeadingRows(m + p3, col);

        // The scratch columns temp1 and temp2 are compared too, so computeSlot must leave in them
        // the two EMAs of the closes.
        const std::pair<int, int> columns[] = {{t.columns().temp1, temp1},
                                               {t.columns().temp2, temp2},
                                               {t.slotColumn(2, 1), macd},
                                               {t.slotColumn(2, 2), signal},
                                               {t.slotColumn(2, 3), hist}};
        for (auto [mine, theirs] : columns)
            for (int row = 1; row <= c.bars; ++row)
                EXPECT_EQ(t.cellValue(row, mine), r.cellValue(row, theirs))
                    << c.p1 << "," << c.p2 << "," << c.p3 << " column " << theirs << " row " << row;
    }
}

TEST(IndicatorEngine, EnvelopeAndChannel) {
    QuoteTable t = makeCloses({5, 9, 7, 3, 8, 6, 4, 10, 2, 6});
    computeSlot(t, 0, slot("PCHL", "3"));
    // Each row looks at the last three closes, its own included: row 5 sees 7, 3 and 8, so its
    // high is 8 and its low 3. The middle line is their midpoint, (9 + 3) / 2 = 6 at row 4.
    expectLine(t, t.slotColumn(0, 1), {{3, {}}, {4, 9.0f}, {5, 8.0f}, {10, 10.0f}}, "PCHL high");
    expectLine(t, t.slotColumn(0, 2), {{4, 3.0f}, {5, 3.0f}, {8, 4.0f}, {10, 2.0f}}, "PCHL low");
    expectLine(t, t.slotColumn(0, 3), {{4, 6.0f}, {10, 6.0f}}, "PCHL mid");

    computeSlot(t, 1, slot("PENV", "2", "10"));
    const int mid = t.slotColumn(1, 3);
    EXPECT_FALSE(t.hasValue(2, mid));
    for (int row : {3, 7, 10}) {
        float m = *t.cellValue(row, mid);
        // A p2 of 10 puts the bands 10 percent above and below the middle line.
        EXPECT_EQ(*t.cellValue(row, t.slotColumn(1, 1)), round5(m * 1.1f)) << row;
        EXPECT_EQ(*t.cellValue(row, t.slotColumn(1, 2)), round5(m * 0.9f)) << row;
    }
}

TEST(IndicatorEngine, APeriodLongerThanTheTableLeavesTheLineBlankButMarked) {
    QuoteTable t = makeTable(wavyBars(40));
    const struct {
        const char* code;
        const char* p1;
        const char* p2;
        const char* p3;
    } cases[] = {{"EMA", "50", "", ""},   {"SMA", "41", "", ""},  {"BBAND", "60", "2", ""},
                 {"PENV", "45", "5", ""}, {"PCHL", "99", "", ""}, {"MACD", "12", "40", "9"}};
    for (const auto& c : cases) {
        t.clearIndicatorHeaders();
        t.clearIndicatorColumns();
        computeSlot(t, 0, slot(c.code, c.p1, c.p2, c.p3));
        const int line = t.slotColumn(0, 1);
        EXPECT_TRUE(t.isMarked(line)) << c.code;
        for (int row = 1; row <= 40; ++row) EXPECT_FALSE(t.hasValue(row, line)) << c.code << " row " << row;
    }
}

TEST(IndicatorEngine, SlotSources) {
    QuoteTable t = makeTable(wavyBars(60));
    // Price names match in any case. "Indicator #k - Line n" picks line n of slot k - 1, while a
    // slot past 8, a line past 3, a missing line or any other text falls back to the close.
    const struct {
        const char* text;
        int column;
        // clang-format off
    } cases[] = {
        {"", t.columns().close},
        {"Open", t.columns().open},
        {"HIGH", t.columns().high},
        {"low", t.columns().low},
        {"Close", t.columns().close},
        {"Indicator #1 - Line 2", t.slotColumn(0, 2)},
        {"Indicator #8 - Line 3", t.slotColumn(7, 3)},
        {"Indicator #9 - Line 1", t.columns().close},
        {"Indicator #1 - Line 4", t.columns().close},
        {"Indicator #1", t.columns().close},
        {"whatever", t.columns().close},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(sourceColumn(t, parseSlotSource(c.text)), c.column) << c.text;

    // Slot 2 is an SMA of line 2 of slot 1: it reads IND10.
    computeSlot(t, 0, slot("EMA", "5", "10"));
    computeSlot(t, 1, slot("SMA", "4", "", "", "Indicator #1 - Line 2"));
    const int src = t.slotColumn(0, 2), out = t.slotColumn(1, 1);
    // Rows 1..10 of the source are blank: they add and drop nothing in the running sum.
    EXPECT_FALSE(t.hasValue(10, src));
    auto v = [&](int r) { return *t.cellValue(r, src); };
    float sum = 0;
    // Rows 11 to 14 are summed, then row 11 is dropped and row 15 added, leaving the window 12 to
    // 15 whose quarter, rounded, must be row 15's value.
    for (int r = 11; r <= 14; ++r) sum += v(r);
    sum -= v(11);
    sum += v(15);
    EXPECT_EQ(*t.cellValue(15, out), round5(sum / 4));
}

TEST(SlotSourceText, EveryChoiceReadsBackAndOtherTextsAreTheDefault) {
    using Kind = SlotSource::Kind;
    std::vector<SlotSource> all = {{Kind::Default}, {Kind::Open}, {Kind::High}, {Kind::Low}, {Kind::Close}};
    for (int j = 0; j < kSlotCount; ++j)
        for (int line = 1; line <= 3; ++line) all.push_back(SlotSource::lineOf(j, line));
    // Every choice, the five price sources and each line of each slot, parses back from its own
    // text.
    for (const SlotSource& s : all) EXPECT_EQ(parseSlotSource(sourceText(s)), s) << sourceText(s);
    EXPECT_EQ(sourceText(SlotSource::lineOf(7, 3)), "Indicator #8 - Line 3");
    EXPECT_EQ(parseSlotSource("cLoSe"), SlotSource{Kind::Close});
    for (const char* text : {"Indicator #1 - Line 2 ", "Indicator #0 - Line 1", "Indicator #1 - Line 0",
                             "Indicator #12 - Line 1", "Indicator #1 ~ Line 2", "indicator #1 - Line 2", " Open"})
        EXPECT_EQ(parseSlotSource(text), SlotSource{}) << text;
}

TEST(IndicatorEngine, EmaCarriesTheLastReadableSourceValue) {
    QuoteTable t = makeCloses({10, 11, 12, 13, 14, 15});
    t.setCell(4, t.columns().close, "n/a");  // bar 4 has no value
    computeSlot(t, 0, slot("EMA", "1"));     // k = 1: the EMA is the source itself
    // Row 4's close is unreadable, so the EMA keeps row 3's 12 there and resumes with row 5's 14;
    // row 1 stays blank because the period is 1.
    expectLine(t, t.slotColumn(0, 1), {{1, {}}, {2, 11.0f}, {3, 12.0f}, {4, 12.0f}, {5, 14.0f}}, "EMA 1");
}

TEST(IndicatorEngine, ARunningSumStepThatOverflowsIsSkipped) {
    // 3e38 is near the largest float, about 3.4e38, so adding two of them overflows.
    QuoteTable t = makeCloses({3e38f, -3e38f, 3e38f, 3e38f, 1.0f});
    computeSlot(t, 0, slot("SMA", "2"));
    // Bar 4: the sum drops bar 2 (0 + 3e38), and adding bar 4 overflows: that step is
    // skipped and the sum stays 3e38. Bar 5 drops bar 3 and adds 1.
    expectLine(t, t.slotColumn(0, 1), {{3, 0.0f}, {4, round5(3e38f / 2.0f)}, {5, 0.5f}}, "SMA 2");
}

TEST(IndicatorEngine, TheSkipRuleLeavesFailedCellsWithoutValue) {
    QuoteTable t = makeCloses({10, 11, 12, 13, 14, 15, 16});
    const int out = t.slotColumn(0, 1);
    // Pre-filled with 99, so a row left unwritten would show up.
    for (int r = 1; r <= 7; ++r) t.setCell(r, out, 99.0f);  // an earlier computation's values
    t.setCell(5, t.columns().close, "");
    computeSlot(t, 0, slot("PCHL", "2"));
    // Bar 5's own close is missing: hi and lo keep bar 4's, then bar 4 is looked at.
    EXPECT_EQ(*t.cellValue(5, out), 13.0f);
    EXPECT_EQ(*t.cellValue(6, out), 15.0f);
}

TEST(IndicatorEngine, BadParametersNeverWriteOutsideTheTable) {
    const char* params[] = {"32767", "0", "-5", "abc", "1e999", "-32768", "530", "531", "1"};
    const QuoteTable full = makeTable(wavyBars(530));
    for (const auto& def : indicatorTable()) {
        for (const char* p1 : params)
            for (const char* p2 : params) {
                QuoteTable t = full;
                computeSlot(t, 7, slot(std::string(def.code).c_str(), p1, p2, p1, "Indicator #9 - Line 9"));
                // Only slot 8's lines and the scratch columns may have changed.
                for (int r = 1; r <= 530; r += 37) {
                    EXPECT_TRUE(t.isFreshName(r, t.slotColumn(0, 1)));
                    EXPECT_TRUE(t.hasValue(r, t.columns().close));
                }
            }
    }
    QuoteTable empty;
    // A table without columns and one with zero bars must both be handled, and the zero-bar BBAND
    // still marks its line.
    computeSlot(empty, 0, slot("MACD", "12", "26", "9"));  // no columns at all
    QuoteTable none = makeTable({});
    computeSlot(none, 0, slot("BBAND", "20", "2"));
    EXPECT_TRUE(none.isMarked(none.slotColumn(0, 1)));
}

TEST(IndicatorEngine, TheTableAndItsGuards) {
    for (const char* code : {"EMA", "SMA", "BBAND", "PENV", "PCHL", "MACD"})
        EXPECT_NE(findIndicator(code), nullptr) << code;
    EXPECT_EQ(findIndicator(""), nullptr);
    EXPECT_EQ(findIndicator("XYZ"), nullptr);
    struct Case {
        Guard guard;
        int p1, p2, p3;
        bool holds;
    };
    const Case cases[] = {
        {Guard::P1, 1, 0, 0, true},      {Guard::P1, 0, 5, 5, false},    {Guard::P1AndP2, 1, 0, 0, false},
        {Guard::P1AndP2, 1, 1, 0, true}, {Guard::P1OrP2, 0, 1, 0, true}, {Guard::P1OrP2, -1, 0, 9, false},
        {Guard::All, 1, 1, 0, false},    {Guard::All, 1, 1, 1, true},    {Guard::Always, 0, 0, 0, true}};
    // At the edges, p1 of 1 passes P1 and 0 fails it. P1AndP2 also needs p2, P1OrP2 passes with p2
    // alone and fails with -1 and 0, All needs p3 as well, and Always holds with all zeros.
    for (const auto& c : cases) EXPECT_EQ(guardHolds(c.guard, c.p1, c.p2, c.p3), c.holds);
    // A failed guard leaves the slot untouched: nothing marked.
    QuoteTable t = makeTable(wavyBars(50));
    t.clearIndicatorHeaders();
    // BBAND with a second parameter of 0, MACD with an unreadable third and an unknown code each
    // stop before writing.
    computeSlot(t, 0, slot("BBAND", "20", "0"));
    computeSlot(t, 1, slot("MACD", "12", "26", "---"));
    computeSlot(t, 2, slot("NOPE", "12"));
    for (int k = 0; k < 3; ++k)
        for (int line = 1; line <= 3; ++line) EXPECT_FALSE(t.isMarked(t.slotColumn(k, line)));
}

}  // namespace
}  // namespace tavrix
