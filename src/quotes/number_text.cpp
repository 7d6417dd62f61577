#include "quotes/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text_util.h"
#include "quotes/kernel_set.h"

namespace tavrix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when text is [sign] digits [. digits] [e [sign] digits] with at least one mantissa digit.
bool plainNumberSyntax(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exp;
        if (exp == 0) return false;
    }
    return i == s.size();
}

template <typename T>
std::string shortest(T value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    std::string_view s = text::trimView(text);
    if (s.empty() || s.size() > 400) return std::nullopt;
    const char first = s.front();
    if (!isDigit(first) && first != '-' && first != '+' && first != '.') return std::nullopt;  // marks, names, dates
    if (!plainNumberSyntax(s)) return std::nullopt;
    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Plain decimals of up to 15 digits: the mantissa and the power of ten are exact,
    // so one division gives the correctly rounded value.
    {
        std::uint64_t mantissa = 0;
        int digits = 0, fraction = 0;
        bool afterPoint = false, simple = true;
        for (char c : s) {
            if (c == '.') {
                afterPoint = true;
            } else if (isDigit(c)) {
                if (++digits > 15) {
                    simple = false;
                    break;
                }
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
                if (afterPoint) ++fraction;
            } else {
                simple = false;
                break;
            }
        }
        if (simple) {
            static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            double value = static_cast<double>(mantissa) / kPowers[fraction];
            return negative ? -value : value;
        }
    }
    double value = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is no number.
        // (the sign is already removed, so a "-" left belongs to the exponent)
        if (s.find('-') == std::string_view::npos) return std::nullopt;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    if (!std::isfinite(scaled)) return value;
    return roundToEven(scaled) / scale;
}

namespace {

// The value of up to four plain digits, as parameters are written almost always; -1 for
// any other text.
int plainDigitsValue(std::string_view text) {
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), isDigit)) return -1;
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

std::optional<std::int16_t> parseInt16(std::string_view text) {
    if (const int plain = plainDigitsValue(text); plain >= 0) return static_cast<std::int16_t>(plain);
    auto v = parseNumber(text);
    if (!v) return std::nullopt;
    double r = std::nearbyint(*v);
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t paramValue(std::string_view text) {
    if (const int plain = plainDigitsValue(text); plain >= 0) return static_cast<std::int16_t>(plain);
    return parseInt16(text).value_or(0);
}

std::string shortestText(float value) { return shortest(value); }
std::string shortestText(double value) { return shortest(value); }

std::string_view fieldAt(std::string_view line, int position) {
    if (position < 0) return {};
    std::size_t start = 0;
    for (int i = 0; i < position; ++i) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) return {};
        start = comma + 1;
    }
    std::size_t comma = line.find(',', start);
    return comma == std::string_view::npos ? line.substr(start) : line.substr(start, comma - start);
}

#if defined(__x86_64__)
namespace {

// round5 of four floats: each is widened, scaled, rounded by the shift (sign kept) and
// scaled back, the steps round5 takes. Lanes whose rounded value is not below 52428800000
// (large, infinite or not a number) take round5's other branch: false, and the caller
// rounds those four one at a time.
inline bool round5Four(__m128 v, __m128& result) {
    const __m128d scale = _mm_set1_pd(100000.0), back = _mm_set1_pd(1e-5);
    const __m128d shift = _mm_set1_pd(4503599627370496.0), sign = _mm_set1_pd(-0.0);
    const __m128d limit = _mm_set1_pd(52428800000.0);
    const __m128d low = _mm_mul_pd(_mm_cvtps_pd(v), scale), high = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), scale);
    const __m128d lowRounded = _mm_sub_pd(_mm_add_pd(_mm_andnot_pd(sign, low), shift), shift);
    const __m128d highRounded = _mm_sub_pd(_mm_add_pd(_mm_andnot_pd(sign, high), shift), shift);
    const int small =
        _mm_movemask_pd(_mm_cmplt_pd(lowRounded, limit)) & _mm_movemask_pd(_mm_cmplt_pd(highRounded, limit));
    if (small != 3) return false;
    const __m128d lowBack = _mm_mul_pd(_mm_or_pd(lowRounded, _mm_and_pd(sign, low)), back);
    const __m128d highBack = _mm_mul_pd(_mm_or_pd(highRounded, _mm_and_pd(sign, high)), back);
    result = _mm_movelh_ps(_mm_cvtpd_ps(lowBack), _mm_cvtpd_ps(highBack));
    return true;
}

// The same for eight floats, with AVX2: its rounding instruction rounds halves to even and
// keeps the sign of a zero, as the shift and the sign bit do.
TAVRIX_AVX2 inline bool round5Eight(__m256 v, __m256& result) {
    const __m256d scale = _mm256_set1_pd(100000.0), back = _mm256_set1_pd(1e-5);
    const __m256d sign = _mm256_set1_pd(-0.0), limit = _mm256_set1_pd(52428800000.0);
    constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
    const __m256d low = _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), scale), kNearest);
    const __m256d high = _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)), scale), kNearest);
    const int small = _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, low), limit, _CMP_LT_OQ)) &
                      _mm256_movemask_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, high), limit, _CMP_LT_OQ));
    if (small != 15) return false;
    result = _mm256_set_m128(_mm256_cvtpd_ps(_mm256_mul_pd(high, back)), _mm256_cvtpd_ps(_mm256_mul_pd(low, back)));
    return true;
}

// divideRound5 and round5All eight at a time (divisor 1: no division); the index reached.
TAVRIX_AVX2 std::size_t round5Avx2(const float* in, const float* divisor, float* out, std::size_t count) {
    std::size_t i = 0;
    const __m256 d = _mm256_set1_ps(divisor ? *divisor : 1.0f);
    for (; i + 8 <= count; i += 8) {
        const __m256 v = _mm256_loadu_ps(in + i);
        const __m256 q = divisor ? _mm256_div_ps(v, d) : v;
        __m256 r;
        if (round5Eight(q, r)) {
            _mm256_storeu_ps(out + i, r);
        } else {
            float eight[8];
            _mm256_storeu_ps(eight, q);
            for (int k = 0; k < 8; ++k) out[i + static_cast<std::size_t>(k)] = round5(eight[k]);
        }
    }
    return i;
}

}  // namespace
#endif

// Both run the same steps by the kernel choice: eight at a time (AVX2), four at a time, and
// one at a time for the rest (all of them in the reference form).
void divideRound5(const float* in, float divisor, float* out, std::size_t count) {
    std::size_t i = 0;
#if defined(__x86_64__)
    const kernels::KernelSet set = kernels::current();
    if (set == kernels::KernelSet::Avx2) i = round5Avx2(in, &divisor, out, count);
    const __m128 d = _mm_set1_ps(divisor);
    for (; set != kernels::KernelSet::Reference && i + 4 <= count; i += 4) {
        const __m128 q = _mm_div_ps(_mm_loadu_ps(in + i), d);
        __m128 r;
        if (round5Four(q, r)) {
            _mm_storeu_ps(out + i, r);
        } else {
            float four[4];
            _mm_storeu_ps(four, q);
            for (int k = 0; k < 4; ++k) out[i + static_cast<std::size_t>(k)] = round5(four[k]);
        }
    }
#endif
    for (; i < count; ++i) out[i] = round5(in[i] / divisor);
}

void round5All(float* values, std::size_t count) {
    std::size_t i = 0;
#if defined(__x86_64__)
    const kernels::KernelSet set = kernels::current();
    if (set == kernels::KernelSet::Avx2) i = round5Avx2(values, nullptr, values, count);
    for (; set != kernels::KernelSet::Reference && i + 4 <= count; i += 4) {
        __m128 r;
        if (round5Four(_mm_loadu_ps(values + i), r)) _mm_storeu_ps(values + i, r);
        else
            for (std::size_t k = i; k < i + 4; ++k) values[k] = round5(values[k]);
    }
#endif
    for (; i < count; ++i) values[i] = round5(values[i]);
}

}  // namespace tavrix
