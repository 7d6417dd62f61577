// The thirty indicator codes against reference values, their first drawn rows
// at the catalogue defaults, and hand-worked edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "quotes/indicator_blocks.h"
#include "quotes/indicator_engine.h"
#include "quotes/number_text.h"
#include "quotes/quote_table.h"
#include "table_builder.h"

namespace tavrix {
namespace {

const std::string kFixtures = std::string(TAVRIX_SOURCE_DIR) + "/tests/quotes/fixtures/";

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!text.empty() && text.back() == sep) parts.emplace_back();
    return parts;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A bar fixture written by fixtures/indicator_reference.py, loaded as the loaders do
// (header, then one row per bar, oldest first).
QuoteTable loadFixture(const std::string& name) {
    auto lines = fileLines(kFixtures + "indicator_bars_" + name + ".csv");
    QuoteTable t;
    if (lines.empty()) return t;
    t.setHeader(lines[0], false);
    for (std::size_t i = 1; i < lines.size(); ++i) t.setRow(static_cast<int>(i), lines[i]);
    t.barCount = static_cast<std::int16_t>(lines.size() - 1);
    t.lastShownBar = t.barCount;
    return t;
}

SlotInput slot(const std::string& code, const std::string& p1, const std::string& p2 = "", const std::string& p3 = "",
               const std::string& source = "") {
    return SlotInput{code, p1, p2, p3, parseSlotSource(source)};
}

// Row-0 state of an indicator line: drawn, hidden, or never touched (its own name).
std::string headerState(const QuoteTable& t, int column) {
    if (t.isMarked(column)) return "@";
    if (t.textView(0, column) == t.loadedName(column)) return "untouched";
    return t.textView(0, column) == "" ? "" : "?" + std::string(t.textView(0, column));
}

int firstValueRow(const QuoteTable& t, int column) {
    for (int r = 1; r <= t.barCount; ++r)
        if (t.hasValue(r, column)) return r;
    return 0;
}

// ---------------------------------------------------------------------------
// Reference values: every case of fixtures/indicator_expected.txt, computed
// from the definitions by fixtures/indicator_reference.py.

struct ReferenceLine {
    int slot = 0, line = 0;
    std::string header;
    std::vector<std::string> values;
};
struct ReferenceCase {
    std::string name, fixture;
    std::vector<SlotInput> slots;
    std::vector<ReferenceLine> lines;
};

std::vector<ReferenceCase> referenceCases() {
    std::vector<ReferenceCase> cases;
    for (const auto& line : fileLines(kFixtures + "indicator_expected.txt")) {
        if (line.empty() || line[0] == '#') continue;
        auto f = split(line, '|');
        if (f[0] == "CASE" && f.size() == 3) {
            cases.push_back({f[1], f[2], {}, {}});
        } else if (f[0] == "SLOT" && f.size() == 7 && !cases.empty()) {
            cases.back().slots.push_back(slot(f[2], f[3], f[4], f[5], f[6]));
        } else if (f[0] == "LINE" && f.size() == 5 && !cases.empty()) {
            cases.back().lines.push_back({std::stoi(f[1]), std::stoi(f[2]), f[3], split(f[4], ',')});
        } else {
            ADD_FAILURE() << "unreadable line in indicator_expected.txt: " << line;
        }
    }
    return cases;
}

TEST(Indicators, MatchTheReferenceValues) {
    auto cases = referenceCases();
    ASSERT_GE(cases.size(), 60u);
    std::map<std::string, int> codesSeen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuoteTable t = loadFixture(c.fixture);
        ASSERT_GT(t.barCount, 0);
        for (std::size_t k = 0; k < c.slots.size(); ++k) {
            computeSlot(t, static_cast<int>(k), c.slots[k]);
            ++codesSeen[c.slots[k].code];
        }
        ASSERT_EQ(c.lines.size(), 3 * c.slots.size());
        for (const auto& l : c.lines) {
            const int column = t.slotColumn(l.slot, l.line);
            EXPECT_EQ(headerState(t, column), l.header) << "slot " << l.slot << " line " << l.line;
            ASSERT_EQ(static_cast<int>(l.values.size()), t.barCount) << "line " << l.line;
            int mismatches = 0;
            for (int r = 1; r <= t.barCount && mismatches < 3; ++r) {
                const std::string& want = l.values[static_cast<std::size_t>(r - 1)];
                auto got = t.cellNumber(r, column);
                bool ok;
                if (want.empty()) {
                    ok = !got.has_value();
                } else {
                    double w = std::stod(want);
                    // Both sides compute step by step in single precision (double where
                    // the definition says), so the stored values agree exactly.
                    ok = got && (*got == w || static_cast<float>(*got) == static_cast<float>(w));
                }
                if (!ok) {
                    ++mismatches;
                    ADD_FAILURE() << "line " << l.line << " row " << r << ": expected "
                                  << (want.empty() ? "no value" : want) << ", got "
                                  << (got ? shortestText(*got) : std::string("no value")) << " (cell '"
                                  << t.cellText(r, column) << "')";
                }
            }
        }
    }
    // The reference covers every code of the table.
    for (const auto& def : indicatorTable()) EXPECT_GT(codesSeen[std::string(def.code)], 0) << def.code;
}

// ---------------------------------------------------------------------------
// First row with a value and the row-0 state of each line, at the catalogue
// defaults (and a few named variants) on a 160-bar fixture, worked out from the
// definitions: n blank rows for a window of n, n + 2 for RSI, n + s + d for STOC, ...

struct LineExpect {
    const char* header;  // "@", "" (hidden) or "untouched"
    int firstRow;        // 0: no value at all
};
struct FirstRowCase {
    const char* code;
    const char* p1;
    const char* p2;
    const char* p3;
    LineExpect lines[3];
};

constexpr LineExpect kNone{"untouched", 0};

// clang-format off
const FirstRowCase kFirstRows[] = {
    {"EMA", "20", "50", "100", {{"@", 21}, {"@", 51}, {"@", 101}}},
    {"SMA", "13", "25", "50", {{"@", 14}, {"@", 26}, {"@", 51}}},
    {"BBAND", "20", "2", "---", {{"@", 21}, {"@", 21}, {"@", 21}}},
    {"PENV", "25", "10", "---", {{"@", 26}, {"@", 26}, {"@", 26}}},
    {"PCHL", "20", "---", "---", {{"@", 21}, {"@", 21}, {"@", 21}}},
    {"BOP", "14", "---", "---", {{"@", 15}, kNone, kNone}},
    {"MACD", "12", "26", "9", {{"@", 36}, {"@", 36}, {"@", 36}}},
    {"ROC", "12", "---", "---", {{"@", 13}, kNone, kNone}},
    {"RSI", "14", "---", "---", {{"@", 17}, {"", 15}, kNone}},
    {"STOC", "14", "3", "3", {{"@", 21}, {"@", 21}, {"", 14}}},
    {"ULT", "7", "14", "28", {{"@", 29}, kNone, kNone}},
    {"WPR", "14", "---", "---", {{"@", 15}, kNone, kNone}},
    {"CMF", "21", "---", "---", {{"@", 22}, kNone, kNone}},
    {"EOM", "20", "9", "---", {{"@", 10}, kNone, kNone}},
    {"EFI", "9", "---", "---", {{"@", 10}, kNone, kNone}},
    {"MFI", "14", "---", "---", {{"@", 16}, kNone, kNone}},
    {"PVI", "25", "---", "---", {{"@", 1}, {"@", 26}, kNone}},
    {"NVI", "25", "---", "---", {{"@", 1}, {"@", 26}, kNone}},
    {"PVT", "30", "---", "---", {{"@", 1}, {"@", 31}, kNone}},
    {"A/D", "20", "---", "---", {{"@", 1}, {"@", 21}, kNone}},
    {"OBV", "20", "---", "---", {{"@", 1}, {"@", 21}, kNone}},
    {"UDVR", "10", "9", "---", {{"@", 20}, {"", 11}, kNone}},
    {"ATR", "14", "---", "---", {{"@", 15}, kNone, kNone}},
    {"BBW", "20", "2", "---", {{"@", 21}, kNone, kNone}},
    {"CVI", "10", "10", "---", {{"@", 21}, kNone, kNone}},
    {"ADX", "14", "9", "---", {{"@", 25}, {"@", 25}, {"@", 25}}},
    {"CCI", "20", "---", "---", {{"@", 21}, kNone, kNone}},
    {"ARL", "25", "---", "---", {{"@", 27}, {"@", 27}, kNone}},
    {"ARO", "25", "---", "---", {{"@", 27}, {"", 27}, {"", 27}}},
    {"TDI", "20", "---", "---", {{"@", 41}, {"", 21}, {"", 41}}},
    // Named variants.
    {"RSI", "14", "5", "", {{"", 17}, {"@", 20}, kNone}},  // only the smoothed line is drawn
    {"ADX", "14", "0", "", {{"@", 16}, {"@", 16}, {"@", 16}}},
    {"ADX", "14", "14", "", {{"@", 30}, {"@", 30}, {"@", 30}}},
    {"ADX", "0", "9", "", {{"@", 12}, {"@", 12}, {"@", 12}}},  // no smoothing: as period 1
    {"CMF", "20", "", "", {{"@", 21}, kNone, kNone}},
    {"UDVR", "10", "5", "", {{"@", 16}, {"", 11}, kNone}},
    {"UDVR", "10", "0", "", {{"@", 11}, {"", 11}, kNone}},
    {"STOC", "5", "1", "1", {{"@", 8}, {"@", 8}, {"", 5}}},
};
// clang-format on

TEST(Indicators, FirstDrawnRowsAndMarksAtTheCatalogueDefaults) {
    const QuoteTable fixture = loadFixture("main");
    ASSERT_EQ(fixture.barCount, 160);
    std::map<std::string, int> seen;
    for (const auto& c : kFirstRows) {
        SCOPED_TRACE(std::string(c.code) + " " + c.p1 + "," + c.p2 + "," + c.p3);
        QuoteTable t = fixture;
        computeSlot(t, 5, slot(c.code, c.p1, c.p2, c.p3, "Close"));
        ++seen[c.code];
        for (int line = 1; line <= 3; ++line) {
            const int column = t.slotColumn(5, line);
            const LineExpect& e = c.lines[line - 1];
            EXPECT_EQ(headerState(t, column), e.header) << "line " << line;
            EXPECT_EQ(firstValueRow(t, column), e.firstRow) << "line " << line;
        }
        // The other slots stay as they were.
        for (int k = 0; k < kSlotCount; ++k) {
            if (k == 5) continue;
            for (int line = 1; line <= 3; ++line) EXPECT_EQ(headerState(t, t.slotColumn(k, line)), "untouched");
        }
    }
    for (const auto& def : indicatorTable()) EXPECT_GT(seen[std::string(def.code)], 0) << def.code;
}

// ---------------------------------------------------------------------------
// Hand-worked cases on small tables.

using test::Bar;
using test::makeCloses;
using test::makeTable;

float cell(const QuoteTable& t, int row, int slotIndex, int line) {
    auto v = t.cellValue(row, t.slotColumn(slotIndex, line));
    EXPECT_TRUE(v.has_value()) << "row " << row << " line " << line;
    return v.value_or(-99999.0f);
}

TEST(Indicators, OscillatorExtremesByHand) {
    // Highs 10..15 rising by 1, lows 5..10, closes 7..12 unless changed below.
    std::vector<Bar> bars;
    for (int i = 0; i < 6; ++i) bars.push_back({7.0f + i, 10.0f + i, 5.0f + i, 7.0f + i, 1000});
    bars[2].close = 12;  // row 3 at the highest high of rows 1..3 (12), lowest low 5
    bars[3].close = 6;   // row 4: hh 13, ll 6: at the lowest low
    bars[4].close = 10;  // row 5: hh 14, ll 7
    bars[5].close = 15;  // row 6: hh 15, ll 8: at the highest high
    QuoteTable t = makeTable(bars);
    computeSlot(t, 0, slot("WPR", "3", "", "", "Close"));
    EXPECT_FALSE(t.hasValue(3, t.slotColumn(0, 1)));  // rows 1..n blank
    EXPECT_EQ(cell(t, 4, 0, 1), -100.0f);
    EXPECT_EQ(cell(t, 5, 0, 1), round5(-100.0f * 4.0f / 7.0f));
    EXPECT_EQ(cell(t, 6, 0, 1), 0.0f);

    // STOC 3,1,1: raw %K = 100 (x - ll) / (hh - ll); with s = d = 1, %K = %D = raw.
    computeSlot(t, 1, slot("STOC", "3", "1", "1", "Close"));
    EXPECT_EQ(cell(t, 3, 1, 3), 100.0f);
    EXPECT_EQ(cell(t, 4, 1, 3), 0.0f);
    EXPECT_EQ(cell(t, 5, 1, 3), round5(100.0f * 3.0f / 7.0f));
    EXPECT_FALSE(t.hasValue(5, t.slotColumn(1, 1)));  // rows 1..n + s + d blank
    EXPECT_EQ(cell(t, 6, 1, 1), 100.0f);
    EXPECT_EQ(cell(t, 6, 1, 2), 100.0f);

    // ROC 2 at row 3 = 100 (C3 - C1) / C1.
    computeSlot(t, 2, slot("ROC", "2", "", "", "Close"));
    EXPECT_FALSE(t.hasValue(2, t.slotColumn(2, 1)));
    EXPECT_EQ(cell(t, 3, 2, 1), round5(100.0f * (12.0f - 7.0f) / 7.0f));
}

TEST(Indicators, StochasticOverAFlatStretchRepeatsTheLastRawValue) {
    std::vector<Bar> bars;
    for (int i = 0; i < 5; ++i) bars.push_back({20, 21.0f + i, 19.0f - i, 20.5f + i, 1000});
    for (int i = 0; i < 8; ++i) bars.push_back({18, 18, 18, 18, 1000});  // high = low from row 6
    QuoteTable t = makeTable(bars);
    computeSlot(t, 0, slot("STOC", "3", "1", "1", "Close"));
    EXPECT_EQ(cell(t, 5, 0, 3), 95.0f);  // rows 3..5: hh 25, ll 15, x 24.5
    EXPECT_EQ(cell(t, 7, 0, 3), 30.0f);  // rows 5..7: hh 25, ll 15, x 18
    for (int r = 8; r <= 13; ++r) {      // flat windows keep the last raw value
        EXPECT_EQ(cell(t, r, 0, 3), 30.0f) << r;
        EXPECT_EQ(cell(t, r, 0, 1), 30.0f) << r;
    }
}

TEST(Indicators, RsiHasNoValueWhileTheAverageLossIsZero) {
    std::vector<float> closes;
    for (int i = 0; i < 16; ++i) closes.push_back(10.0f + i);  // 15 rises
    closes.push_back(20.0f);                                   // one fall at row 17
    closes.push_back(21.0f);
    QuoteTable t = makeCloses(closes);
    computeSlot(t, 0, slot("RSI", "14", "", "", "Close"));
    const int rsi = t.slotColumn(0, 1), ratio = t.slotColumn(0, 2);
    EXPECT_FALSE(t.hasValue(15, ratio));  // 14 gains, no loss: the ratio divides by zero
    EXPECT_FALSE(t.hasValue(16, ratio));
    EXPECT_FALSE(t.hasValue(16, rsi));
    // Row 17: gain = 1 * 13 / 14, loss = 5 / 14.
    const float gain = (1.0f * 13.0f + 0.0f) / 14.0f, loss = (0.0f * 13.0f + 5.0f) / 14.0f;
    EXPECT_EQ(cell(t, 17, 0, 2), gain / loss);
    EXPECT_EQ(cell(t, 17, 0, 1), round5(100.0f - 100.0f / (1.0f + gain / loss)));
    EXPECT_TRUE(t.isMarked(rsi));
    EXPECT_EQ(headerState(t, ratio), "");
}

TEST(Indicators, AroonAgesByHand) {
    // ARL 25: a new highest high on the bar before bar t gives 100; one 25 bars back gives 0.
    std::vector<Bar> bars(60, Bar{10, 11, 9, 10, 1000});
    bars[29].high = 20;  // row 30
    bars[9].low = 1;     // row 10
    QuoteTable t = makeTable(bars);
    computeSlot(t, 0, slot("ARL", "25"));
    computeSlot(t, 1, slot("ARO", "25"));
    EXPECT_EQ(cell(t, 31, 0, 1), 100.0f);  // row 30 is the bar before
    EXPECT_EQ(cell(t, 55, 0, 1), 0.0f);    // 25 bars back
    EXPECT_EQ(cell(t, 32, 0, 1), 92.0f);   // 2 bars back: 100 (25 - 2) / 25
    EXPECT_EQ(cell(t, 35, 0, 2), 0.0f);    // lowest low 25 bars back
    EXPECT_EQ(cell(t, 32, 1, 1), cell(t, 32, 0, 1) - cell(t, 32, 0, 2));
    EXPECT_FALSE(t.hasValue(26, t.slotColumn(0, 1)));
    EXPECT_TRUE(t.hasValue(27, t.slotColumn(0, 1)));
}

TEST(Indicators, VolumeLinesByHand) {
    // Closes 10, 11, 12, 10.5; volumes 2000, 3000, 1000, 4000 (hundreds of shares).
    QuoteTable t = makeTable({{10, 10.5f, 9.5f, 10, 2000},
                              {10, 11.5f, 10, 11, 3000},
                              {11, 12.5f, 10.5f, 12, 1000},
                              {12, 12, 10, 10.5f, 4000}});
    computeSlot(t, 0, slot("OBV", "2", "", "", "Close"));
    EXPECT_EQ(cell(t, 1, 0, 1), 0.0f);
    EXPECT_EQ(cell(t, 2, 0, 1), 3.0f);  // up: + 3000 / 1000
    EXPECT_EQ(cell(t, 3, 0, 1), 4.0f);
    EXPECT_EQ(cell(t, 4, 0, 1), 0.0f);  // down: - 4000 / 1000
    const float k = 2.0f / 3.0f;        // EMA 2 of OBV from row 1's 0
    const float e2 = round5(k * 3.0f), e3 = round5(k * (4.0f - e2) + e2);
    EXPECT_FALSE(t.hasValue(2, t.slotColumn(0, 2)));
    EXPECT_EQ(cell(t, 3, 0, 2), e3);

    computeSlot(t, 1, slot("PVT", "2", "", "", "Close"));
    EXPECT_EQ(cell(t, 1, 1, 1), 100.0f);
    const float pvt2 = round5(100.0f + 3000.0f / 1000.0f * (1.0f / 10.0f));
    EXPECT_EQ(cell(t, 2, 1, 1), pvt2);
    EXPECT_EQ(cell(t, 3, 1, 1), round5(pvt2 + 1000.0f / 1000.0f * (1.0f / 11.0f)));

    computeSlot(t, 2, slot("NVI", "2", "", "", "Close"));  // moves on row 3 only (volume fell)
    EXPECT_EQ(cell(t, 2, 2, 1), 100.0f);
    const float nvi3 = round5(100.0f + 1.0f / 11.0f * 100.0f);
    EXPECT_EQ(cell(t, 3, 2, 1), nvi3);
    EXPECT_EQ(cell(t, 4, 2, 1), nvi3);
    computeSlot(t, 3, slot("PVI", "2", "", "", "Close"));  // moves on rows 2 and 4
    EXPECT_EQ(cell(t, 2, 3, 1), 110.0f);
    EXPECT_EQ(cell(t, 3, 3, 1), 110.0f);
    EXPECT_EQ(cell(t, 4, 3, 1), round5(110.0f + (-1.5f / 12.0f) * 110.0f));

    // A/D: close-location value of row 2 = ((11 - 10) - (11.5 - 11)) / 1.5.
    computeSlot(t, 4, slot("A/D", "2", "", "", "Close"));
    const float clv2 = ((11.0f - 10.0f) - (11.5f - 11.0f)) / 1.5f;
    EXPECT_EQ(cell(t, 2, 4, 1), round5(clv2 * 3000.0f / 1000.0f + 0.0f));
}

TEST(Indicators, AccumulationCarriesAcrossABarWithoutRange) {
    // Row 3 has high = low: it adds nothing, and the line goes on from there.
    QuoteTable t =
        makeTable({{10, 11, 9, 10, 1000}, {10, 12, 10, 12, 2000}, {12, 12, 12, 12, 5000}, {12, 13, 11, 12.5f, 4000}});
    computeSlot(t, 0, slot("A/D", "2", "", "", "Close"));
    const float a2 = round5(1.0f * 2000.0f / 1000.0f + 0.0f);
    EXPECT_EQ(cell(t, 2, 0, 1), a2);
    EXPECT_EQ(cell(t, 3, 0, 1), a2);
    const float clv4 = ((12.5f - 11.0f) - (13.0f - 12.5f)) / 2.0f;
    EXPECT_EQ(cell(t, 4, 0, 1), round5(clv4 * 4000.0f / 1000.0f + a2));
    EXPECT_TRUE(t.hasValue(4, t.slotColumn(0, 2)));
}

TEST(Indicators, AdxWithoutSmoothingIsTheRawDirectionalIndex) {
    QuoteTable fixture = loadFixture("main");
    QuoteTable zero = fixture, one = fixture;
    computeSlot(zero, 0, slot("ADX", "0", "9"));
    computeSlot(one, 0, slot("ADX", "1", "9"));
    for (int line = 1; line <= 3; ++line) {
        const int column = zero.slotColumn(0, line);
        EXPECT_TRUE(zero.isMarked(column));
        for (int r = 1; r <= zero.barCount; ++r) EXPECT_EQ(zero.cellText(r, column), one.cellText(r, column)) << r;
    }
    // With no smoothing line 1 is the DX of the bar: 100 |+DI - -DI| / (+DI + -DI).
    const float p = cell(zero, 40, 0, 2), m = cell(zero, 40, 0, 3);
    EXPECT_EQ(cell(zero, 40, 0, 1), round5(100.0f * std::fabs(p - m) / (p + m)));
}

TEST(Indicators, WindowsLongerThanTheTable) {
    const QuoteTable fixture = loadFixture("short");  // 12 bars
    ASSERT_EQ(fixture.barCount, 12);
    QuoteTable t = fixture;
    computeSlot(t, 0, slot("PVI", "25", "", "", "Close"));
    computeSlot(t, 1, slot("NVI", "25", "", "", "Close"));
    for (int line = 1; line <= 3; ++line) EXPECT_EQ(headerState(t, t.slotColumn(0, line)), "untouched");
    EXPECT_EQ(firstValueRow(t, t.slotColumn(0, 1)), 0);
    EXPECT_TRUE(t.isMarked(t.slotColumn(1, 1)));
    EXPECT_EQ(firstValueRow(t, t.slotColumn(1, 1)), 1);
    EXPECT_TRUE(t.isMarked(t.slotColumn(1, 2)));
    EXPECT_EQ(firstValueRow(t, t.slotColumn(1, 2)), 0);
}

// The standard deviation of the Bollinger lines, bit for bit its definition:
// d = round5(mean - x) in double precision for each bar of the window, the
// squares added one after another in the window's order, then sqrt(s / n).
// Prices of every size and sign, and mixes whose differences need more than a
// double's 53 bits, so that no shortcut in the arithmetic goes unseen.
using StdDevForm = void (*)(QuoteTable&, int, int, int, int);
using TrueRangeForm = void (*)(QuoteTable&, int);
// The plain form of a block and its fast form, both held to the definition.
struct StdDevCase {
    const char* form;
    StdDevForm stdDev;
};
// clang-format off
const StdDevCase kStdDevForms[] = {
    {"plain", stdDev},
#if defined(__x86_64__)
    {"fast", fast::stdDev},
#endif
};
// clang-format on
struct TrueRangeCase {
    const char* form;
    TrueRangeForm trueRange;
};
// clang-format off
const TrueRangeCase kTrueRangeForms[] = {
    {"plain", trueRange},
#if defined(__x86_64__)
    {"fast", [](QuoteTable& t, int out) { fast::trueRange(t, out, nullptr); }},
#endif
};
// clang-format on

void expectDefinition(QuoteTable& t, int n, int fromRow, StdDevForm form) {
    const int close = t.columns().close, mean = t.columns().temp1, out = t.columns().temp2;
    form(t, n, out, mean, close);
    for (int i = fromRow; i <= t.barCount; ++i) {
        const auto m = t.cellValue(i, mean);
        ASSERT_TRUE(m.has_value());
        double sum = 0;
        for (int j = i - n + 1; j <= i; ++j) {
            const double d = round5(static_cast<double>(*m) - static_cast<double>(*t.cellValue(j, close)));
            sum += d * d;
        }
        const double expected = std::sqrt(sum / n);
        const auto got = t.cellNumber(i, out);
        ASSERT_TRUE(got.has_value()) << "row " << i;
        ASSERT_EQ(std::memcmp(&*got, &expected, sizeof expected), 0)
            << "row " << i << ": " << *got << " against " << expected;
    }
}

// Prices of every size and sign for the definition tests below.
struct Family {
    const char* name;
    float low, high;  // magnitudes drawn between these (log-uniform)
    bool negatives;
};
// clang-format off
constexpr Family kFamilies[] = {
    {"stock prices", 5, 400, false},       {"pennies", 1e-4f, 1e-2f, false},
    {"millions", 1e5f, 1e7f, false},       {"near the largest handled", 5e9f, 1.9e10f, false},
    {"beyond it", 3e10f, 1e12f, false},    {"spreads around zero", 0.5f, 30, true},
    {"tiny next to large", 1e-7f, 1e4f, false}, {"mixed signs and sizes", 1e-6f, 1e6f, true},
};
// clang-format on

std::vector<float> familyPrices(const Family& f, std::mt19937& random, int count) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<float> prices;
    for (int i = 0; i < count; ++i) {
        float v = static_cast<float>(f.low * std::pow(f.high / f.low, unit(random)));
        if (f.negatives && unit(random) < 0.4) v = -v;
        if (unit(random) < 0.03) v = 0;
        prices.push_back(v);
    }
    return prices;
}

TEST(Indicators, StandardDeviationIsItsDefinitionBitForBit) {
    for (const StdDevCase& form : kStdDevForms) {
        SCOPED_TRACE(std::string(form.form) + " form");
        std::mt19937 random(1812);
        for (const Family& f : kFamilies) {
            const std::vector<float> closes = familyPrices(f, random, 300);
            for (int n : {1, 3, 4, 5, 20, 21}) {
                SCOPED_TRACE(std::string(f.name) + ", n " + std::to_string(n));
                QuoteTable t = test::makeCloses(closes);
                sma(t, n, t.columns().temp1, t.columns().close);
                expectDefinition(t, n, n + 1, form.stdDev);  // both start after their n blank rows
            }
        }
        // A mean and prices whose differences a double does not hold exactly: 100000 times the
        // rounded difference and the difference of the products round to different whole numbers.
        {
            SCOPED_TRACE("inexact differences");
            QuoteTable t = test::makeCloses(std::vector<float>(40, 0.00010499997f));
            for (int i = 1; i <= t.barCount; ++i) t.setCell(i, t.columns().temp1, 174577.906f);
            expectDefinition(t, 3, 4, form.stdDev);
        }
    }
}

// The CCI, bit for bit its definition: the typical price (TEMP1) against its SMA
// (TEMP2), the mean deviation's terms |typical - mean| added one after another in the
// window's order in double precision, then round5((typical - mean) / (md * 0.015)).
TEST(Indicators, CommodityChannelIndexIsItsDefinitionBitForBit) {
    std::mt19937 random(2026);
    for (const Family& f : kFamilies) {
        const std::vector<float> highs = familyPrices(f, random, 300), lows = familyPrices(f, random, 300),
                                 closes = familyPrices(f, random, 300);
        std::vector<test::Bar> bars;
        for (std::size_t i = 0; i < closes.size(); ++i) bars.push_back({closes[i], highs[i], lows[i], closes[i], 1000});
        for (int n : {1, 3, 4, 5, 20, 21}) {
            SCOPED_TRACE(std::string(f.name) + ", n " + std::to_string(n));
            QuoteTable t = test::makeTable(bars);
            computeSlot(t, 0, slot("CCI", std::to_string(n).c_str()));
            const int typical = t.columns().temp1, mean = t.columns().temp2, out = t.slotColumn(0, 1);
            for (int i = n + 1; i <= t.barCount; ++i) {
                const auto m = t.cellValue(i, mean), x = t.cellValue(i, typical);
                ASSERT_TRUE(m && x) << "row " << i;
                double sum = 0;
                for (int j = i - n + 1; j <= i; ++j)
                    sum += std::fabs(static_cast<double>(*t.cellValue(j, typical)) - static_cast<double>(*m));
                const double md = sum / n;
                const auto got = t.cellNumber(i, out);
                if (md == 0.0) {
                    EXPECT_FALSE(got.has_value()) << "row " << i;
                    continue;
                }
                const double expected = round5((static_cast<double>(*x) - static_cast<double>(*m)) / (md * 0.015));
                ASSERT_TRUE(got.has_value()) << "row " << i;
                ASSERT_EQ(std::memcmp(&*got, &expected, sizeof expected), 0)
                    << "row " << i << ": " << *got << " against " << expected;
            }
        }
    }
}

// True ranges, bit for bit their definition: the largest of |high - low|, |previous close -
// high| and |previous close - low|, where a difference that overflows keeps that term's
// last value (0 at first). Prices of every family, and prices whose differences overflow.
TEST(Indicators, TrueRangeIsItsDefinitionBitForBit) {
    std::vector<Family> families(std::begin(kFamilies), std::end(kFamilies));
    families.push_back({"differences that overflow", 1e38f, 3.4e38f, true});
    for (const TrueRangeCase& form : kTrueRangeForms) {
        std::mt19937 random(77);
        for (const Family& f : families) {
            SCOPED_TRACE(std::string(form.form) + " form, " + f.name);
            const std::vector<float> highs = familyPrices(f, random, 300), lows = familyPrices(f, random, 300),
                                     closes = familyPrices(f, random, 300);
            std::vector<test::Bar> bars;
            for (std::size_t i = 0; i < closes.size(); ++i)
                bars.push_back({closes[i], highs[i], lows[i], closes[i], 1000});
            QuoteTable t = test::makeTable(bars);
            const int out = t.columns().temp1;
            form.trueRange(t, out);
            float a = 0, b = 0, c = 0;
            for (int i = 1; i <= t.barCount; ++i) {
                const float h = *t.cellValue(i, t.columns().high), l = *t.cellValue(i, t.columns().low);
                if (std::isfinite(h - l)) a = std::fabs(h - l);
                if (i >= 2) {
                    const float before = *t.cellValue(i - 1, t.columns().close);
                    if (std::isfinite(before - h)) b = std::fabs(before - h);
                    if (std::isfinite(before - l)) c = std::fabs(before - l);
                }
                const float expected = std::max(a, std::max(b, c));
                const auto got = t.cellValue(i, out);
                ASSERT_TRUE(got.has_value()) << "row " << i;
                ASSERT_EQ(std::memcmp(&*got, &expected, sizeof expected), 0)
                    << "row " << i << ": " << *got << " against " << expected;
            }
        }
    }
}

}  // namespace
}  // namespace tavrix
