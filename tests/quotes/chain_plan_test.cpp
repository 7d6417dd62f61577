// Chains stepped ahead, side by side, must leave every cell as the slots computed
// one after another leave it.
#include "quotes/chain_plan.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "quotes/indicator_blocks.h"
#include "quotes/kernel_set.h"
#include "quotes/number_text.h"
#include "table_builder.h"

namespace tavrix {
namespace {

using test::Bar;
using test::makeTable;

void expectSameCells(const QuoteTable& oneByOne, const QuoteTable& chainsAhead, const std::string& what) {
    test::expectSameCells(oneByOne, chainsAhead, what, "one by one", "with the chains ahead");
}

// Price paths the chains see: (centre, step) of a random walk; the walk may cross zero.
struct PriceKind {
    const char* name;
    float centre, step;
};
// clang-format off
constexpr PriceKind kPrices[] = {
    {"stock", 50.0f, 0.8f},
    {"penny, around zero", 0.00002f, 0.00003f},    // rounds to 0 and -0
    {"negative", -20.0f, 0.5f},
    {"near the bound", 120000.0f, 900.0f},          // within 2^17 at most bars
    {"above the bound", 400000.0f, 5000.0f},        // the slots compute everything themselves
    {"flat", 7.25f, 0.0f},
    {"overflowing", 3e38f, 2e37f},                  // single-precision steps overflow
};
// clang-format on

std::vector<Bar> randomBars(std::mt19937& random, const PriceKind& kind, int count) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Bar> bars;
    float close = kind.centre;
    for (int i = 0; i < count; ++i) {
        const float open = close + kind.step * unit(random);
        close = open + kind.step * unit(random);
        const float high = std::max(open, close) + kind.step * std::fabs(unit(random));
        const float low = std::min(open, close) - kind.step * std::fabs(unit(random));
        bars.push_back({round5(open), round5(high), round5(low), round5(close), 1000.0f + static_cast<float>(i)});
    }
    return bars;
}

const char* const kCodes[] = {"EMA",  "MACD", "ATR", "RSI", "SMA",   "BBAND", "EMA",
                              "MACD", "ATR",  "RSI", "SMA", "BBAND", "STOC",  "ROC"};

std::string randomParam(std::mt19937& random) {
    const int pick = std::uniform_int_distribution<int>(0, 19)(random);
    if (pick == 0) return "";
    if (pick == 1) return "0";
    if (pick == 2) return "600";  // longer than any table
    if (pick == 3) return "1";
    return std::to_string(std::uniform_int_distribution<int>(2, 40)(random));
}

SlotSource randomSource(std::mt19937& random, int k) {
    const int pick = std::uniform_int_distribution<int>(0, 9)(random);
    switch (pick) {
        case 0:
            return {SlotSource::Kind::Open};
        case 1:
            return {SlotSource::Kind::High};
        case 2:
            return {SlotSource::Kind::Low};
        case 3:
            return {SlotSource::Kind::Close};
        case 4:  // a line of another slot, earlier or later
            return SlotSource::lineOf(std::uniform_int_distribution<int>(0, 7)(random) == k ? (k + 1) % 8 : k / 2, 1);
        default:
            return {};
    }
}

std::array<SlotInput, kSlotCount> randomSlots(std::mt19937& random) {
    std::array<SlotInput, kSlotCount> slots;
    for (int k = 0; k < kSlotCount; ++k) {
        auto& s = slots[static_cast<std::size_t>(k)];
        s.code = kCodes[std::uniform_int_distribution<std::size_t>(0, std::size(kCodes) - 1)(random)];
        s.param1 = randomParam(random);
        s.param2 = randomParam(random);
        s.param3 = randomParam(random);
        s.source = randomSource(random, k);
    }
    return slots;
}

void prepare(QuoteTable& t) {
    t.clearIndicatorHeaders();
    t.clearIndicatorColumns();
}

// With AVX2 (where the processor has it) and with the baseline instructions.
class ChainPlanOn : public testing::TestWithParam<kernels::KernelSet> {
protected:
    void SetUp() override {
        if (!kernels::force(GetParam())) GTEST_SKIP() << "this processor has no AVX2";
    }
    void TearDown() override { kernels::unforce(); }
};
INSTANTIATE_TEST_SUITE_P(Instructions, ChainPlanOn,
                         testing::Values(kernels::KernelSet::Avx2, kernels::KernelSet::Baseline),
                         [](const testing::TestParamInfo<kernels::KernelSet>& info) {
    return info.param == kernels::KernelSet::Avx2 ? "Avx2" : "Baseline";
});

TEST_P(ChainPlanOn, EveryCellIsTheOneBySlotComputation) {
    std::mt19937 random(20261213);
    std::map<std::string, int> ready;  // slots that took chains stepped ahead, by code
    int declined = 0;
    for (const PriceKind& kind : kPrices)
        for (int bars : {1, 2, 3, 15, 41, 530}) {
            for (int round = 0; round < 12; ++round) {
                const auto slots = randomSlots(random);
                QuoteTable table = makeTable(randomBars(random, kind, bars));
                if (round % 4 == 3 && bars > 5) table.clearCell(bars / 2, table.columns().close);  // a missing close
                QuoteTable oneByOne = table;
                prepare(oneByOne);
                for (int k = 0; k < kSlotCount; ++k) computeSlot(oneByOne, k, slots[static_cast<std::size_t>(k)]);
                prepare(table);
                {
                    const ChainPlan plan(table, slots);
                    for (int k = 0; k < kSlotCount; ++k) {
                        const ReadyLines* lines = plan.ready(k);
                        if (lines) ++ready[slots[static_cast<std::size_t>(k)].code];
                        else declined += slots[static_cast<std::size_t>(k)].code == "EMA";
                        computeSlot(table, k, slots[static_cast<std::size_t>(k)], lines);
                    }
                }
                expectSameCells(
                    oneByOne, table,
                    std::string(kind.name) + ", " + std::to_string(bars) + " bars, round " + std::to_string(round));
            }
        }
    // The comparison means something only when the chains were taken, and left.
    for (const char* code : {"EMA", "MACD", "ATR", "RSI", "SMA", "BBAND"}) EXPECT_GT(ready[code], 20) << code;
    EXPECT_GT(declined, 20);
}

// More chains than lanes: the slots that do not fit compute their own.
TEST(ChainPlan, SlotsBeyondTheLanesComputeTheirOwn) {
    std::mt19937 random(7);
    QuoteTable table = makeTable(randomBars(random, kPrices[0], 300));
    std::array<SlotInput, kSlotCount> slots;
    for (int k = 0; k < kSlotCount; ++k) {
        const std::string a = std::to_string(5 + k), b = std::to_string(11 + k), c = std::to_string(30 + k);
        slots[static_cast<std::size_t>(k)] = SlotInput{k < 7 ? "EMA" : "ATR", a, b, c, {}};
    }  // seven times three EMA lanes take six registers of four; the ATR lane needs a seventh
    QuoteTable oneByOne = table;
    prepare(oneByOne);
    for (int k = 0; k < kSlotCount; ++k) computeSlot(oneByOne, k, slots[static_cast<std::size_t>(k)]);
    prepare(table);
    const ChainPlan plan(table, slots);
    int taken = 0;
    for (int k = 0; k < kSlotCount; ++k) {
        taken += plan.ready(k) != nullptr;
        computeSlot(table, k, slots[static_cast<std::size_t>(k)], plan.ready(k));
    }
    EXPECT_EQ(taken, 7);
    EXPECT_EQ(plan.ready(7), nullptr);
    expectSameCells(oneByOne, table, "seven EMA slots and an ATR slot");
}

// Events run between the slots; a request handled there may load another series into
// the same table. The slots after it must compute on the new prices, not write lines
// stepped over the old ones.
TEST(ChainPlan, ATableLoadedAgainBetweenTheSlotsGetsNoReadyLines) {
    std::mt19937 random(11);
    QuoteTable table = makeTable(randomBars(random, kPrices[0], 200));
    std::array<SlotInput, kSlotCount> slots;
    for (int k = 0; k < kSlotCount; ++k)
        slots[static_cast<std::size_t>(k)] = SlotInput{k % 2 ? "MACD" : "EMA", "12", "26", "9", {}};
    const QuoteTable other = makeTable(randomBars(random, kPrices[2], 200));
    prepare(table);
    const ChainPlan plan(table, slots);
    ASSERT_NE(plan.ready(0), nullptr);
    computeSlot(table, 0, slots[0], plan.ready(0));
    // The load: the same rows, other prices.
    for (int r = 1; r <= 200; ++r)
        table.setRow(r, other.cellText(r, 0) + "," + other.cellText(r, 1) + "," + other.cellText(r, 2) + "," +
                            other.cellText(r, 3) + "," + other.cellText(r, 4) + "," + other.cellText(r, 5));
    QuoteTable expected = table;
    for (int k = 1; k < kSlotCount; ++k) {
        EXPECT_EQ(plan.ready(k), nullptr) << k;
        computeSlot(table, k, slots[static_cast<std::size_t>(k)], plan.ready(k));
        computeSlot(expected, k, slots[static_cast<std::size_t>(k)]);
    }
    expectSameCells(expected, table, "slots after a new load");
}

}  // namespace
}  // namespace tavrix
