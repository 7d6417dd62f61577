#pragma once
// Running averages of several slots stepped side by side.
//
// An EMA, a Wilder average, a MACD signal line or the running sum of an SMA is a
// chain: a bar's value needs the bar before, and each step (single-precision
// arithmetic, then for most the 5-decimal rounding through double precision) waits
// on the last. Alone, such a chain keeps the processor waiting most of every step.
// Here up to 24 chains of any slots go in the lanes of vector registers, four to a
// register, and a bar of all of them costs about what one step costs. Every lane does exactly its routine's
// single-precision operations and rounding, so the values are those of the routine, bit for bit.
#include <array>
#include <cstdint>
#include <memory>

#include "quotes/quote_table.h"

namespace tavrix {

// The steps, the vector forms of the scalar steps of indicator_steps.h.
enum class ChainStep : std::uint8_t {
    Ema,            // round5(k * (x - y) + y): emaStep(k, x, y)
    Wilder,         // (y * a + x) / b, not rounded: wilderStep(y, x, n) with a = n - 1, b = n
    WilderRounded,  // round5((y * a + x) / b)
    RunningSum,     // (y - leaving) + x, not rounded: the running sum of sma
};

struct ChainLane {
    ChainStep step = ChainStep::Ema;
    float k = 0;         // Ema
    float a = 0, b = 1;  // Wilder: b >= 1
    int first = 2;       // first row stepped (>= 2); row first - 1 holds the seed
    float seed = 0;
    const float* input = nullptr;    // x by row, rows first..bars
    const float* leaving = nullptr;  // RunningSum: the x leaving the window, by row, rows first..bars
    // A lane without an input steps over the difference of two lanes that have one:
    // x of row i is round5(minuend's value - subtrahend's value) from row `from` on,
    // 0 before (the MACD line under its signal line).
    int minuend = -1, subtrahend = -1, from = 0;
};

class ChainLanes {
public:
    static constexpr int kGroups = 6;  // registers of four lanes: Ema, Wilder or running-sum lanes
    static constexpr int kLanes = 4 * kGroups;
    static constexpr int kDifferences = 8;
    static constexpr int kBuffers = 16;

    // Lanes take only inputs that all have values within this bound. Then no step
    // overflows (a running sum of 530 of them stays below 2^27), and the values that are
    // rounded (averages and their differences) stay below 2^19, where the rounding's
    // quick form holds.
    static constexpr float kInputBound = 131072.0f;  // 2^17
    // Whether rows 1..bars of a column all have values within the bound; a column is
    // read once per plan (clear forgets), as several slots read the same prices.
    bool withinBound(const ColumnValues& column, int bars);

    ChainLanes();
    ~ChainLanes();
    ChainLanes(const ChainLanes&) = delete;
    ChainLanes& operator=(const ChainLanes&) = delete;

    void clear();
    // Whether `lanes` more lanes of this step fit, `differences` of them difference lanes.
    bool room(ChainStep step, int lanes, int differences = 0) const;
    // Adds a lane (check room first); its number.
    int add(const ChainLane& lane);
    // A zeroed buffer of kTableRows floats for a lane's input; nullptr when all are in use.
    float* buffer();

#if defined(__x86_64__)
    // Steps every lane over rows first..bars (bars in 2..530). Built for x86-64 alone, where
    // the fast forms are (kernel_set.h).
    void run(int bars);
#endif
    // The values of lane l after run: rows first - 1 (the seed) to bars.
    const float* values(int lane) const;
    // The x of a difference lane after run: rows 1..bars (0 before its `from`).
    const float* differences(int lane) const;

private:
    struct Store;
    struct Checked {
        const float* values = nullptr;
        int bars = 0;
        bool within = false;
    };
    static constexpr int kChecked = 8;
    std::unique_ptr<Store> store_;
    std::array<Checked, kChecked> checked_{};
    int nextChecked_ = 0;
    std::array<ChainLane, kLanes> lanes_;
    int groupsWith(ChainStep step, int lanes) const;

    std::array<int, 3> kindCount_{};  // lanes in Ema, Wilder and running-sum registers
    int count_ = 0, differenceCount_ = 0, buffersUsed_ = 0;
};

}  // namespace tavrix
