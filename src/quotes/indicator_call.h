#pragma once
// What one indicator routine receives, and the one signature every routine has.
#include <array>

#include "quotes/quote_table.h"

namespace tavrix {

// Lines of a slot whose running averages were stepped before its turn, side by side
// with other slots' (chain_plan.h); what each array holds is told by the indicator's
// planner. Arrays are indexed by row.
struct ReadyLines {
    std::array<const float*, 4> line{};
};

// The table, the slot's three parameters (16-bit values, 0 = not supplied), its
// source column and its three output columns.
struct IndicatorCall {
    QuoteTable& table;
    int bars = 0;  // barCount, capped to 0..530
    int p1 = 0, p2 = 0, p3 = 0;
    int src = -1;                         // the slot's source column (CLOSE unless chosen)
    std::array<int, 3> line{-1, -1, -1};  // line 1, 2, 3 of the slot
    const ReadyLines* ready = nullptr;    // chains stepped ahead, when the slot has them
};

using IndicatorRoutine = void (*)(const IndicatorCall&);

}  // namespace tavrix
