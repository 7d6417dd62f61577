#pragma once
// Numbers as the chart reads and writes them: the number test of cell texts,
// rounding with halves to even, 16-bit parameter values and shortest text forms.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// The number a text holds: optional blanks, an optional sign, digits with an
// optional decimal point, an optional exponent, optional blanks. Anything else
// ("", "abc", "nan", "inf", "0x10", "1e999" which overflows) is no number.
std::optional<double> parseNumber(std::string_view text);

// Rounds to a whole number, halves to the even neighbour (the default rounding
// mode of the processor does this when 2^52 is added and taken away again).
inline double roundToEven(double x) {
    constexpr double kShift = 4503599627370496.0;  // 2^52: from here on every double is whole
    const double magnitude = std::fabs(x);
    // No branch on the sign: signs of differences change from bar to bar.
    return magnitude < kShift ? std::copysign((magnitude + kShift) - kShift, x) : x;
}

// Rounds to `decimals` places, halves to the even neighbour.
double roundHalfEven(double value, int decimals);
// Rounding of stored indicator values: 5 decimals, halves to even, on the single-precision
// value (its product with 100000 is exact in double, so halves are seen exactly).
inline float round5(float value) {
    const double r = roundToEven(static_cast<double>(value) * 100000.0);
    // Below 2^19 no float rounding boundary lies within a few double steps of r / 100000,
    // so the product with 1e-5 gives the same float as the (slower) quotient.
    return static_cast<float>(std::fabs(r) < 52428800000.0 ? r * 1e-5 : r / 100000.0);
}
// The same in double precision (routines that compute in double).
inline double round5(double value) { return roundToEven(value * 100000.0) * 1e-5; }
// out[i] = round5(in[i] / divisor) for i < count, the division in single precision: the
// same values as one at a time, four at a time where the processor can. in may be out.
void divideRound5(const float* in, float divisor, float* out, std::size_t count);
// values[i] = round5(values[i]) for i < count, in the same way.
void round5All(float* values, std::size_t count);

// A parameter text as a 16-bit signed integer, rounded to the nearest whole
// number with halves to even; no number or out of range gives nullopt.
std::optional<std::int16_t> parseInt16(std::string_view text);
// The same with 0 for "not supplied".
std::int16_t paramValue(std::string_view text);

// Shortest text that reads back as the same single-precision value ("12.125", "0.1", "-0").
std::string shortestText(float value);
// Shortest text that reads back as the same double.
std::string shortestText(double value);

// Field `position` (from 0) of a comma-separated line; "" when the line is shorter.
std::string_view fieldAt(std::string_view line, int position);

}  // namespace tavrix
