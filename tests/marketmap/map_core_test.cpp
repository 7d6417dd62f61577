// The market map's core: loading a map file, the quote batches, reading the
// quote-list answer, the sort, the page in both layouts and the settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <unistd.h>

#include "fakes.h"
#include "marketmap/map_list.h"
#include "marketmap/map_page.h"
#include "marketmap/map_placement.h"
#include "marketmap/map_settings.h"
#include "marketmap/map_sort.h"
#include "marketmap/quote_answer.h"
#include "marketmap/quote_batches.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Texts = std::vector<std::string>;

// Builds a list whose change and percent arrays default to zeros of the symbol count, keeping all
// three arrays the same length. Given arrays are used as they are.
MapList mapOf(const Texts& symbols, const std::vector<float>& change = {}, const std::vector<float>& pct = {}) {
    MapList l;
    l.symbols = symbols;
    l.change = change.empty() ? std::vector<float>(symbols.size(), 0.0f) : change;
    l.changePct = pct.empty() ? std::vector<float>(symbols.size(), 0.0f) : pct;
    return l;
}

// A map of n symbols S1..Sn after the empty entry 0.
MapList numbered(int n) {
    // Entry 0 is empty, as in a list loaded from text that begins with a blank.
    Texts s{""};
    for (int i = 1; i <= n; ++i) s.push_back("S" + std::to_string(i));
    return mapOf(s);
}

// ------------------------------------------------------------------ loading

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    // Expected kept text: upper-cased, with commas, "+" and line ends turned to blanks, led by one
    // blank.
    std::string mapText;
    // Expected entries from splitting mapText at blanks. The leading blank gives the empty entry
    // 0, and an empty text gives no entries at all.
    Texts symbols;
};

TEST(MapFile, LoadsNormalisesAndKeepsTheListAsOneLine) {
    // clang-format off
    const LoadCase cases[] = {
        {"commas and plus", "ibm, msft+intc", " IBM MSFT INTC", {"", "IBM", "MSFT", "INTC"}},
        {"lines CR LF and LF", "ibm\r\nmsft\nintc\r\n", " IBM MSFT INTC", {"", "IBM", "MSFT", "INTC"}},
        {"stray CR inside a line", "ib\rm", " IBM", {"", "IBM"}},
        // Double blanks are collapsed twice only: eight blanks leave two, an empty entry.
        {"eight blanks", "a        b", " A  B", {"", "A", "", "B"}},
        {"four blanks", "a    b", " A B", {"", "A", "B"}},
        {"empty file", "", "", {}},
        {"missing file", std::nullopt, "", {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        if (c.file) folder.write("in.wch", *c.file);
        // The second argument is the folder where marketmap.wch is kept.
        const LoadedMap loaded = loadMapFile(folder.file("in.wch"), folder.path());
        EXPECT_EQ(loaded.mapText, c.mapText);
        EXPECT_THAT(loaded.list.symbols, ElementsAreArray(c.symbols));
        // lastIndex is the size less one, so -1 for an empty list.
        EXPECT_EQ(loaded.list.lastIndex(), static_cast<int>(c.symbols.size()) - 1);
        // Every loaded entry starts with change and percent at 0, not kNoQuote.
        EXPECT_THAT(loaded.list.change, ElementsAreArray(std::vector<float>(c.symbols.size(), 0.0f)));
        EXPECT_THAT(loaded.list.changePct, ElementsAreArray(std::vector<float>(c.symbols.size(), 0.0f)));
        // In each case here, the missing file included, the list is saved: marketmap.wch in the
        // fresh folder gets mapText followed by CR LF.
        EXPECT_TRUE(loaded.saved);
        EXPECT_EQ(folder.read("marketmap.wch"), c.mapText + "\r\n");
    }
}

TEST(MapFile, AFileThatCannotBeReadKeepsTheKeptList) {
    test::TempFolder folder;
    folder.write("marketmap.wch", " IBM MSFT\r\n");
    folder.write("huge.wch", "AAPL\r\n");
    // Grows the file to 16 MiB plus one byte, (16 << 20) + 1 = 16,777,217, just past the size
    // limit, without writing that much data.
    ASSERT_EQ(::truncate(folder.file("huge.wch").c_str(), (off_t(16) << 20) + 1), 0);
    struct Case {
        std::string path;
        std::string problem;  // "" for a missing file: it says nothing
        // clang-format off
    } cases[] = {
        {folder.file("gone.wch"), ""},
        {"/dev/zero", "/dev/zero: a device, not a file; not read"},
        {folder.file("huge.wch"), folder.file("huge.wch") + ": larger than 16 MB; not read"},
        {folder.path(), folder.path() + ": a folder, not a file; not read"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const LoadedMap loaded = loadMapFile(c.path, folder.path());
        // Each refusal names the path and the reason; a missing file gives no problem text.
        EXPECT_EQ(loaded.problem, c.problem);
        EXPECT_EQ(loaded.mapText, "");
        EXPECT_TRUE(loaded.list.symbols.empty());
        // None of these loads saves, so marketmap.wch keeps the list written above.
        EXPECT_FALSE(loaded.saved);
        EXPECT_EQ(folder.read("marketmap.wch"), " IBM MSFT\r\n");
    }
}

TEST(MapFile, ReloadingTheKeptListGivesTheSameList) {
    test::TempFolder folder;
    folder.write("marketmap.wch", " IBM MSFT INTC\r\n");
    // Loading the kept file itself round-trips: mapText drops the CR LF, and the file is written
    // back unchanged.
    const LoadedMap loaded = loadMapFile(folder.file("marketmap.wch"), folder.path());
    EXPECT_EQ(loaded.mapText, " IBM MSFT INTC");
    EXPECT_EQ(folder.read("marketmap.wch"), " IBM MSFT INTC\r\n");
}

// ------------------------------------------------------------------ batches

TEST(QuoteBatches, FiftyOneIndicesSharingTheirBoundary) {
    struct Case {
        int symbols;
        std::vector<std::pair<int, int>> ranges;
    };
    // clang-format off
    const Case cases[] = {
        {120, {{0, 50}, {50, 100}, {100, 120}}},
        {100, {{0, 50}, {50, 100}}},
        {101, {{0, 50}, {50, 100}, {100, 101}}},
        {50, {{0, 50}}},
        {3, {{0, 3}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbols);
        std::vector<std::pair<int, int>> got;
        // numbered(n) holds n+1 entries, 0 to n. Each batch spans first to last, and the next
        // batch starts at that same index: 120 gives (0,50), (50,100), (100,120).
        for (const auto& b : quoteBatches(numbered(c.symbols))) got.emplace_back(b.first, b.last);
        EXPECT_EQ(got, c.ranges);
    }
}

TEST(QuoteBatches, TextHoldsEachSymbolWithAPlusAndSkipsEmptyEntries) {
    const auto batches = quoteBatches(numbered(120));
    ASSERT_EQ(batches.size(), 3u);
    // Batch 0 starts at the empty entry 0: S1..S50; the boundary S50 opens batch 1 too.
    EXPECT_TRUE(batches[0].text.starts_with("S1+S2+"));
    EXPECT_TRUE(batches[0].text.ends_with("+S50+"));
    // The shared boundary S50 ends batch 0 and starts batch 1, so it is asked for twice.
    EXPECT_TRUE(batches[1].text.starts_with("S50+S51+"));
    EXPECT_TRUE(batches[1].text.ends_with("+S100+"));
    EXPECT_EQ(batches[2].text.substr(0, 10), "S100+S101+");
    EXPECT_TRUE(batches[2].text.ends_with("+S120+"));
    // Batch 2 covers S100 to S120: 21 symbols, each followed by one "+".
    EXPECT_EQ(std::count(batches[2].text.begin(), batches[2].text.end(), '+'), 21);

    // A map of nothing, or of empty entries only, asks nothing.
    for (const MapList& empty : {mapOf({}), mapOf({"", ""})}) {
        const auto none = quoteBatches(empty);
        // An empty map still gives one batch, with empty text.
        ASSERT_EQ(none.size(), 1u);
        EXPECT_EQ(none[0].text, "");
    }
}

TEST(QuoteBatches, UrlKeepsEachSymbolOneValueOfTheQuery) {
    const MapList l = mapOf({"", "IBM", "BRK.B", "^DJI", "A&B=C", "X#Y"});
    const auto batches = quoteBatches(l);
    ASSERT_EQ(batches.size(), 1u);
    // The batch text keeps symbols raw; encoding happens only when the URL is built.
    EXPECT_EQ(batches[0].text, "IBM+BRK.B+^DJI+A&B=C+X#Y+");
    // "^", "&", "=" and "#" are percent-encoded, so a symbol cannot start another query field or a
    // fragment. Each "+" separator and "." stay as they are.
    EXPECT_EQ(quoteBatchUrl("http://h/data/quote?s=", l, batches[0]),
              "http://h/data/quote?s=IBM+BRK.B+%5EDJI+A%26B%3DC+X%23Y+");
}

// ------------------------------------------------------------------ answers

TEST(QuoteAnswer, ReadsChangeAndPercentOfEachLine) {
    struct Case {
        const char* name;
        std::string line;
        float change;  // of IBM; kNoQuote when the line is not used
        // Change comes from field 3 and percent from field 4, with quotes, blanks and "%" dropped.
        // Both round to two decimals with halves to even, so 0.125 gives 0.12 and 0.375 gives
        // 0.38; a non-number gives 0. Field 0 matches trimmed and in any case.
        float pct;
    };
    // clang-format off
    const Case cases[] = {
        {"negative", "\"IBM\",\"4:00pm\",130.50,-1.63,\"-1.25%\",131,132,129,100", -1.63f, -1.25f},
        {"plus sign", "\"IBM\",\"4:00pm\",130.50,+0.65,\"+0.50%\",131,132,129,100", 0.65f, 0.5f},
        {"field 0 trimmed, any case", " ibm ,x,1,2, 3 % ,5,6", 2.0f, 3.0f},
        {"halves to even", "IBM,x,1,0.125,0.375%,5,6", 0.12f, 0.38f},
        {"not numbers", "IBM,x,1,N/A,-%,5,6", 0.0f, 0.0f},
        {"seven fields is enough", "IBM,a,b,1.5,2.5,c,d", 1.5f, 2.5f},
        {"six fields are not", "IBM,a,b,1.5,2.5,c", kNoQuote, kNoQuote},
        {"empty symbol", ",a,b,1.5,2.5,c,d", kNoQuote, kNoQuote},
        {"symbol not in the map", "DELL,a,b,1.5,2.5,c,d", kNoQuote, kNoQuote},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapList l = mapOf({"", "IBM", "MSFT"});
        // clearQuotes sets every entry to kNoQuote, so an entry without an answer line stays
        // marked as unquoted.
        clearQuotes(l);
        // indexSymbols maps symbols to entries once for the whole answer; each answer line ends in
        // CR LF.
        applyQuoteAnswer(l, indexSymbols(l), c.line + "\r\n");
        EXPECT_FLOAT_EQ(l.change[1], c.change);
        EXPECT_FLOAT_EQ(l.changePct[1], c.pct);
        EXPECT_EQ(l.change[2], kNoQuote);  // no line for MSFT: it stays unquoted
    }
}

TEST(QuoteAnswer, LinesAtCrLfAndTheFirstEntryOfARepeatedSymbol) {
    MapList l = mapOf({"", "IBM", "MSFT", "IBM"});
    clearQuotes(l);
    const int used = applyQuoteAnswer(
        l, indexSymbols(l), "\"IBM\",t,1,1.00,\"1.00%\",1,1,1,1\r\n\"MSFT\",t,1,-2.00,\"-2.00%\",1,1,1,1\r\n\r\n");
    // Two lines are applied; the final empty line is ignored.
    EXPECT_EQ(used, 2);
    // Only the first IBM entry, index 1, gets the quote; index 3 and the empty entry 0 stay
    // kNoQuote.
    EXPECT_THAT(l.change, ElementsAre(kNoQuote, 1.0f, -2.0f, kNoQuote));
    EXPECT_THAT(l.changePct, ElementsAre(kNoQuote, 1.0f, -2.0f, kNoQuote));
}

// ------------------------------------------------------------------ sort

bool ordered(const MapList& l, MapSortKey key) {
    // Symbols must ascend, while change and percent must descend, largest first. Equal neighbours
    // pass.
    for (std::size_t i = 1; i < l.symbols.size(); ++i) {
        if (key == MapSortKey::Symbol && l.symbols[i - 1] > l.symbols[i]) return false;
        if (key == MapSortKey::Change && l.change[i - 1] < l.change[i]) return false;
        if (key == MapSortKey::ChangePct && l.changePct[i - 1] < l.changePct[i]) return false;
    }
    return true;
}

// Entries as (symbol, change, percent) triples, sorted, to compare contents.
std::vector<std::tuple<std::string, float, float>> entries(const MapList& l) {
    std::vector<std::tuple<std::string, float, float>> out;
    // Sorting the triples compares contents as a multiset, so any entry whose symbol, change and
    // percent came apart would show.
    for (std::size_t i = 0; i < l.symbols.size(); ++i) out.emplace_back(l.symbols[i], l.change[i], l.changePct[i]);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MapSort, OrdersByEachKeyWhateverThePivots) {
    const MapList original =
        mapOf({"", "AB", "MSFT", "AA", "IBM", "B", "INTC", "AB", "C"},
              {0, 1.5f, -2, 3, kNoQuote, 1.5f, 0.25f, -0.5f, 7}, {0, 2, -1, 0.5f, kNoQuote, -3, 4, 1, 0});
    // Values for SequenceRandom's pivot choices: 0.0, 0.999999, the middle, and a cycling mix, so
    // each order is checked under several pivot sequences.
    const std::vector<std::vector<double>> pivots = {{0.0}, {0.999999}, {0.5}, {0.1, 0.9, 0.3, 0.7}};
    for (MapSortKey key : {MapSortKey::Symbol, MapSortKey::Change, MapSortKey::ChangePct}) {
        for (const auto& values : pivots) {
            SCOPED_TRACE(static_cast<int>(key));
            MapList l = original;
            test::SequenceRandom random;
            random.values = values;
            sortMap(l, key, random);
            EXPECT_TRUE(ordered(l, key));
            EXPECT_EQ(entries(l), entries(original));  // the arrays move together
        }
    }
}

TEST(MapSort, LargestChangeFirstAndAaBeforeAb) {
    test::SequenceRandom random;
    MapList l = mapOf({"AB", "AA", "IBM"}, {1, 5, -2}, {0.5f, 1, 3});
    // Change descends: AA 5, AB 1, IBM -2.
    sortMap(l, MapSortKey::Change, random);
    EXPECT_THAT(l.symbols, ElementsAre("AA", "AB", "IBM"));
    sortMap(l, MapSortKey::ChangePct, random);
    // Percent descends: IBM 3, AA 1, AB 0.5.
    EXPECT_THAT(l.symbols, ElementsAre("IBM", "AA", "AB"));
    sortMap(l, MapSortKey::Symbol, random);
    // Symbols ascend, with "AA" before "AB".
    EXPECT_THAT(l.symbols, ElementsAre("AA", "AB", "IBM"));
}

TEST(MapSort, ManyEqualKeysSplitEvenly) {
    // A map just loaded has every change at 0: the partition must not
    // degrade into one entry per level (a deep recursion).
    MapList l = numbered(20000);
    test::SequenceRandom random;
    random.values = {0.0};  // always the lowest index as pivot
    // All 20001 changes are 0, the hard case for a lowest-index pivot; the contents must come
    // through unchanged.
    sortMap(l, MapSortKey::Change, random);
    EXPECT_EQ(entries(l), entries(numbered(20000)));
    // Reversed symbols are sorted again with the same lowest-index pivot.
    std::reverse(l.symbols.begin(), l.symbols.end());
    sortMap(l, MapSortKey::Symbol, random);
    EXPECT_TRUE(ordered(l, MapSortKey::Symbol));
}

// ------------------------------------------------------------------ page

TEST(MapPage, NumbersInTheirShortestSinglePrecisionForm) {
    const std::pair<float, const char*> cases[] = {{1.25f, "1.25"},   {-0.5f, "-0.5"},        {0.0f, "0"},
                                                   {-0.0f, "0"},      {0.1f, "0.1"},          {-1.63f, "-1.63"},
                                                   {130.5f, "130.5"}, {1000000.0f, "1000000"}};
    // -0.0 prints as "0" without a sign, and 1000000 prints without an exponent.
    for (const auto& [value, text] : cases) EXPECT_EQ(mapNumber(value), text) << value;
}

TEST(MapPage, CellWidthIsNineTenthsOfTheWindowPerColumn) {
    // 0.9 × 1000 / 16 = 56.25, rounded to 56.
    EXPECT_EQ(mapCellWidth(1000, 16), 56);  // 56.25
    EXPECT_EQ(mapCellWidth(1000, 2), 450);
    EXPECT_EQ(mapCellWidth(50, 9), 5);  // 5.0
    // 0.9 × 25 / 9 = 2.5, and halves go to the even neighbour.
    EXPECT_EQ(mapCellWidth(25, 9), 2);  // 2.5 goes to the even 2
    // No columns gives width 0 instead of a division by zero.
    EXPECT_EQ(mapCellWidth(1000, 0), 0);
}

// Entries 0 and 5 have empty symbols and DELL has kNoQuote. The pages below show only IBM, MSFT,
// A<B and INTC.
const MapList kSmallMap = mapOf({"", "IBM", "MSFT", "A<B", "DELL", "", "INTC"}, {0, -1.63f, 0.65f, 0, kNoQuote, 0, 2},
                                {0, -1.25f, 0.5f, 0, kNoQuote, 0, 1.25f});

TEST(MapPage, GridPageLineForLine) {
    MapPageOptions o;
    o.layout = MapLayout::Grid;
    o.cols = 2;
    o.fontSize = 9;
    o.windowWidthPx = 1000;
    // Cell width 450 is 0.9 × 1000 / 2. With 2 columns, odd cells float left and even ones end the
    // row. A negative change adds a red colour to the font tag, and "<" in a symbol is escaped as
    // "&lt;".
    EXPECT_THAT(
        mapPageLines(kSmallMap, o),
        ElementsAre("<style>TD { FONT-SIZE: 9pt }</style><table width=100% border=1 cellpadding=0 cellspacing=0 "
                    "hspace=0 vspace=0><tr><td>",
                    "<table width=450 align=left border=1 hspace=0 vspace=0><tr><td align=center><a href=>IBM"
                    "</a><br><font  color=#FF0000 size=-2>-1.63<br>-1.25%</font></td></tr></table>",
                    "<table width=450 border=1 hspace=0 vspace=0><tr><td align=center><a href=>MSFT</a><br>"
                    "<font  size=-2>0.65<br>0.5%</font></td></tr></table>",
                    "<table width=450 align=left border=1 hspace=0 vspace=0><tr><td align=center><a href=>"
                    "A&lt;B</a><br><font  size=-2>0<br>0%</font></td></tr></table>",
                    "<table width=450 border=1 hspace=0 vspace=0><tr><td align=center><a href=>INTC</a><br>"
                    "<font  size=-2>2<br>1.25%</font></td></tr></table>",
                    "</td></tr></table>"));
}

TEST(MapPage, DockedPageLineForLine) {
    MapPageOptions o;
    o.layout = MapLayout::Docked;
    o.fontSize = 8;
    // The docked layout has a header row and writes the percent without "%".
    EXPECT_THAT(mapPageLines(kSmallMap, o),
                ElementsAre("<style>TD { FONT-SIZE: 8pt }</style><table border=0 cellpadding=1 cellspacing=1 hspace=0 "
                            "vspace=0>",
                            "<tr><td>Symbol</td><td>Chg</td><td>Chg%</td></tr>",
                            "<tr><td><a href=>IBM</a></td><td>-1.63</td><td>-1.25</td></tr>",
                            "<tr><td><a href=>MSFT</a></td><td>0.65</td><td>0.5</td></tr>",
                            "<tr><td><a href=>A&lt;B</a></td><td>0</td><td>0</td></tr>",
                            "<tr><td><a href=>INTC</a></td><td>2</td><td>1.25</td></tr>", "</table>"));
}

TEST(MapPage, EverySixteenthCellEndsItsRow) {
    MapPageOptions o;
    o.cols = 16;
    o.windowWidthPx = 1600;
    const auto lines = mapPageLines(numbered(40), o);
    ASSERT_EQ(lines.size(), 42u);  // heading, 40 cells, close
    for (int cell = 1; cell <= 40; ++cell) {
        const bool rowEnd = cell % 16 == 0;
        // A cell without align=left ends its row: here cells 16 and 32. Width 90 is 0.9 × 1600 /
        // 16.
        EXPECT_EQ(lines[static_cast<std::size_t>(cell)].find("align=left") == std::string::npos, rowEnd) << cell;
        EXPECT_TRUE(lines[static_cast<std::size_t>(cell)].starts_with("<table width=90 ")) << cell;
    }
}

TEST(MapPage, ShadesByPercentChange) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "#FFFFFF"},   {5.0f, "#78CD78"}, {12.0f, "#78CD78"}, {-5.0f, "#F08C8C"},
        {-50.0f, "#F08C8C"}, {2.5f, "#BCE6BC"}, {-2.5f, "#F8C6C6"}, {-1.25f, "#FBE2E2"},
    };
    // Shades saturate at ±5: 12 and -50 give the same shades as 5 and -5, and 0 gives white.
    for (const auto& [pct, shade] : cases) EXPECT_EQ(changeShade(pct), shade) << pct;
}

TEST(MapPage, AMapWithoutSymbolsSaysHowToFillIt) {
    // A missing "marketmap.wch" loads as an empty text (no entries) or as the lone empty entry 0.
    // clang-format off
    const std::pair<MapList, bool> cases[] = {
        {mapOf({}, {}, {}), true},
        {mapOf({""}, {0}, {0}), true},
        {kSmallMap, false},
        {mapOf({"", "DELL"}, {0, kNoQuote}, {0, kNoQuote}), false},  // symbols without quotes: the refresh warns
    };
    // clang-format on
    for (MapLayout layout : {MapLayout::Grid, MapLayout::Docked}) {
        for (const auto& [list, hinted] : cases) {
            MapPageOptions o;
            o.layout = layout;
            o.emptyHint = true;
            const auto lines = mapPageLines(list, o);
            // The hint appears exactly once, and only for a list with no non-empty symbol. DELL,
            // though unquoted, counts as a symbol.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), kEmptyMapHint), hinted ? 1 : 0) << list.symbols.size();
            o.emptyHint = false;
            const auto plain = mapPageLines(list, o);
            // With emptyHint off, the hint never appears.
            EXPECT_EQ(std::count(plain.begin(), plain.end(), kEmptyMapHint), 0);
        }
    }
}

TEST(MapPage, ExtrasFollowTheUnchangedPage) {
    MapPageOptions plain;
    plain.cols = 2;
    plain.windowWidthPx = 1000;
    for (MapLayout layout : {MapLayout::Grid, MapLayout::Docked}) {
        plain.layout = layout;
        MapPageOptions extras = plain;
        extras.colourScale = true;
        extras.refreshedAt = "14:05:09";
        const auto base = mapPageLines(kSmallMap, plain);
        const auto more = mapPageLines(kSmallMap, extras);
        ASSERT_GT(more.size(), base.size());
        // The extras are appended: the page without them is a prefix of the page with them.
        EXPECT_TRUE(std::equal(base.begin(), base.end(), more.begin()));
        const Texts tail(more.begin() + static_cast<long>(base.size()), more.end());
        const bool grid = layout == MapLayout::Grid;
        // One rule per shown cell, in the order shown (IBM, MSFT, A<B, INTC), with its shade.
        const std::vector<float> shownPct{-1.25f, 0.5f, 0.0f, 1.25f};
        Texts expected{"<style>", "html { overflow-anchor: none }"};
        // Grid cells are nested tables, matched by nth-of-type(n). Docked rows are matched by
        // nth-child(n + 1), since row 1 holds the header.
        for (std::size_t n = 1; n <= shownPct.size(); ++n)
            expected.push_back((grid ? "table table:nth-of-type(" + std::to_string(n) + ") td"
                                     : "tr:nth-child(" + std::to_string(n + 1) + ") td") +
                               " { background-color: " + changeShade(shownPct[n - 1]) + " }");
        expected.emplace_back("</style>");
        // The refresh time comes last, shown as given.
        expected.emplace_back("<p style=\"font: 8pt sans-serif; color: #555555\">Last refresh 14:05:09</p>");
        EXPECT_THAT(tail, ElementsAreArray(expected));
    }
}

// ------------------------------------------------------------------ settings and placement

TEST(MapSettings, DefaultsAndStoredChoices) {
    test::MemorySettingsStore store;
    MapSettings s = readMapSettings(store);
    // Settings come back as stored strings; these are the defaults of an empty store.
    EXPECT_EQ(s.colCount, "16");
    EXPECT_EQ(s.fontSize, "8");
    EXPECT_EQ(s.sortBy, "0");
    EXPECT_EQ(s.autoRefresh, "0");
    store.set("MarketMap", "ColCount", "24");
    store.set("MarketMap", "AutoRefresh", "60");
    s = readMapSettings(store);
    // Column choices run from 10 to 50, and "24" sits at index 14.
    EXPECT_EQ(choiceIndex(columnChoices(), s.colCount), 14);
    // A stored auto-refresh of "60" maps to choice 3.
    EXPECT_EQ(autoRefreshIndex(s.autoRefresh), 3);

    EXPECT_EQ(columnChoices().front(), "10");
    EXPECT_EQ(columnChoices().back(), "50");
    EXPECT_EQ(fontSizeChoices().front(), "4");
    EXPECT_EQ(fontSizeChoices().back(), "20");
    EXPECT_THAT(sortChoices(), ElementsAre("Symbol", "Change", "Chagne %"));
    // Stored values not in a list leave it without a choice.
    EXPECT_EQ(choiceIndex(columnChoices(), "9"), -1);
    // sortIndex takes the stored index text. "3" is past the three choices, and "x" is no number.
    EXPECT_EQ(sortIndex("2"), 2);
    EXPECT_EQ(sortIndex("3"), -1);
    EXPECT_EQ(sortIndex("x"), -1);
    EXPECT_EQ(autoRefreshIndex("0"), 0);
    EXPECT_EQ(autoRefreshIndex("7"), -1);
}

TEST(MapPlacement, FullAndDockedAgainstTheMainWindow) {
    MainWindowFrame m;
    m.window = {1000, 500, 15000, 9000};
    m.toolbarButtonWidth = 600;
    m.toolbarButtonHeight = 500;
    m.toolbarHeight = 540;
    m.statusBarHeight = 300;
    m.treeWidth = 2400;
    // Expected full placement: 50 right of the window's left and 1000 below its top. The width is
    // 100 less than the window's. The height is less the toolbar height and 2.5 status-bar heights
    // (750).
    EXPECT_EQ(fullMapPlacement(m), (MapRect{1050, 1500, 14900, 9000 - 540 - 750}));
    // The docked width is the larger of 2.5 times two toolbar buttons (3000) and the tree width
    // plus 60 (2460).
    EXPECT_EQ(dockedMapPlacement(m), (MapRect{1050, 1500, 3000, 9000 - 540 - 750}));  // 2.5 x 1200 > 2460
    m.treeWidth = 4000;
    // Now 4000 + 60 = 4060 beats 3000.
    EXPECT_EQ(dockedMapPlacement(m).width, 4060);
    // With the tree shown, the docked map starts right of it and leaves it in view.
    m.treeRight = 60 + 4000;
    // Left moves right by treeRight, 4060, keeping the tree in view; top and height stay as
    // before.
    EXPECT_EQ(dockedMapPlacement(m), (MapRect{1050 + 4060, 1500, 4060, 9000 - 540 - 750}));
    // The full map ignores the tree and keeps its left at 1050.
    EXPECT_EQ(fullMapPlacement(m).left, 1050);
}

}  // namespace
}  // namespace tavrix
