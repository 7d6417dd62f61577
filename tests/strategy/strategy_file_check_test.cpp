// Strategy files are checked before they are loaded: a file that is not a
// strategy is refused with what is wrong, values out of range are reported
// the way the strategy dialog reports its own, and a refused file changes
// nothing.
#include <gtest/gtest.h>

#include "fakes.h"
#include "platform/files.h"
#include "strategy/strategy_store.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// Joins the TAVRIX_SOURCE_DIR macro with the fixtures folder, so the .SIG files are found no
// matter which folder the test runs in.
std::string fixturePath(const std::string& name) {
    return std::string(TAVRIX_SOURCE_DIR) + "/tests/strategy/fixtures/" + name;
}

// A fixture counts as a strategy only when notAStrategy comes back empty. Out-of-range reports
// come with an empty notAStrategy, so they are listed as well as, not instead of, acceptance.
TEST(StrategyFileCheck, EveryFixtureGivesItsStatedResult) {
    struct Case {
        const char* file;
        const char* notAStrategy;  // "" when it is a strategy file
        // Compared as a whole vector, so both the number of reports and their order must match.
        std::vector<std::string> outOfRange;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"default.SIG", "", {}},
        {"sample.SIG", "", {}},
        {"sample_cr_only.SIG", "", {}},
        {"sample_lf_only.SIG", "", {}},
        {"parameter_529.SIG", "", {}},
        {"empty.SIG", "the file is empty", {}},
        {"blank_lines.SIG", "the file is empty", {}},
        {"truncated.SIG", "line 4 is cut off (it does not end with \";\")", {}},
        {"garbage.SIG", "line 1 is cut off (it does not end with \";\")", {}},
        {"five_lines.SIG", "", {}},     // the items a file lacks are not loaded
        {"missing_items.SIG", "", {}},
        {"seven_lines.SIG", "it has 7 lines; a strategy file has 6", {}},
        {"extra_items.SIG", "line 2 has 4 items; the bull trend rules are 3", {}},
        {"not_a_rule.SIG", "line 2, item 2 is not one of the bull trend rules", {}},
        {"flag_not_0_or_1.SIG", "line 6, item 3 is not one of the signal flags", {}},
        {"long_parameter.SIG", "line 1, item 1 is longer than 32 characters", {}},
        {"indicator_99.SIG", "", {"line 1: Indicator Definition Line # 1 -- indicator 99 is not in the list (0 to 37)"}},
        {"source_out_of_range.SIG", "",
         {"line 1: Indicator Definition Line # 2 -- Relative Strength Index -- the source 9 is not in the list (0 to 7)"}},
        {"comparison_7.SIG", "", {"line 2: Error in Bull Trend Definition #1 -- the comparison 7 is not in the list (0 to 4)"}},
        {"operand_19.SIG", "", {"line 4: Error in Buy Signal Definition #1 -- the operand 19 is not in the list (0 to 18)"}},
        {"parameter_530.SIG", "",
         {"line 1: Indicator Definition Line # 1 -- Relative Strength Index -- Parameter 1 is 530, outside 0 to 529"}},
        {"parameter_32767.SIG", "", {"line 1: Indicator Definition Line # 1 -- SMA -- Parameter 3 is 32767, outside 0 to 529"}},
        {"parameter_negative.SIG", "", {"line 1: Indicator Definition Line # 1 -- EMA -- Parameter 1 is -20, outside 0 to 529"}},
        // What no saved strategy holds is refused with its line, not read as "not given".
        {"parameter_13abc.SIG", "line 1, item 1: parameter 1 is not a number", {}},
        {"parameter_hex.SIG", "line 1, item 1: parameter 1 is not a number", {}},
        {"parameter_non_ascii.SIG", "line 1, item 1: parameter 1 is not a number", {}},
        {"indicator_heading.SIG", "line 1, item 1: position 8 of the indicator list is a heading, not an indicator", {}},
        {"indicator_blank_line.SIG", "line 1, item 1: position 7 of the indicator list is a heading, not an indicator", {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Puts the fixture name on any failure raised in this pass of the loop.
        SCOPED_TRACE(c.file);
        const auto bytes = files::readFile(fixturePath(c.file), files::FileKind::Strategy);
        // An ASSERT inside the loop ends the whole test, so a missing fixture skips every case
        // after it.
        ASSERT_TRUE(bytes);
        // Only text is passed, with no store or Strategy, so this check cannot change any loaded
        // state.
        const StrategyFileCheck check = checkStrategyText(*bytes);
        EXPECT_EQ(check.notAStrategy, c.notAStrategy);
        EXPECT_EQ(check.outOfRange, c.outOfRange);
    }
}

TEST(StrategyFileCheck, GarbageAndHugeFieldsAreRefusedQuickly) {
    std::string binary;
    // 1 << 20 is 1,048,576 bytes, sixteen times the 64 KB limit.
    for (int i = 0; i < (1 << 20); ++i) binary += static_cast<char>((i * 131) % 256);
    EXPECT_EQ(checkStrategyText(binary).notAStrategy, "it is larger than 64 KB");
    EXPECT_EQ(checkStrategyText(binary.substr(0, 4000)).notAStrategy, "line 1 holds binary data");
    // A 5 MB parameter is never read into the strategy.
    test::TempFolder folder;
    // The second item is 5 << 20 = 5,242,880 characters, which makes the file itself larger than
    // 64 KB. The load must stop at the read, before any parsing.
    folder.write("big.SIG", "12," + std::string(5 << 20, '1') + ",,,4,;\r\n");
    test::MemorySettingsStore store;
    Strategy strategy;
    const StrategyFileLoad load = loadStrategyFile(store, strategy, folder.file("big.SIG"));
    EXPECT_EQ(load.readProblem, "larger than 64 KB; not read");
    // For a read problem, message() is "Cannot load <path>: " followed by readProblem.
    EXPECT_EQ(load.message(), "Cannot load " + folder.file("big.SIG") + ": larger than 64 KB; not read");
    EXPECT_EQ(loadStrategyFile(store, strategy, folder.path()).readProblem, "a folder, not a file; not read");
    // writes counts set() calls on the fake, so zero shows that neither refused read wrote the
    // store.
    EXPECT_EQ(store.writes, 0);
}

TEST(StrategyFileCheck, ARefusedFileChangesNothingAndAGoodOneLoads) {
    test::MemorySettingsStore store;
    Strategy strategy;
    // Loading sample.SIG first gives a known state that each refused file must leave untouched.
    ASSERT_TRUE(loadStrategyFile(store, strategy, fixturePath("sample.SIG")).loaded());
    const Strategy sample = strategy;
    EXPECT_EQ(sample.indicatorSlots[1], (IndicatorSlot{12, "14", "", "", 4}));
    EXPECT_EQ(sample.bullRules[0], (TrendRule{1, 7, 1, 1}));
    // Takes a snapshot of every stored value, to check that the store is untouched too.
    const auto values = store.values;
    // parameter_530 and comparison_7 pass checkStrategyText as strategy files with out-of-range
    // reports. Here they must still be refused by loadStrategyFile.
    for (const char* bad : {"truncated.SIG", "parameter_530.SIG", "comparison_7.SIG", "garbage.SIG"}) {
        const StrategyFileLoad load = loadStrategyFile(store, strategy, fixturePath(bad));
        EXPECT_FALSE(load.loaded()) << bad;
        EXPECT_EQ(strategy, sample) << bad;
        EXPECT_EQ(store.values, values) << bad;
    }
    // For range reports, message() puts ":\r" and the reports after the path, not ": " and a read
    // problem.
    const StrategyFileLoad ranges = loadStrategyFile(store, strategy, fixturePath("parameter_530.SIG"));
    EXPECT_EQ(ranges.message(),
              "Cannot load " + fixturePath("parameter_530.SIG") +
                  ":\rline 1: Indicator Definition Line # 1 -- Relative Strength Index -- Parameter 1 is 530, "
                  "outside 0 to 529");
    // CR-only line ends load the same strategy.
    Strategy fromCr;
    // Uses a fresh store, so the comparison cannot lean on values left over from the sample.SIG
    // load.
    test::MemorySettingsStore other;
    ASSERT_TRUE(loadStrategyFile(other, fromCr, fixturePath("sample_cr_only.SIG")).loaded());
    EXPECT_EQ(fromCr, sample);
}

}  // namespace
}  // namespace tavrix
