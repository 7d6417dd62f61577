#include "quotes/slot_source.h"

#include "platform/text_util.h"

#include "quotes/number_text.h"

namespace tavrix {

namespace {

constexpr std::string_view kLinePrefix = "Indicator #";
constexpr std::string_view kLineMiddle = " - Line ";

}  // namespace

std::string sourceText(SlotSource source) {
    switch (source.kind) {
        case SlotSource::Kind::Default:
            return "";
        case SlotSource::Kind::Open:
            return "Open";
        case SlotSource::Kind::High:
            return "High";
        case SlotSource::Kind::Low:
            return "Low";
        case SlotSource::Kind::Close:
            return "Close";
        case SlotSource::Kind::Line:
            return std::string(kLinePrefix) + std::to_string(source.slot + 1) + std::string(kLineMiddle) +
                   std::to_string(source.line);
    }
    return "";
}

SlotSource parseSlotSource(std::string_view shown) {
    using Kind = SlotSource::Kind;
    const std::string_view text = shown;
    const std::string upper = tavrix::text::upper(shown);
    if (upper == "OPEN") return {Kind::Open};
    if (upper == "HIGH") return {Kind::High};
    if (upper == "LOW") return {Kind::Low};
    if (upper == "CLOSE") return {Kind::Close};
    // "Indicator #" digit " - Line " digit
    const std::size_t digit1 = kLinePrefix.size(), digit2 = digit1 + 1 + kLineMiddle.size();
    // The text must be exactly 21 characters: the 11-character prefix, the slot digit at 11, the
    // 8-character middle and the line digit at 20. Anything else falls back to the default.
    if (text.size() != digit2 + 1 || !text.starts_with(kLinePrefix) ||
        text.substr(digit1 + 1, kLineMiddle.size()) != kLineMiddle)
        return {};
    const char slot = text[digit1], line = text[digit2];
    if (slot < '1' || slot > '8' || line < '1' || line > '3') return {};
    return SlotSource::lineOf(slot - '1', line - '0');
}

}  // namespace tavrix
