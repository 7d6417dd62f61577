#pragma once
// Where each indicator slot is drawn (its host) and the short text that tells
// what a slot was computed on (whatDesc2), used by the legends.
#include <array>
#include <string>

#include "quotes/indicator_table.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix::chart {

// Hosts: the price pane, no host (empty slot), or a slot index 0..7 whose pane it is.
inline constexpr int kNoHost = -1;
inline constexpr int kPricePane = -2;

// "" (close or no source), " on OPEN ", " on HIGH ", " on LOW ",
// " on MACD(12,26,9) " (a line of another slot), " on EMA(50) " (line n of an average's slot).
std::string whatDesc2(const Strategy& strategy, int slot);

struct SlotPlacement {
    std::string code;                         // "" for an empty slot
    const IndicatorDef* indicator = nullptr;  // the code's row; nullptr for an empty slot
    int host = kNoHost;                       // kPricePane, a slot index, or kNoHost
    int pane = 0;                             // own pane number 1..7 for a pane code; 0 = none
};

// Placement of all eight slots, decided in slot order.
std::array<SlotPlacement, kSlotCount> placeSlots(const Strategy& strategy);

}  // namespace tavrix::chart
