#pragma once
// What an indicator slot is computed on. Inside the program it is this typed
// value; the texts ("Open", "Indicator #2 - Line 3", ...) exist only where the
// dialog shows the choices and where test fixtures spell them.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrix {

struct SlotSource {
    enum class Kind : std::uint8_t { Default, Open, High, Low, Close, Line };
    Kind kind = Kind::Default;  // Default: no choice made, the close is used
    int slot = -1;              // Line: the slot 0..7 whose line is read
    int line = 0;               // Line: 1..3

    static constexpr SlotSource lineOf(int slot, int line) { return {Kind::Line, slot, line}; }
    constexpr bool isLine() const { return kind == Kind::Line; }
    friend bool operator==(const SlotSource&, const SlotSource&) = default;
};

// "", "Open", "High", "Low", "Close", or "Indicator #" + (slot + 1) + " - Line " + line.
std::string sourceText(SlotSource source);
// The reverse, for texts from outside: the price names in any case, "Indicator #j - Line m"
// with j 1..8 and m 1..3; any other text is the default.
SlotSource parseSlotSource(std::string_view text);

}  // namespace tavrix
