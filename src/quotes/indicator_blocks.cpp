#include "quotes/indicator_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "quotes/indicator_steps.h"
#include "quotes/kernel_set.h"

namespace tavrix {

using ind::assign;
using ind::at;
using ind::barsOf;

namespace {

// The squares of a window for the standard deviation: d = round5(mean - x) in double
// precision for each row j of the n rows ending at row i, added one after another. A row
// without a value (or no mean) keeps the last d, which carries over from window to window.
double windowSquares(const ColumnValues& source, std::optional<float> mean, int i, int n, double& d) {
    double s = 0;
    for (int j = i - n + 1; j <= i; ++j) {
        if (mean && source.hasValue(j)) d = round5(static_cast<double>(*mean) - static_cast<double>(source.value[j]));
        s += d * d;
    }
    return s;
}

}  // namespace

// ---- The plain forms ----

void ema(QuoteTable& t, int n, int out, int src) {
    const int bars = barsOf(t);
    float k = 0;
    assign(k, 2.0f / static_cast<float>(n + 1));
    if (bars >= 1) t.copyCell(1, src, 1, out);
    float x = 0, y = 0;
    for (int i = 2; i <= bars; ++i) {
        if (auto v = at(t, i, src)) x = *v;
        if (auto v = at(t, i - 1, out)) y = *v;
        ind::put(t, i, out, ind::emaStep(k, x, y));
    }
    ind::blank(t, n, out);
    ind::mark(t, out);
}

void sma(QuoteTable& t, int n, int out, int src) {
    const int bars = barsOf(t);
    const float period = static_cast<float>(n);
    float s = 0;
    for (int r = 1; r <= std::min(n, bars); ++r)
        if (auto v = at(t, r, src)) assign(s, s + *v);
    if (n >= 1 && n <= bars) ind::putRounded(t, n, out, s / period);
    for (int i = std::max(n + 1, 1); i <= bars; ++i) {
        if (auto v = at(t, i - n, src)) assign(s, s - *v);
        if (auto v = at(t, i, src)) assign(s, s + *v);
        ind::putRounded(t, i, out, s / period);
    }
    ind::blank(t, n, out);
    ind::mark(t, out);
}

void stdDev(QuoteTable& t, int n, int out, int mean, int src) {
    const int bars = barsOf(t);
    const ColumnValues source = t.columnValues(src);  // reads the table as it is written
    double d = 0;
    for (int i = std::max(n, 1); i <= bars; ++i) {
        const double q = windowSquares(source, at(t, i, mean), i, n, d) / n;
        ind::putDouble(t, i, out, q >= 0 ? std::optional<double>(std::sqrt(q)) : std::nullopt);
    }
    ind::blank(t, n, out);
}

void movingSum(QuoteTable& t, int n, int out, int src) {
    const int bars = barsOf(t);
    float s = 0;
    for (int r = 1; r <= std::min(n, bars); ++r)
        if (auto v = at(t, r, src)) assign(s, s + *v);
    if (n >= 1 && n <= bars) ind::put(t, n, out, s);
    for (int i = std::max(n + 1, 1); i <= bars; ++i) {
        if (auto v = at(t, i - n, src)) assign(s, s - *v);
        if (auto v = at(t, i, src)) assign(s, s + *v);
        ind::putRounded(t, i, out, s);
    }
    ind::blank(t, n, out);
    ind::mark(t, out);
}

void trueRange(QuoteTable& t, int out) {
    const auto& col = t.columns();
    const int bars = barsOf(t);
    float a = 0, b = 0, c = 0;
    for (int i = 1; i <= bars; ++i) {
        auto h = at(t, i, col.high);
        auto l = at(t, i, col.low);
        auto prevClose = at(t, i - 1, col.close);
        if (h && l) assign(a, std::fabs(*h - *l));
        if (prevClose && h) assign(b, std::fabs(*prevClose - *h));
        if (prevClose && l) assign(c, std::fabs(*prevClose - *l));
        ind::put(t, i, out, std::max({a, b, c}));
    }
}

// ---- The fast forms ----
#if defined(__x86_64__)
namespace fast {

namespace {

// Averages of one source in one pass when their lines differ from each other and from
// the source (`together`); else the plain form line by line. Periods <= 0 skip their line.
template <class Together>
void averagesOfOneSource(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src,
                         Together together, void (*plain)(QuoteTable&, int, int, int)) {
    int n[3], out[3], count = 0;
    bool distinct = true;
    for (std::size_t i = 0; i < periods.size() && i < outs.size() && i < 3; ++i) {
        if (periods[i] <= 0) continue;
        for (int j = 0; j < count; ++j) distinct &= out[j] != outs[i];
        distinct &= outs[i] != src && outs[i] >= 0;
        n[count] = periods[i];
        out[count] = outs[i];
        ++count;
    }
    if (count == 0) return;
    if (distinct) together(t, count, n, out, src);
    else
        for (int l = 0; l < count; ++l) plain(t, n[l], out[l], src);
}

// EMAs of one source in lockstep: each line's recursion is a chain of dependent steps,
// so running up to three side by side lets them overlap. With `ready`, the lines were
// stepped ahead (rows 2..bars of ready[l]) and are only written.
void emaLines(QuoteTable& t, int count, const int* n, const int* out, int src, const float* const* ready) {
    const int bars = barsOf(t);
    float k[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    for (int l = 0; l < count; ++l) {
        assign(k[l], 2.0f / static_cast<float>(n[l] + 1));
        if (bars >= 1) {
            t.copyCell(1, src, 1, out[l]);
            if (auto v = at(t, 1, out[l])) y[l] = *v;  // the first step reads row 1 of out
        }
    }
    if (ready) {
        for (int l = 0; l < count && bars >= 2; ++l)
            t.setSingles(out[l], 2, std::span<const float>(ready[l] + 2, static_cast<std::size_t>(bars - 1)));
    } else {
        const ColumnValues source = t.columnValues(src);
        float x = 0;
        for (int i = 2; i <= bars; ++i) {
            if (source.hasValue(i)) x = source.value[i];
            for (int l = 0; l < count; ++l) {
                const float r = ind::emaStep(k[l], x, y[l]);
                if (std::isfinite(r)) {
                    t.setCell(i, out[l], r);
                    y[l] = r;  // what the next step reads back
                } else {
                    t.clearCell(i, out[l]);
                }
            }
        }
    }
    for (int l = 0; l < count; ++l) {
        ind::blank(t, n[l], out[l]);
        ind::mark(t, out[l]);
    }
}

// The running sums of SMAs of one source into buffers and into the table once per line,
// when every bar of the source has a value: plain chains of additions, with a check for a
// step that overflows made off the chains (then false, and nothing is written). With
// `ready`, the sums were stepped ahead (rows n..bars of ready[l]) and are only divided.
bool smaLinesOfAll(QuoteTable& t, int count, const int* n, const int* out, int src, const float* const* ready) {
    const int bars = barsOf(t);
    const ColumnValues own = t.columnValues(src);
    for (int l = 0; l < count; ++l)
        if (n[l] < 1) return false;
    if (!own.allHaveValues(1, bars)) return false;
    std::array<std::array<float, kTableRows>, 3> lines;
    const float* v = own.value;
    bool overflowed = false;
    for (int l = 0; l < count && !ready; ++l) {
        if (n[l] > bars) continue;
        float* line = lines[static_cast<std::size_t>(l)].data();
        float s = 0;
        for (int r = 1; r <= n[l]; ++r) assign(s, s + v[r]);
        line[n[l]] = s;
        for (int i = n[l] + 1; i <= bars; ++i) {
            const float dropped = s - v[i - n[l]];
            s = dropped + v[i];
            overflowed |= !std::isfinite(dropped) || !std::isfinite(s);
            line[i] = s;
        }
    }
    if (overflowed) return false;
    for (int l = 0; l < count; ++l)
        if (n[l] <= bars) {
            float* line = lines[static_cast<std::size_t>(l)].data();
            const float* sums = ready ? ready[l] : line;
            const auto rows = static_cast<std::size_t>(bars - n[l] + 1);
            divideRound5(sums + n[l], static_cast<float>(n[l]), line + n[l], rows);
            t.setSingles(out[l], n[l], std::span<const float>(line + n[l], rows));
        }
    return true;
}

// Simple moving averages of one source whose lines are columns of their own.
void smaLines(QuoteTable& t, int count, const int* n, const int* out, int src, const float* const* ready) {
    if (!smaLinesOfAll(t, count, n, out, src, ready)) {
        for (int l = 0; l < count; ++l) tavrix::sma(t, n[l], out[l], src);
        return;
    }
    for (int l = 0; l < count; ++l) {
        ind::blank(t, n[l], out[l]);
        ind::mark(t, out[l]);
    }
}

}  // namespace

void emas(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src, const ReadyLines* ready) {
    // Lines stepped ahead are those of the positive periods, in order, as `together` takes them.
    auto together = [ready](QuoteTable& table, int count, const int* n, const int* out, int source) {
        emaLines(table, count, n, out, source, ready ? ready->line.data() : nullptr);
    };
    averagesOfOneSource(t, periods, outs, src, together, tavrix::ema);
}

void smas(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src, const ReadyLines* ready) {
    auto together = [ready](QuoteTable& table, int count, const int* n, const int* out, int source) {
        smaLines(table, count, n, out, source, ready ? ready->line.data() : nullptr);
    };
    averagesOfOneSource(t, periods, outs, src, together, tavrix::sma);
}

void sma(QuoteTable& t, int n, int out, int src, const float* ready) {
    const float* const lines[1] = {ready};
    if (out != src && out >= 0) smaLines(t, 1, &n, &out, src, ready ? lines : nullptr);
    else tavrix::sma(t, n, out, src);
}

namespace {

// 1.5 * 2^52: x + this - this rounds x to a whole number (halves to even) for |x| < 2^51,
// whatever its sign; only the sign of a zero result can differ, which a square does not see.
constexpr double kRoundingShift = 6755399441055744.0;

// The sums of windowTermSums for rows from..count - 1, one row at a time: the reference form.
template <WindowTerm kTerm>
void termSumsOneByOne(const double* x, const double* m, int from, int count, int n, double* out) {
    for (int k = from; k < count; ++k) {
        double sum = 0;
        for (int j = 0; j < n; ++j) {
            if constexpr (kTerm == WindowTerm::Distance) {
                sum += std::fabs(x[k + j] - m[k]);
            } else {
                const double d = (((m[k] - x[k + j]) + kRoundingShift) - kRoundingShift) * 1e-5;
                sum += d * d;
            }
        }
        out[k] = sum;
    }
}

// The same sums in the fast forms. Neighbouring rows run side by side, one lane each (Vector
// holds kLanes doubles, Bits as many 64-bit words): a row's window is its neighbour's shifted
// by one, so lane b reads x[k + j + b]. Two registers of rows at a time, so that their
// chains of additions overlap; the last few rows one at a time, with the same steps.
template <WindowTerm kTerm, typename Vector, typename Bits, int kLanes>
[[gnu::always_inline]] inline void windowTermSumsIn(const double* x, const double* m, int count, int n, double* out) {
    Vector shift;
    Bits magnitude;
    for (int lane = 0; lane < kLanes; ++lane) {
        shift[lane] = kRoundingShift;
        magnitude[lane] = 0x7fffffffffffffffULL;
    }
    int k = 0;
    // The term of x and a mean (the same operations as the one-at-a-time loop below).
    auto add = [&](Vector & sum, Vector mean, const double* at) __attribute__((always_inline)) {
        Vector v;
        std::memcpy(&v, at, sizeof v);
        if constexpr (kTerm == WindowTerm::Distance) {
            sum += (Vector)((Bits)(v - mean) & magnitude);
        } else {
            const Vector d = (((mean - v) + shift) - shift) * 1e-5;
            sum += d * d;
        }
    };
    for (; k + 2 * kLanes <= count; k += 2 * kLanes) {
        Vector mean0, mean1, sum0 = {}, sum1 = {};
        std::memcpy(&mean0, m + k, sizeof mean0);
        std::memcpy(&mean1, m + k + kLanes, sizeof mean1);
        for (int j = 0; j < n; ++j) {
            add(sum0, mean0, x + k + j);
            add(sum1, mean1, x + k + kLanes + j);
        }
        std::memcpy(out + k, &sum0, sizeof sum0);
        std::memcpy(out + k + kLanes, &sum1, sizeof sum1);
    }
    termSumsOneByOne<kTerm>(x, m, k, count, n, out);
}

using TermSums = void (*)(const double*, const double*, int, int, double*);

using Doubles2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));
template <WindowTerm kTerm>
void termSums(const double* x, const double* m, int count, int n, double* out) {
    windowTermSumsIn<kTerm, Doubles2, Bits2, 2>(x, m, count, n, out);
}

// Four rows a register.
using Doubles4 = double __attribute__((vector_size(32)));
using Bits4 = std::uint64_t __attribute__((vector_size(32)));
template <WindowTerm kTerm>
TAVRIX_AVX2 void termSumsAvx2(const double* x, const double* m, int count, int n, double* out) {
    windowTermSumsIn<kTerm, Doubles4, Bits4, 4>(x, m, count, n, out);
}

// The rows before the last few in twos (four with AVX2).
template <WindowTerm kTerm>
void termSumsOf(const double* x, const double* m, int count, int n, double* out) {
    if (kernels::avx2()) termSumsAvx2<kTerm>(x, m, count, n, out);
    else termSums<kTerm>(x, m, count, n, out);
}

// Magnitudes of floats other than 0. When the largest is at most 2^26 times the smallest,
// their exponents differ by at most 27, so the difference of any two (or of one and 0)
// needs at most 52 bits and is exact in double precision.
struct Magnitudes {
    float smallest = std::numeric_limits<float>::infinity(), largest = 0;
    void add(float v) {
        const float a = std::fabs(v);
        if (a == 0) return;
        smallest = std::min(smallest, a);
        largest = std::max(largest, a);
    }
    bool differencesExact(float with) const {
        const float a = std::fabs(with);
        const float low = a == 0 ? smallest : std::min(smallest, a), high = std::max(largest, a);
        return high <= low * 67108864.0f;  // 2^26
    }
};

// sums[k] = sqrt(sums[k] / n) for k < count, NaN where the quotient is negative or not a
// number (n >= 1); two at a time, each lane's division and square root rounded as one
// alone is.
void roots(double* sums, int count, int n) {
    int k = 0;
    const __m128d divisor = _mm_set1_pd(n), zero = _mm_setzero_pd(),
                  nan = _mm_set1_pd(std::numeric_limits<double>::quiet_NaN());
    for (; k + 2 <= count; k += 2) {
        const __m128d q = _mm_div_pd(_mm_loadu_pd(sums + k), divisor);
        const __m128d ok = _mm_cmpge_pd(q, zero);  // false for NaN
        _mm_storeu_pd(sums + k, _mm_or_pd(_mm_and_pd(ok, _mm_sqrt_pd(q)), _mm_andnot_pd(ok, nan)));
    }
    for (; k < count; ++k) {
        const double q = sums[k] / n;
        sums[k] = q >= 0 ? std::sqrt(q) : std::numeric_limits<double>::quiet_NaN();
    }
}

}  // namespace

void windowTermSums(WindowTerm term, const double* x, const double* m, int count, int n, double* out) {
    if (term == WindowTerm::Distance) termSumsOf<WindowTerm::Distance>(x, m, count, n, out);
    else termSumsOf<WindowTerm::RoundedSquare>(x, m, count, n, out);
}

void stdDev(QuoteTable& t, int n, int out, int mean, int src) {
    if (out == mean || out == src || n < 1) {
        tavrix::stdDev(t, n, out, mean, src);  // every row is written before the next reads it
        return;
    }
    const int bars = barsOf(t);
    double d = 0;
    const ColumnValues source = t.columnValues(src);
    // missing[r]: rows 1..r of the source without a value.
    std::array<int, kTableRows> missing{};
    for (int r = 1; r <= bars; ++r)
        missing[static_cast<std::size_t>(r)] = missing[static_cast<std::size_t>(r - 1)] + !source.hasValue(r);
    // The source and the means times 100000, exact in double (24 bits times 17 bits).
    constexpr double kSmall = 1e10;  // |a - b| * 100000 < 2^51 for |a|, |b| below this
    std::array<double, kTableRows> scaledSource, scaledMean, sums;
    Magnitudes magnitudes;
    float largest = 0;
    for (int r = 1; r <= bars; ++r)
        if (source.hasValue(r)) {
            largest = std::max(largest, std::fabs(source.value[r]));
            magnitudes.add(source.value[r]);
            scaledSource[static_cast<std::size_t>(r)] = static_cast<double>(source.value[r]) * 100000.0;
        }
    // A bar goes the quick way when its window has every value and every difference of the
    // window is exact: then its product with 100000 is the difference of the products, and
    // rounding by the shift needs no sign handling below 2^51. Worked out for all bars in
    // one loop without branches (the bars' means times 100000 with it).
    const ColumnValues means = t.columnValues(mean);
    std::array<std::uint8_t, kTableRows> quick;
    const bool sourceSmall = largest < kSmall;
    for (int i = n; i <= bars; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float m = means.value[i];
        quick[k] = static_cast<std::uint8_t>(means.has[i] & (missing[k] == missing[k - static_cast<std::size_t>(n)]) &
                                             (std::fabs(m) < kSmall) & sourceSmall & magnitudes.differencesExact(m));
        scaledMean[k] = static_cast<double>(m) * 100000.0;
    }
    for (int i = n; i <= bars;) {
        if (!quick[static_cast<std::size_t>(i)]) {
            sums[static_cast<std::size_t>(i)] = windowSquares(source, means.at(i), i, n, d);
            ++i;
            continue;
        }
        int last = i;
        while (last < bars && quick[static_cast<std::size_t>(last + 1)]) ++last;
        windowTermSums(WindowTerm::RoundedSquare, scaledSource.data() + (i - n + 1), scaledMean.data() + i,
                       last - i + 1, n, sums.data() + i);
        // What the plain form leaves in d for a following bar with a missing value.
        d = round5(static_cast<double>(means.value[last]) - static_cast<double>(source.value[last]));
        i = last + 1;
    }
    if (n <= bars) {
        roots(sums.data() + n, bars - n + 1, n);
        t.setDoubles(out, n, std::span<const double>(sums.data() + n, static_cast<std::size_t>(bars - n + 1)));
    }
    ind::blank(t, n, out);
}

bool trueRanges(const QuoteTable& t, float* ranges) {
    const auto& col = t.columns();
    const int bars = barsOf(t);
    const ColumnValues high = t.columnValues(col.high), low = t.columnValues(col.low),
                       close = t.columnValues(col.close);
    if (bars < 1 || !high.allHaveValues(1, bars) || !low.allHaveValues(1, bars) || !close.allHaveValues(1, bars))
        return false;
    // Every bar has its prices. Where no difference overflows, each bar's range is the
    // largest of its three (0 for the two with the previous close at the first bar): no
    // step waits on the bar before, and the loop runs several bars at a time.
    {
        const float first = std::fabs(high.value[1] - low.value[1]);
        const bool finite = std::isfinite(first);
        ranges[1] = finite ? first : 0.0f;
        unsigned allFinite = 1;
        for (int i = 2; i <= bars; ++i) {
            const float h = high.value[i], l = low.value[i], before = close.value[i - 1];
            const float hl = std::fabs(h - l), ph = std::fabs(before - h), pl = std::fabs(before - l);
            allFinite &= static_cast<unsigned>(std::max(std::max(hl, ph), pl) < std::numeric_limits<float>::infinity());
            ranges[i] = std::max(std::max(hl, ph), pl);
        }
        if (finite && allFinite) return true;
    }
    // Else trueRange's steps without the checks: a difference that overflows keeps the last one.
    float a = 0, b = 0, c = 0;
    for (int i = 1; i <= bars; ++i) {
        const float h = high.value[i], l = low.value[i];
        const float hl = std::fabs(h - l);
        if (std::isfinite(hl)) a = hl;
        if (i >= 2) {  // row 0 is no bar: no previous close
            const float ph = std::fabs(close.value[i - 1] - h), pl = std::fabs(close.value[i - 1] - l);
            if (std::isfinite(ph)) b = ph;
            if (std::isfinite(pl)) c = pl;
        }
        ranges[i] = std::max({a, b, c});
    }
    return true;
}

void trueRange(QuoteTable& t, int out, const float* ready) {
    const auto& col = t.columns();
    const int bars = barsOf(t);
    if (bars >= 1 && out >= 0 && out != col.high && out != col.low && out != col.close) {
        // Into the table at once when every bar has its prices.
        std::array<float, kTableRows> ranges;
        if (ready || trueRanges(t, ranges.data())) {
            const float* r = ready ? ready : ranges.data();
            t.setSingles(out, 1, std::span<const float>(r + 1, static_cast<std::size_t>(bars)));
            return;
        }
    }
    tavrix::trueRange(t, out);
}

}  // namespace fast
#endif

}  // namespace tavrix
