// Every indicator row's fast form against its reference form, called directly on the
// same table under each instruction set: random tables, the slots before the row's own
// computed once for both, chains of other slots stepped ahead beside the row's, and the
// two forms must leave every cell the same, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "quotes/chain_plan.h"
#include "quotes/indicator_engine.h"
#include "quotes/indicator_table.h"
#include "quotes/kernel_set.h"
#include "quotes/number_text.h"
#include "table_builder.h"

namespace tavrix {
namespace {

using kernels::KernelSet;
using test::Bar;

// Price paths: (centre, step) of a random walk, and how often a window stays flat.
struct PriceKind {
    const char* name;
    float centre, step;
    double flat;  // chance that a bar repeats the one before (flat windows)
};
// clang-format off
constexpr PriceKind kPrices[] = {
    {"stock", 50.0f, 0.8f, 0.05},
    {"flat windows", 20.0f, 0.5f, 0.6},
    {"around zero", 0.00002f, 0.00003f, 0.1},  // rounds to 0 and -0
    {"negative", -20.0f, 0.5f, 0.0},
    {"near the chains' bound", 120000.0f, 900.0f, 0.0},
    {"million-size", 2e6f, 3e4f, 0.1},
    {"overflowing", 3e38f, 2e37f, 0.1},  // single-precision steps overflow
};
// clang-format on

std::vector<Bar> randomBars(std::mt19937& random, const PriceKind& kind, int count) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::bernoulli_distribution flat(kind.flat);
    std::vector<Bar> bars;
    float close = kind.centre;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && flat(random)) {
            bars.push_back(bars.back());
            continue;
        }
        const float open = close + kind.step * unit(random);
        close = open + kind.step * unit(random);
        const float high = std::max(open, close) + kind.step * std::fabs(unit(random));
        const float low = std::min(open, close) - kind.step * std::fabs(unit(random));
        const float volume = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 0.0f : 1000.0f + 37.0f * (i % 17);
        bars.push_back({round5(open), round5(high), round5(low), round5(close), volume});
    }
    return bars;
}

// Gaps: cells of the price columns without a value (empty text or a word), a few a table.
void punchGaps(std::mt19937& random, QuoteTable& t) {
    const int bars = t.barCount;
    if (bars < 1) return;
    const int columns[] = {t.columns().open, t.columns().high, t.columns().low, t.columns().close, t.columns().volume};
    const int gaps = std::uniform_int_distribution<int>(1, 4)(random);
    for (int g = 0; g < gaps; ++g) {
        const int row = std::uniform_int_distribution<int>(1, bars)(random);
        const int column = columns[std::uniform_int_distribution<std::size_t>(0, std::size(columns) - 1)(random)];
        if (g % 2) t.setCell(row, column, "n/a");
        else t.clearCell(row, column);
    }
}

// Parameter texts at every edge the routines test: not given, 0, 1, 2, the table's
// length and its neighbours, the longest table, a negative and the largest 16-bit value;
// or ordinary periods.
std::string ordinaryParam(std::mt19937& random) {
    return std::to_string(std::uniform_int_distribution<int>(1, 20)(random));
}
std::string edgeParam(std::mt19937& random, int bars) {
    switch (std::uniform_int_distribution<int>(0, 11)(random)) {
        case 0:
            return "";
        case 1:
            return "0";
        case 2:
            return "1";
        case 3:
            return "2";
        case 4:
            return std::to_string(std::max(bars - 1, 0));
        case 5:
            return std::to_string(bars);
        case 6:
            return std::to_string(bars + 1);
        case 7:
            return "530";
        case 8:
            return std::uniform_int_distribution<int>(0, 1)(random) ? "-3" : "32767";
        default:
            return ordinaryParam(random);
    }
}

// The slot's source: a price, or line 1 of slot 0 (an EMA computed first), or the slot's
// own line 1 (an output that is its own input).
SlotSource randomSource(std::mt19937& random, int k) {
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
            return {SlotSource::Kind::Open};
        case 1:
            return {SlotSource::Kind::High};
        case 2:
            return {SlotSource::Kind::Low};
        case 3:
            return {SlotSource::Kind::Close};
        case 4:
            return SlotSource::lineOf(0, 1);
        case 5:
            return SlotSource::lineOf(k, 1);
        default:
            return {};
    }
}

// The slots of one case: slot 0 an EMA the others may read, slot k the row under test,
// and some slots of the six codes whose chains are stepped ahead, so that the lanes hold
// other slots' chains beside the row's.
std::array<SlotInput, kSlotCount> slotsFor(std::mt19937& random, const IndicatorDef& row, int k, int bars, bool edges) {
    static const char* const kChained[] = {"EMA", "MACD", "ATR", "RSI", "SMA", "BBAND"};
    std::array<SlotInput, kSlotCount> slots;
    slots[0] = SlotInput{"EMA", "9", "", "", {}};
    for (int j = 1; j < kSlotCount; ++j) {
        auto& s = slots[static_cast<std::size_t>(j)];
        if (j == k) s.code = std::string(row.code);
        else if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
            s.code = kChained[std::uniform_int_distribution<std::size_t>(0, std::size(kChained) - 1)(random)];
        else continue;
        auto param = [&] { return edges ? edgeParam(random, bars) : ordinaryParam(random); };
        s.param1 = param();
        s.param2 = param();
        s.param3 = param();
        s.source = randomSource(random, j);
    }
    return slots;
}

void prepare(QuoteTable& t) {
    t.clearIndicatorHeaders();
    t.clearIndicatorColumns();
}

// The two forms of slot k's row on the same table: the slots before k computed as the
// chart computes them (chains planned and stepped first, then slot by slot), then the
// fast form with the slot's chains, when they were stepped ahead, and the reference form
// on a copy. False when the slot computes nothing (its guard fails).
struct BothForms {
    QuoteTable fast, reference;
};
std::optional<BothForms> bothForms(const QuoteTable& prices, const std::array<SlotInput, kSlotCount>& slots, int k) {
    QuoteTable t = prices;
    prepare(t);
    const ChainPlan plan(t, slots);
    for (int j = 0; j < k; ++j) computeSlot(t, j, slots[static_cast<std::size_t>(j)], plan.ready(j));
    BothForms forms{t, t};
    auto fast = slotCall(forms.fast, k, slots[static_cast<std::size_t>(k)]);
    auto reference = slotCall(forms.reference, k, slots[static_cast<std::size_t>(k)]);
    if (!fast || !reference) return std::nullopt;
    fast->call.ready = plan.ready(k);
    fast->def->fast(fast->call);
    reference->def->reference(reference->call);
    return forms;
}

class FastForms : public testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override {
        if (!kernels::force(GetParam())) GTEST_SKIP() << "this processor cannot run this choice";
    }
    void TearDown() override { kernels::unforce(); }
};
INSTANTIATE_TEST_SUITE_P(Instructions, FastForms, testing::Values(KernelSet::Baseline, KernelSet::Avx2),
                         [](const testing::TestParamInfo<KernelSet>& info) {
    return info.param == KernelSet::Avx2 ? "Avx2" : "Baseline";
});

TEST_P(FastForms, EveryFastFormLeavesTheCellsOfItsReferenceForm) {
    std::mt19937 random(20261213);
    std::map<std::string_view, int> withValues;  // cases whose line 1 got values, by code
    std::map<std::string_view, int> ready;       // cases whose chains were stepped ahead, by code
    // Ordinary periods on whole tables; parameter edges on short tables and tables with gaps.
    struct Round {
        bool edges;
        std::vector<int> lengths;
    };
    const Round kRounds[] = {{false, {2, 30, 150, 530}}, {true, {0, 1, 2, 3, 30, 150}}};
    for (const PriceKind& kind : kPrices)
        for (int round = 0; round < 2; ++round)
            for (int bars : kRounds[round].lengths) {
                const bool edges = kRounds[round].edges;
                QuoteTable prices = test::makeTable(randomBars(random, kind, bars));
                if (edges) punchGaps(random, prices);
                for (const IndicatorDef& row : indicatorTable()) {
                    if (!row.fast) continue;  // the reference form is the only one
                    const int k = std::uniform_int_distribution<int>(1, kSlotCount - 1)(random);
                    const auto slots = slotsFor(random, row, k, bars, edges);
                    const auto forms = bothForms(prices, slots, k);
                    if (!forms) continue;
                    const auto& slot = slots[static_cast<std::size_t>(k)];
                    const std::string what = std::string(row.code) + " in slot " + std::to_string(k) + " (" +
                                             slot.param1 + ", " + slot.param2 + ", " + slot.param3 + "), " + kind.name +
                                             ", " + std::to_string(bars) + " bars" + (edges ? ", gaps" : "");
                    test::expectSameCells(forms->reference, forms->fast, what, "by the reference form",
                                          "by the fast form");
                    if (HasFailure()) return;  // one case's report is enough to read
                    const int line1 = forms->fast.slotColumn(k, 1);
                    for (int r = 1; r <= bars; ++r)
                        if (forms->fast.hasValue(r, line1)) {
                            ++withValues[row.code];
                            break;
                        }
                    QuoteTable planned = prices;
                    ready[row.code] += ChainPlan(planned, slots).ready(k) != nullptr;
                }
            }
    // The comparison means something only where the rows computed values, and where the
    // chains' rows took them.
    int rows = 0;
    for (const IndicatorDef& row : indicatorTable())
        if (row.fast) {
            ++rows;
            EXPECT_GT(withValues[row.code], 15) << row.code;
        }
    EXPECT_GE(rows, 6);
    for (const char* code : {"EMA", "SMA", "BBAND", "MACD", "RSI", "ATR"}) EXPECT_GT(ready[code], 10) << code;
}

// The engine runs a row's fast form when the choice allows it and the row has one, its
// reference form otherwise.
TEST(KernelSet, TheEngineRunsTheFormTheChoiceAllows) {
    int withFast = 0, referenceOnly = 0;
    for (const IndicatorDef& row : indicatorTable()) {
        ASSERT_TRUE(kernels::force(KernelSet::Reference));
        EXPECT_EQ(routineOf(row), row.reference) << row.code;
        ASSERT_TRUE(kernels::force(KernelSet::Baseline));
        EXPECT_EQ(routineOf(row), row.fast ? row.fast : row.reference) << row.code;
        (row.fast ? withFast : referenceOnly) += 1;
    }
    kernels::unforce();
    EXPECT_GT(withFast, 0);
    EXPECT_GT(referenceOnly, 0);
}

// The choice holds for the whole process until it is given back.
TEST(KernelSet, AForcedChoiceHoldsUntilGivenBack) {
    const KernelSet own = kernels::current();
    EXPECT_NE(own, KernelSet::Reference);  // the processor's own choice runs the fast forms
    ASSERT_TRUE(kernels::force(KernelSet::Reference));
    EXPECT_FALSE(kernels::fast());
    EXPECT_FALSE(kernels::avx2());
    ASSERT_TRUE(kernels::force(KernelSet::Baseline));
    EXPECT_TRUE(kernels::fast());
    EXPECT_FALSE(kernels::avx2());
    if (kernels::available(KernelSet::Avx2)) {
        ASSERT_TRUE(kernels::force(KernelSet::Avx2));
        EXPECT_TRUE(kernels::avx2());
    } else {
        EXPECT_FALSE(kernels::force(KernelSet::Avx2));
        EXPECT_EQ(kernels::current(), KernelSet::Baseline);  // a refused choice changes nothing
    }
    kernels::unforce();
    EXPECT_EQ(kernels::current(), own);
}

}  // namespace
}  // namespace tavrix
