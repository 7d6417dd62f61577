/*
 * Tests how a strategy moves between three forms: a Strategy value, the settings store under
 * kSignalSection, and the six-line .SIG text. The three paths tested are saveStrategyFile (store
 * to file), loadStrategyFile and loadStrategyText (file or text to both the Strategy and the
 * store), and loadStrategy (store to Strategy). Saving a file only reads the store, so
 * store.writes stays 0. A file load writes the Strategy and the store together, and leaves display
 * choices such as ChartSize alone. Bad or partial input is expected to keep each value within its
 * list and to reset or keep what is missing, as each test states.
 */
#include "strategy/strategy_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes.h"
#include "platform/files.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;

// Makes a Signal folder under files::programFolder() for each test, with a fresh
// MemorySettingsStore and a default Strategy. Nothing here removes the files the tests write.
class StrategyFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(files::programFolder()) / "Signal";
        fs::create_directories(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    // A failed ASSERT inside a helper only returns from the helper, so the calling test goes on
    // after a failed write.
    void write(const char* name, const std::string& bytes) const {
        ASSERT_TRUE(files::writeFileAtomic(path(name), bytes));
    }

    fs::path dir;
    test::MemorySettingsStore store;
    Strategy strategy;
};

// A strategy that differs from the defaults in slots 0, 1 and 7, in several rules and in every
// flag group. It includes "---" placeholders and buyOnTrendChange false, where the resets give
// true.
Strategy sample() {
    Strategy s;
    s.indicatorSlots[0] = {3, "13", "25", "50", 4};
    s.indicatorSlots[1] = {10, "12", "26", "9", 5};
    s.indicatorSlots[7] = {30, "14", "---", "---", 4};
    s.bullRules[0] = {1, 1, 1, 2};
    s.bearRules[2] = {2, 8, 3, 19};
    s.buyRules[0] = {2, 1, 1, 2};
    s.buyRules[5] = {1, 7, 2, 11};
    s.sellRules[1] = {2, 1, 2, 2};
    s.sellRules[3] = {8, 3, 1, 18};
    s.buyOnlyInBullTrend = {true, false, true};
    s.sellOnlyInBearTrend = {false, true, false};
    s.buyOnTrendChange = false;
    s.sellOnTrendChange = true;
    return s;
}

// Stored forms end each field with a comma. Parameters are trimmed and their commas dropped (" 1,5
// " becomes "15"). Indicator 0 gives "0,,,,," and drops its source, so a source of 3 is lost.
TEST(StrategyStore, StoredForms) {
    EXPECT_EQ(slotValue({3, "13", "25", "50", 4}), "3,13,25,50,4,");
    EXPECT_EQ(slotValue({2, " 1,5 ", "", "---", 0}), "2,15,,---,0,");
    EXPECT_EQ(slotValue({}), "0,,,,,");
    EXPECT_EQ(slotValue({0, "", "", "", 3}), "0,,,,,");
    EXPECT_EQ(ruleValue(TrendRule{1, 1, 1, 2}), "1,1,1,2,");
    EXPECT_EQ(ruleValue(SignalRule{}), "0,0,0,0,");
}

// A default store gives eight short slot items "0,,,," (four commas, one fewer than the stored
// form), then rule lines of 3, 3, 6 and 6 items and an 8-item flag line, each ending in CRLF.
TEST_F(StrategyFiles, TheDefaultFileByteForByte) {
    ASSERT_TRUE(saveStrategyFile(store, path("default.SIG")));
    const std::string rule3 = "0,0,0,0,;0,0,0,0,;0,0,0,0,;";
    const std::string rule6 = rule3 + rule3;
    EXPECT_EQ(*files::readFile(path("default.SIG"), files::FileKind::Strategy),
              "0,,,,;0,,,,;0,,,,;0,,,,;0,,,,;0,,,,;0,,,,;0,,,,;\r\n" + rule3 + "\r\n" + rule3 + "\r\n" + rule6 +
                  "\r\n" + rule6 + "\r\n0;0;0;0;0;0;1;1;\r\n");
    EXPECT_EQ(store.writes, 0);
}

TEST_F(StrategyFiles, RoundTrip) {
    const Strategy original = sample();
    saveStrategy(store, original);
    // ChartSize is set only in the source store, to prove that a file does not carry it.
    store.set(kSignalSection, "ChartSize", "3");
    ASSERT_TRUE(saveStrategyFile(store, path("round.SIG")));

    test::MemorySettingsStore other;
    // The target's own display values must come through the load unchanged.
    other.set(kSignalSection, "ChartSize", "0");
    other.set(kSignalSection, "Frequency", "2");
    Strategy loaded;
    ASSERT_TRUE(loadStrategyFile(other, loaded, path("round.SIG")).loaded());
    EXPECT_EQ(loaded, original);
    // Store keys count from 0, so "Ind1" holds indicatorSlots[1].
    EXPECT_EQ(other.get(kSignalSection, "Ind1"), "10,12,26,9,5,");
    // Display choices are not part of a strategy file.
    EXPECT_EQ(other.get(kSignalSection, "ChartSize"), "0");
    EXPECT_EQ(loadDisplayChoices(other).frequency, 2);
    // Saving again gives the same bytes.
    ASSERT_TRUE(saveStrategyFile(other, path("again.SIG")));
    EXPECT_EQ(files::readFile(path("again.SIG"), files::FileKind::Strategy),
              files::readFile(path("round.SIG"), files::FileKind::Strategy));
}

TEST_F(StrategyFiles, AFileWithoutItsSecondLine) {
    const Strategy previous = sample();
    saveStrategy(store, previous);
    strategy = previous;
    // The only line holds two slot items: slot 0 in full, and an empty slot 1.
    write("short.SIG", "2,20,50,100,4,;0,,,,,;\r\n");
    // The items it has load as they are; what it lacks is reset or kept.
    ASSERT_TRUE(loadStrategyFile(store, strategy, path("short.SIG")).loaded());
    EXPECT_EQ(strategy.indicatorSlots[0], (IndicatorSlot{2, "20", "50", "100", 4}));
    // The "0,,,,," item clears the parameters and sets the source to 0.
    EXPECT_EQ(strategy.indicatorSlots[1], (IndicatorSlot{0, "", "", "", 0}));
    EXPECT_EQ(strategy.indicatorSlots[7], previous.indicatorSlots[7]);  // items the line lacks keep their values
    // The lines for rules and flags are absent, so every rule is reset to its default.
    for (const auto& r : strategy.bullRules) EXPECT_EQ(r, TrendRule{});
    for (const auto& r : strategy.sellRules) EXPECT_EQ(r, SignalRule{});
    // The missing flag line puts the flags back to their defaults: buy on trend change true,
    // buy-only-in-bull-trend all false.
    EXPECT_TRUE(strategy.buyOnTrendChange);
    EXPECT_EQ(strategy.buyOnlyInBullTrend, (std::array<bool, 3>{false, false, false}));
    // The reset rules are also written to the store, as "0,0,0,0,".
    EXPECT_EQ(store.get(kSignalSection, "Bull0"), "0,0,0,0,");
    // saveStrategy(sample) stored this value, since slot 2 of the sample is empty. The load does
    // not touch it.
    EXPECT_EQ(store.get(kSignalSection, "Ind2"), "0,,,,,");  // not in the file: unchanged
}

// Every case starts from a fresh store and the sample strategy. Afterwards each indicator must be
// in 0 to kCatalogueSize - 1, the left side of bull rule 0 in 0 to 14 (trendLeftList has 15
// entries), and the store must still give six file lines.
TEST_F(StrategyFiles, BadFilesNeverBreakTheStore) {
    std::string binary;
    // 5000 bytes of mixed values, many of them not printable text.
    for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 131) % 256);
    // clang-format off
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "hello;world;\r\n\r\n;;;;;;;;;;;;;;;;;;;;;\r\nx\r\n"},
        {"extra fields", "3,13,25,50,4,,9,9;1;2;3;4;5;6;7;8;9;10;\r\n1,1,1,2,9,9;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"},
        {"binary", binary},
        {"huge", std::string(3 << 20, ';')},
        {"wrong numbers", "99,1,2,3,77,;-1,,,,,;3.5,x,y,z,abc,;\r\n1e999,nan,-0,40,;\r\n"},
    };
    // clang-format on
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        test::MemorySettingsStore s;
        Strategy st = sample();
        // Only the resulting state is checked; any return value is ignored.
        loadStrategyText(s, st, bytes);
        for (const auto& slot : st.indicatorSlots) {
            EXPECT_GE(slot.indicator, 0);
            EXPECT_LT(slot.indicator, kCatalogueSize);
        }
        EXPECT_LE(st.bullRules[0].left, 14);
        EXPECT_GE(st.bullRules[0].left, 0);
        EXPECT_EQ(strategyFileLines(s).size(), 6u);
    }
    // Values that cannot be converted keep the previous ones.
    test::MemorySettingsStore s;
    Strategy st = sample();
    // The same text as "wrong numbers", except that item 3 starts with 4 instead of 3.5, so that
    // item loads.
    loadStrategyText(s, st, "99,1,2,3,77,;-1,,,,,;4,x,y,z,abc,;\r\n1e999,nan,-0,40,;\r\n");
    // The indicator 99 and source 77 are out of their lists, so 3 and 4 stay. The parameters are
    // taken as text.
    EXPECT_EQ(st.indicatorSlots[0], (IndicatorSlot{3, "1", "2", "3", 4}));  // 99 and 77 out of their lists
    // -1 is not a catalogue position, so the sample's 10 stays.
    EXPECT_EQ(st.indicatorSlots[1].indicator, 10);
    EXPECT_EQ(st.indicatorSlots[2], (IndicatorSlot{4, "x", "y", "z", 0}));  // source "abc" keeps 0
    // The bull line is present, so the rule is reset first. Then "-0" converts to 0, and the other
    // values leave the reset zeros.
    EXPECT_EQ(st.bullRules[0], (TrendRule{0, 0, 0, 0}));                    // reset, and nothing converts but "-0"

    // A file that cannot be read changes nothing, not even the rules.
    Strategy missing = sample();
    // A read failure happens before any reset, unlike a short file, so no rule is cleared.
    // readProblem carries the system's error text.
    const StrategyFileLoad load = loadStrategyFile(s, missing, path("no-such-file.SIG"));
    EXPECT_EQ(load.readProblem, "No such file or directory");
    EXPECT_EQ(load.message(), "Cannot load " + path("no-such-file.SIG") + ": No such file or directory");
    EXPECT_EQ(missing, sample());
}

TEST_F(StrategyFiles, WritingWhereNoFileCanBeMadeFails) {
    saveStrategy(store, sample());
    const auto before = store.values;
    // The parent folder does not exist, so no file can be made and the save returns false.
    EXPECT_FALSE(saveStrategyFile(store, (dir / "no-such-folder" / "x.SIG").string()));
    EXPECT_FALSE(saveStrategyFile(store, ""));
    // A failed save must not touch the store.
    EXPECT_EQ(store.values, before);
}

TEST(StrategyStore, LoadingFromTheStore) {
    test::MemorySettingsStore store;
    Strategy s;
    // With nothing stored, every value stays at its Strategy{} default.
    loadStrategy(store, s);  // nothing stored: the installed defaults
    EXPECT_EQ(s, Strategy{});

    // An empty source field gives 4, which is "Close" in sourceList.
    store.set(kSignalSection, "Ind0", "12,14,,,,");  // no source: Close
    store.set(kSignalSection, "Ind1", "0,,,,");      // the file default form
    store.set(kSignalSection, "Ind2", "0,,,,,");
    // Only the position is given, so the parameters stay empty and the source is 4.
    store.set(kSignalSection, "Ind3", "5");      // only the position
    // A missing fourth field reads as 0.
    store.set(kSignalSection, "Buy0", "1,1,1");  // three fields
    store.set(kSignalSection, "BuyTC", "0");
    // SellT2 is sellOnlyInBearTrend[2], counted from 0.
    store.set(kSignalSection, "SellT2", "1");
    // The value cannot be converted, so the earlier true stays.
    store.set(kSignalSection, "SellTC", "yes");  // not convertible: unchanged
    loadStrategy(store, s);
    EXPECT_EQ(s.indicatorSlots[0], (IndicatorSlot{12, "14", "", "", 4}));
    EXPECT_EQ(s.indicatorSlots[1], IndicatorSlot{});
    EXPECT_EQ(s.indicatorSlots[2], IndicatorSlot{});
    EXPECT_EQ(s.indicatorSlots[3], (IndicatorSlot{5, "", "", "", 4}));
    EXPECT_EQ(s.buyRules[0], (SignalRule{1, 1, 1, 0}));
    EXPECT_FALSE(s.buyOnTrendChange);
    EXPECT_TRUE(s.sellOnlyInBearTrend[2]);
    EXPECT_TRUE(s.sellOnTrendChange);
}

TEST(StrategyStore, ResetsWriteTheStore) {
    test::MemorySettingsStore store;
    Strategy s = sample();
    // Resets only the buy flags and some buy rules: Buy2 is written, but Buy5 is not and
    // buyRules[5] keeps the sample's value.
    resetBuyOpenRules(store, s);
    EXPECT_TRUE(s.buyOnTrendChange);
    EXPECT_EQ(s.buyOnlyInBullTrend, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(s.buyRules[5], sample().buyRules[5]);
    EXPECT_EQ(store.get(kSignalSection, "BuyTC"), "1");
    EXPECT_EQ(store.get(kSignalSection, "BuyT0"), "0");
    EXPECT_EQ(store.get(kSignalSection, "Buy2"), "0,0,0,0,");
    EXPECT_FALSE(store.has(kSignalSection, "Buy5"));
    resetSellCloseRules(store, s);
    EXPECT_EQ(s.sellRules[3], SignalRule{});
    resetIndicators(store, s);
    EXPECT_EQ(store.get(kSignalSection, "Ind7"), "0,,,,,");
}

// Defaults are chart size 1, period 1, candle 1, frequency 5 and real time off. A stored Frequency
// of 9 is not taken and 5 stays, while Period 4 is taken.
TEST(StrategyStore, DisplayChoices) {
    test::MemorySettingsStore store;
    DisplayChoices d = loadDisplayChoices(store);
    EXPECT_EQ(d.chartSize, 1);
    EXPECT_EQ(d.period, 1);
    EXPECT_EQ(d.candle, 1);
    EXPECT_EQ(d.frequency, 5);
    EXPECT_FALSE(d.realTime);
    store.set(kSignalSection, "Frequency", "9");
    store.set(kSignalSection, "RealTime", "1");
    store.set(kSignalSection, "Period", "4");
    d = loadDisplayChoices(store);
    EXPECT_EQ(d.frequency, 5);
    EXPECT_TRUE(d.realTime);
    EXPECT_EQ(d.period, 4);
}

}  // namespace
}  // namespace tavrix
