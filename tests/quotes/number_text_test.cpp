/*
 * Checks the text and number helpers that price files and parameters pass through: number parsing,
 * half-to-even rounding to five decimals, the column forms of that rounding, parameter values,
 * shortest printing and date reading and formatting. The tests share no state and can run in any
 * order. The column test takes the one-value round5 as its reference and compares every column
 * result with it bit for bit. The other tests compare against fixed expected values.
 */
#include "quotes/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "quotes/source_date.h"

namespace tavrix {
namespace {

// Surrounding spaces, a sign, a bare leading or trailing dot and an exponent are all accepted.
// Hex, comma decimals, trailing letters, not-a-number, infinity and an overflowing exponent are
// refused, while an underflowing exponent such as 1e-999 reads as 0.
TEST(NumberText, ParseNumber) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"12", true, 12},      {" 12.5 ", true, 12.5}, {"-0", true, -0.0}, {".5", true, 0.5},
        {"5.", true, 5},       {"+3", true, 3},        {"1.5e3", true, 1500}, {"1e-999", true, 0},
        {"1e999", false, 0},   {"nan", false, 0},      {"inf", false, 0},  {"-inf", false, 0},
        {"0x10", false, 0},    {"abc", false, 0},      {"", false, 0},     {"   ", false, 0},
        {"1,5", false, 0},     {"12a", false, 0},      {"e5", false, 0},   {"1e", false, 0},
        {"--1", false, 0},     {"0.1", true, 0.1},     {"123456789012345678901234", true, 1.2345678901234568e23},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto v = parseNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The value is compared only when both the parse and the case say ok; a wrong success or
        // failure is already reported by the has_value check.
        if (v && c.ok) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    // EXPECT_EQ treats -0 and 0 as equal, so the sign of the parsed -0 is checked on its own.
    EXPECT_TRUE(std::signbit(*parseNumber("-0")));
}

// Ties go to the even fifth decimal: 0.015625 keeps 2 and gives 0.01562, while 0.046875 has an odd
// 7 and goes up to 0.04688.
TEST(NumberText, RoundingSendsHalvesToEven) {
    // 0.015625 and 0.046875 are exact binary fractions whose sixth decimal is a 5.
    const std::pair<float, float> cases[] = {
        {0.015625f, 0.01562f}, {0.046875f, 0.04688f}, {-0.015625f, -0.01562f}, {12.125f, 12.125f}, {13.0625f, 13.0625f},
        {1.000005f, 1.00001f}, {2.5f, 2.5f},          {-0.123456f, -0.12346f}, {0.0f, 0.0f},
    };
    for (auto [in, out] : cases) EXPECT_EQ(round5(in), out) << in;
    // The double form takes the number of decimals: 0.125 at two places ties down to 0.12, and
    // 0.375 goes up to 0.38. At zero places 2.5 gives 2 and 3.5 gives 4, and -2.5 gives -2 by the
    // same rule as +2.5.
    EXPECT_EQ(roundHalfEven(0.125, 2), 0.12);
    EXPECT_EQ(roundHalfEven(0.375, 2), 0.38);
    EXPECT_EQ(roundHalfEven(2.5, 0), 2.0);
    EXPECT_EQ(roundHalfEven(3.5, 0), 4.0);
    EXPECT_EQ(roundHalfEven(-2.5, 0), -2.0);
}

// The column forms give round5's values bit for bit: halves, signs of zero, values
// near the switch to division and beyond it, infinities, not-numbers, and counts
// that leave a remainder after the groups of four.
TEST(NumberText, ColumnRoundingIsRound5OneAtATime) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values = {0.015625f, -0.015625f, 0.0f,      -0.0f,       -0.000001f, 0.000004f,    12.125f,
                                 2.5f,      524287.99f, 524288.0f, -524288.06f, 3e9f,       -7.1e12f,     3e38f,
                                 inf,       -inf,       nan,       1e-30f,      -1e-40f,    99999.999995f};
    std::mt19937 random(31);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        // The exponent unit*16-8 lies in [-8, 8], so magnitudes spread evenly in log scale from
        // 1e-8 to 1e8.
        float v = static_cast<float>(std::pow(10.0, unit(random) * 16 - 8));
        if (unit(random) < 0.5) v = -v;
        if (unit(random) < 0.2) v = std::round(v * 64) / 64;  // exact binary fractions: halves at the fifth decimal
        values.push_back(v);
    }
    // Bit comparison tells 0 from -0, and any NaN matches any NaN, since payloads need not agree.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    // The full count and one less leave different remainders after the groups of four. A count of
    // 3 never fills a group, and 0 passes an empty range.
    for (std::size_t count : {values.size(), values.size() - 1, std::size_t{3}, std::size_t{0}}) {
        std::vector<float> rounded(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
        round5All(rounded.data(), count);
        for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(same(rounded[i], round5(values[i]))) << values[i];
        for (float divisor : {1.0f, 3.0f, 20.0f, 0.0f, -7.0f}) {
            std::vector<float> divided(count);
            // The divided form writes round5(value / divisor) into a separate array. Divisors 0
            // and -7 bring infinities, NaN from 0/0 and flipped signs, and each must match the
            // scalar path exactly.
            divideRound5(values.data(), divisor, divided.data(), count);
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_TRUE(same(divided[i], round5(values[i] / divisor))) << values[i] << " / " << divisor;
        }
    }
}

// Text is rounded half to even (2.5 gives 2, 3.5 gives 4), and exponents, a plus sign and leading
// zeros are accepted. Anything outside the signed 16-bit range, unparsable or empty gives 0, so 0
// is also the refusal value.
TEST(NumberText, ParameterValues) {
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        {"20", 20},  {" 14 ", 14}, {"2.5", 2},  {"3.5", 4},  {"-5", -5},   {"32767", 32767}, {"32768", 0},
        {"-32768", -32768}, {"-32769", 0}, {"abc", 0}, {"---", 0}, {"", 0}, {"1e3", 1000}, {"1e999", 0},
        {"0", 0},    {"0007", 7},  {"9999", 9999}, {"12345", 12345}, {"1 2", 0}, {"12a", 0}, {"+12", 12},
    };
    // clang-format on
    for (auto [text, value] : cases) EXPECT_EQ(paramValue(text), value) << text;
}

TEST(NumberText, ShortestText) {
    EXPECT_EQ(shortestText(12.125f), "12.125");
    EXPECT_EQ(shortestText(0.1f), "0.1");
    EXPECT_EQ(shortestText(-0.0f), "-0");
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(static_cast<double>(0.1f)), "0.10000000149011612");
}

// Many layouts name the same day: slash dates read month first, and trailing time or session text
// is ignored. Impossible days, month 13, a missing year and stray bytes are refused.
TEST(SourceDate, OrdinaryFormsAreCalendarDays) {
    using namespace std::chrono;
    const sys_days dec10 = sys_days{year{2004} / December / day{10}};
    const char* same[] = {"10-Dec-04",
                          "12/10/2004",
                          "12/10/04",
                          "2004-12-10",
                          "20041210",
                          "Dec 10, 2004",
                          "10 Dec 2004",
                          "10-DEC-2004",
                          "2004/12/10",
                          " 12/10/04 09:35",
                          "10-Dec-04 4:00pm ( RT )",
                          "December 10, 2004"};
    for (const char* text : same) {
        auto d = parseSourceDate(text);
        ASSERT_TRUE(d.has_value()) << text;
        EXPECT_EQ(*d, dec10) << text;
    }
    const char* bad[] = {"",    "Date",  "13/45/2004", "31-Feb-04", "2004-13-01",
                         "abc", "1e999", "-0",         "12/10",     "\xff\xfe\x01"};
    for (const char* text : bad) EXPECT_FALSE(parseSourceDate(text).has_value()) << text;
    // A two-digit year of 70 falls in the 1900s and 68 in the 2000s, so the century turn lies
    // between them.
    EXPECT_EQ(*parseSourceDate("01-Jan-70"), sys_days{year{1970} / January / day{1}});
    EXPECT_EQ(*parseSourceDate("01-Jan-68"), sys_days{year{2068} / January / day{1}});
    // The two formatters write day-month name-two-digit year and month/day/two-digit year.
    EXPECT_EQ(formatDayMonYear(dec10), "10-Dec-04");
    EXPECT_EQ(formatMonthDayYear(dec10), "12/10/04");
}

}  // namespace
}  // namespace tavrix
