#pragma once
// The indicator engine: one table row per indicator code names its routine,
// guard, inputs and lines, and drives computeSlot (and the legends and tests).
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "quotes/quote_table.h"

namespace tavrix {

// What one indicator routine receives: the table, the slot's three parameters
// (16-bit values, 0 = not supplied), its source column and its three output columns.
struct IndicatorCall {
    QuoteTable& table;
    int bars = 0;                   // barCount, capped to 0..530
    int p1 = 0, p2 = 0, p3 = 0;
    int src = -1;                   // the slot's source column (CLOSE unless chosen)
    std::array<int, 3> line{-1, -1, -1};  // line 1, 2, 3 of the slot
};

// Every indicator routine has this one signature.
using IndicatorRoutine = void (*)(const IndicatorCall&);

// When a routine runs at all (otherwise the slot is left untouched).
enum class Guard {
    Always,    // EMA, SMA: the routine tests each period itself
    P1,        // p1 > 0
    P1AndP2,   // p1 > 0 and p2 > 0
    P1OrP2,    // p1 > 0 or p2 > 0
    All,       // p1, p2 and p3 > 0
};

// Inputs a routine reads (for legends and documentation).
enum IndicatorInput : unsigned {
    InSrc = 1u << 0,
    InOpen = 1u << 1,
    InHigh = 1u << 2,
    InLow = 1u << 3,
    InClose = 1u << 4,
    InVolume = 1u << 5,
};

struct IndicatorDef {
    std::string_view code;                 // "EMA", "A/D", ...
    IndicatorRoutine routine;
    Guard guard;
    unsigned inputs;                       // IndicatorInput bits
    std::array<std::string_view, 3> lines; // what lines 1..3 hold; "" = not produced
};

// The whole table, one row per code.
std::span<const IndicatorDef> indicatorTable();
// The row of a code; nullptr for "" and unknown codes.
const IndicatorDef* findIndicator(std::string_view code);
bool guardHolds(Guard guard, int p1, int p2, int p3);

// A slot as the engine sees it: the code of its indicator list text, its three
// parameter texts and its "Calculate Indicator On" text.
struct SlotInput {
    std::string code;
    std::string param1, param2, param3;
    std::string sourceText;
};

// OPEN/HIGH/LOW/CLOSE by name (any case); "Indicator #j - Line m" gives line m of
// slot j (slot digit at character 12, line digit at character 21); anything else CLOSE.
int slotSourceColumn(const QuoteTable& table, std::string_view sourceText);

// Computes slot k (0..7) into its line columns by the table above.
void computeSlot(QuoteTable& table, int k, const SlotInput& slot);

}  // namespace tavrix
