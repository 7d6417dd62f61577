// Date pictures and field values.
#include "histqt/date_format.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

using namespace std::chrono;

// Friday 8 March 2024, the day every case uses unless it names its own.
const sys_days kFriday = sys_days{year{2024} / March / 8};

// Each expected text is matched to kDateFormats by position, so the two lists must keep the same
// order and length.
TEST(DateFormat, EveryListedFormatOnOneDate) {
    // Year-month-day with four- and then two-digit years, then month-day-year likewise, each with
    // a slash, a dash and no separator.
    const std::array<std::string, 12> expected = {"2024/03/08", "2024-03-08", "20240308",   "24/03/08",
                                                  "24-03-08",   "240308",     "03/08/2024", "03-08-2024",
                                                  "03082024",   "03/08/24",   "03-08-24",   "030824"};
    for (std::size_t i = 0; i < kDateFormats.size(); ++i)
        EXPECT_EQ(formatDate(kFriday, kDateFormats[i]), expected[i]) << kDateFormats[i];
}

// Single letters print without padding, "mmm"/"mmmm" and "ddd"/"dddd" give names, "q" the quarter,
// a lone "y" the day of the year (366 for 31 December of leap 2024), and a backslash or double
// quotes keep letters as text.
TEST(DateFormat, TypedFormats) {
    struct Case {
        std::string picture;
        sys_days day;
        std::string expected;
        // clang-format off
    } cases[] = {
        {"yyyy/mm/dd", kFriday, "2024/03/08"},  // letters in any case
        {"YyYy-Mm-dD", kFriday, "2024-03-08"},
        {"d/m/yy", kFriday, "8/3/24"},
        {"dd-mmm-yyyy", kFriday, "08-Mar-2024"},
        {"dddd, mmmm d yyyy", kFriday, "Friday, March 8 2024"},
        {"ddd yyyy q", kFriday, "Fri 2024 1"},
        {"yyyy y", sys_days{year{2024} / December / 31}, "2024 366"},  // day of the year
        {"YY.MM.DD", sys_days{year{2009} / January / 2}, "09.01.02"},
        {"\\d\\a\\y: d", kFriday, "day: 8"},
        {"\"year\" yyyy", kFriday, "year 2024"},
        {"", kFriday, ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formatDate(c.day, c.picture), c.expected) << c.picture;
}

// Only Date values are rewritten into the picture, from several input forms; unreadable or empty
// dates and every other item pass through unchanged, leading zeros included.
TEST(DateFormat, FieldValues) {
    struct Case {
        FieldItem item;
        std::string value;
        std::string expected;
        // clang-format off
    } cases[] = {
        {FieldItem::Date, "8-Mar-24", "03/08/24"},
        {FieldItem::Date, "3/8/2024", "03/08/24"},
        {FieldItem::Date, "2024-03-08", "03/08/24"},
        {FieldItem::Date, "20240308", "03/08/24"},
        {FieldItem::Date, "not a date", "not a date"},
        {FieldItem::Date, "", ""},
        {FieldItem::Open, "8-Mar-24", "8-Mar-24"},
        {FieldItem::Volume, "001200", "001200"},
        {FieldItem::Symbol, "brk*a", "brk*a"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(formatField(c.item, c.value, "MM/DD/YY"), c.expected) << c.value;
}

}  // namespace
}  // namespace tavrix
