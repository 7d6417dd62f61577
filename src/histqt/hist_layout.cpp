/*
 * Answers layout queries: how many output positions are written, an item's text and the item of a
 * text, and a timeframe's period letter.
 */
#include "histqt/hist_layout.h"

namespace tavrix {

int HistLayout::writtenPositions() const {
    for (int i = 0; i < kOutputPositions; ++i)
        if (fields[static_cast<std::size_t>(i)] == FieldItem::Finish) return i;
    return kOutputPositions;
}

std::string_view itemText(FieldItem item) { return kFieldItemTexts[static_cast<std::size_t>(item)]; }

bool itemOfText(std::string_view text, FieldItem& item) {
    for (int i = 0; i < kFieldItemCount; ++i)
        if (kFieldItemTexts[static_cast<std::size_t>(i)] == text) {
            item = static_cast<FieldItem>(i);
            return true;
        }
    return false;
}

char periodLetter(int timeframe) {
    static constexpr char kLetters[] = {'d', 'w', 'm'};
    // Any timeframe outside 0 to 2 falls back to 'd'.
    return timeframe >= 0 && timeframe < 3 ? kLetters[timeframe] : 'd';
}

}  // namespace tavrix
