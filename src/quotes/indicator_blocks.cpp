#include "quotes/indicator_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tavrix {

using ind::assign;
using ind::at;
using ind::barsOf;

namespace {

// EMAs of one source in lockstep: each line's recursion is a chain of dependent
// steps, so running up to three side by side lets them overlap.
void emaLines(QuoteTable& t, int count, const int* n, const int* out, int src) {
    const int bars = barsOf(t);
    float k[3] = {0, 0, 0}, y[3] = {0, 0, 0};
    for (int l = 0; l < count; ++l) {
        assign(k[l], 2.0f / static_cast<float>(n[l] + 1));
        if (bars >= 1) {
            t.copyCell(1, src, 1, out[l]);
            if (auto v = at(t, 1, out[l])) y[l] = *v;  // the first step reads row 1 of out
        }
    }
    const ColumnValues source = t.columnValues(src);
    float x = 0;
    for (int i = 2; i <= bars; ++i) {
        if (source.hasValue(i)) x = source.value[i];
        for (int l = 0; l < count; ++l) {
            const float r = round5(k[l] * (x - y[l]) + y[l]);
            if (std::isfinite(r)) {
                t.setCell(i, out[l], r);
                y[l] = r;  // what the next step reads back
            } else {
                t.clearCell(i, out[l]);
            }
        }
    }
    for (int l = 0; l < count; ++l) {
        ind::blank(t, n[l], out[l]);
        ind::mark(t, out[l]);
    }
}

}  // namespace

void ema(QuoteTable& t, int n, int out, int src) {
    if (out == src || out < 0) {
        // The output is its own source: read back every step.
        const int bars = barsOf(t);
        float k = 0;
        assign(k, 2.0f / static_cast<float>(n + 1));
        if (bars >= 1) t.copyCell(1, src, 1, out);
        float x = 0, y = 0;
        for (int i = 2; i <= bars; ++i) {
            if (auto v = at(t, i, src)) x = *v;
            if (auto v = at(t, i - 1, out)) y = *v;
            ind::putRounded(t, i, out, k * (x - y) + y);
        }
        ind::blank(t, n, out);
        ind::mark(t, out);
        return;
    }
    emaLines(t, 1, &n, &out, src);
}


namespace {

// The same running sums when every bar of the source has a value and no line is the
// source: the values go to buffers first and into the table once per line.
bool smaLinesOfAll(QuoteTable& t, int count, const int* n, const int* out, const ColumnValues& own, int bars) {
    for (int l = 0; l < count; ++l)
        if (n[l] < 1) return false;
    if (!own.allHaveValues(1, bars)) return false;
    const float* v = own.value;
    float s[3] = {0, 0, 0}, period[3];
    std::array<std::array<float, kTableRows>, 3> lines;
    for (int l = 0; l < count; ++l) {
        period[l] = static_cast<float>(n[l]);
        for (int r = 1; r <= std::min(n[l], bars); ++r) assign(s[l], s[l] + v[r]);
        if (n[l] <= bars) lines[static_cast<std::size_t>(l)][static_cast<std::size_t>(n[l])] = round5(s[l] / period[l]);
    }
    const int from = *std::min_element(n, n + count) + 1;
    for (int i = from; i <= bars; ++i) {
        const float entering = v[i];
        for (int l = 0; l < count; ++l) {
            if (i <= n[l]) continue;
            const float leaving = v[i - n[l]];
            const float dropped = s[l] - leaving;
            const float added = dropped + entering;
            if (std::isfinite(dropped) && std::isfinite(added)) [[likely]] {
                s[l] = added;
            } else {  // a step that overflows is skipped
                assign(s[l], s[l] - leaving);
                assign(s[l], s[l] + entering);
            }
            lines[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] = round5(s[l] / period[l]);
        }
    }
    for (int l = 0; l < count; ++l)
        if (n[l] <= bars)
            t.setSingles(out[l], n[l], std::span<const float>(lines[static_cast<std::size_t>(l)].data() + n[l],
                                                              static_cast<std::size_t>(bars - n[l] + 1)));
    return true;
}

// Simple moving averages of one source in lockstep (running sums are chains too).
void smaLines(QuoteTable& t, int count, const int* n, const int* out, int src) {
    const int bars = barsOf(t);
    const ColumnValues own = t.columnValues(src);
    const bool readBack = count == 1 && out[0] == src;  // the output is its own source
    if (!readBack && smaLinesOfAll(t, count, n, out, own, bars)) {
        for (int l = 0; l < count; ++l) {
            ind::blank(t, n[l], out[l]);
            ind::mark(t, out[l]);
        }
        return;
    }
    auto read = [&](int row) -> std::optional<float> {
        if (row < 1 || row > bars) return std::nullopt;
        return readBack ? t.cellValue(row, src) : own.at(row);
    };
    float s[3] = {0, 0, 0}, period[3];
    for (int l = 0; l < count; ++l) {
        period[l] = static_cast<float>(n[l]);
        for (int r = 1; r <= std::min(n[l], bars); ++r)
            if (auto v = read(r)) assign(s[l], s[l] + *v);
        if (n[l] >= 1 && n[l] <= bars) ind::putRounded(t, n[l], out[l], s[l] / period[l]);
    }
    const int from = *std::min_element(n, n + count) + 1;
    for (int i = std::max(from, 1); i <= bars; ++i) {
        const auto entering = read(i);
        for (int l = 0; l < count; ++l) {
            if (i <= n[l]) continue;
            const auto leaving = read(i - n[l]);
            const float dropped = leaving ? s[l] - *leaving : s[l];
            const float added = entering ? dropped + *entering : dropped;
            if (std::isfinite(dropped) && std::isfinite(added)) [[likely]] {
                s[l] = added;
            } else {  // a step that overflows is skipped
                if (leaving) assign(s[l], s[l] - *leaving);
                if (entering) assign(s[l], s[l] + *entering);
            }
            ind::putRounded(t, i, out[l], s[l] / period[l]);
        }
    }
    for (int l = 0; l < count; ++l) {
        ind::blank(t, n[l], out[l]);
        ind::mark(t, out[l]);
    }
}

}  // namespace

void sma(QuoteTable& t, int n, int out, int src) { smaLines(t, 1, &n, &out, src); }


void stdDev(QuoteTable& t, int n, int out, int mean, int src) {
    const int bars = barsOf(t);
    double d = 0;
    const ColumnValues source = t.columnValues(src);
    // missing[r]: rows 1..r of the source without a value.
    std::array<int, kTableRows> missing{};
    for (int r = 1; r <= bars; ++r) missing[static_cast<std::size_t>(r)] = missing[static_cast<std::size_t>(r - 1)] + !source.hasValue(r);
    std::array<double, kMaxBars> differences;
    constexpr double kShift = 4503599627370496.0;  // 2^52
    constexpr double kSmall = 2e10;                // |a - b| * 100000 < 2^52 for |a|, |b| below this
    float largest = 0;
    for (int r = 1; r <= bars; ++r)
        if (source.hasValue(r)) largest = std::max(largest, std::fabs(source.value[r]));
    // Results wait here when the table's write cannot change a later read (the output is
    // neither the mean nor the source), so no row waits for the square root before the next.
    const bool later = out != mean && out != src;
    std::array<double, kTableRows> results;
    const int firstRow = std::max(n, 1);
    for (int i = firstRow; i <= bars; ++i) {
        double s = 0;
        const auto m = at(t, i, mean);  // the same for every j
        const int first = i - n + 1;    // 1 <= first <= i <= bars
        // Differences of floats and their squares stay far inside the double range, so no
        // step here can fail and the sum needs no checks.
        if (m && n >= 1 && missing[static_cast<std::size_t>(i)] == missing[static_cast<std::size_t>(first - 1)] &&
            std::fabs(*m) < kSmall && largest < kSmall) {
            // The whole window has values and every difference times 100000 stays below 2^52:
            // the differences do not depend on each other and round without a branch.
            const double mv = *m;
            const float* x = source.value + first;
            // Four partial sums: the order of the additions only touches the last bits of s.
            // Lane q of the vectors is partial sum q, fed by the differences j + q.
            // Two-lane vectors, the width every x86-64 processor has, so that the sums stay in registers.
            using Floats2 = float __attribute__((vector_size(8)));
            using Doubles2 = double __attribute__((vector_size(16)));
            using Bits2 = std::uint64_t __attribute__((vector_size(16)));
            const Doubles2 shift = {kShift, kShift};
            const Bits2 signBit = {0x8000000000000000ull, 0x8000000000000000ull};
            auto squaredDifferences = [&](Floats2 v) {
                const Doubles2 scaled = (mv - __builtin_convertvector(v, Doubles2)) * 100000.0;
                const Bits2 sign = (Bits2)scaled & signBit;
                const Doubles2 magnitude = (Doubles2)((Bits2)scaled & ~signBit);
                const Doubles2 difference = (Doubles2)((Bits2)((magnitude + shift) - shift) | sign) * 1e-5;
                return difference * difference;
            };
            Doubles2 low = {0, 0}, high = {0, 0};  // partial sums 0, 1 and 2, 3
            int j = 0;
            for (; j + 4 <= n; j += 4) {
                Floats2 v[2];
                std::memcpy(v, x + j, sizeof v);
                low += squaredDifferences(v[0]);
                high += squaredDifferences(v[1]);
            }
            double parts[4];
            std::memcpy(parts, &low, sizeof low);
            std::memcpy(parts + 2, &high, sizeof high);
            for (; j < n; ++j) {
                const double scaled = (mv - static_cast<double>(x[j])) * 100000.0;
                const double difference = std::copysign((std::fabs(scaled) + kShift) - kShift, scaled) * 1e-5;
                parts[0] += difference * difference;
            }
            s = (parts[0] + parts[1]) + (parts[2] + parts[3]);
            {
                const double scaled = (mv - static_cast<double>(x[n - 1])) * 100000.0;
                differences[static_cast<std::size_t>(n - 1)] = std::copysign((std::fabs(scaled) + kShift) - kShift, scaled) * 1e-5;
            }
            d = differences[static_cast<std::size_t>(n - 1)];
        } else {
            for (int j = first; j <= i; ++j) {
                if (m && source.hasValue(j)) d = round5(static_cast<double>(*m) - static_cast<double>(source.value[j]));
                s += d * d;
            }
        }
        if (later) {
            results[static_cast<std::size_t>(i)] = s;  // the root is taken below
            continue;
        }
        std::optional<double> r;
        if (n != 0) {
            double q = s / n;
            if (q >= 0) r = std::sqrt(q);
        }
        ind::putDouble(t, i, out, r);
    }
    if (later && firstRow <= bars) {
        for (int i = firstRow; i <= bars; ++i) {
            double& r = results[static_cast<std::size_t>(i)];
            const double q = n != 0 ? r / n : std::numeric_limits<double>::quiet_NaN();
            r = q >= 0 ? std::sqrt(q) : std::numeric_limits<double>::quiet_NaN();
        }
        t.setDoubles(out, firstRow, std::span<const double>(results.data() + firstRow, static_cast<std::size_t>(bars - firstRow + 1)));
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
    const ColumnValues high = t.columnValues(col.high), low = t.columnValues(col.low), close = t.columnValues(col.close);
    if (bars >= 1 && out >= 0 && out != col.high && out != col.low && out != col.close && high.allHaveValues(1, bars) &&
        low.allHaveValues(1, bars) && close.allHaveValues(1, bars)) {
        // Every bar has its prices: the same steps without the checks, into the table at once.
        std::array<float, kTableRows> ranges;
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
            ranges[static_cast<std::size_t>(i)] = std::max({a, b, c});
        }
        t.setSingles(out, 1, std::span<const float>(ranges.data() + 1, static_cast<std::size_t>(bars)));
        return;
    }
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

namespace {

// Averages of one source in one pass when their lines differ from each other
// and from the source; one by one otherwise (a line that is also an input).
void averagesOfOneSource(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src,
                         void (*together)(QuoteTable&, int, const int*, const int*, int),
                         void (*single)(QuoteTable&, int, int, int)) {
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
    if (distinct) {
        together(t, count, n, out, src);
    } else {
        for (int l = 0; l < count; ++l) single(t, n[l], out[l], src);
    }
}

}  // namespace

void emas(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src) {
    averagesOfOneSource(t, periods, outs, src, emaLines, ema);
}

void smas(QuoteTable& t, std::span<const int> periods, std::span<const int> outs, int src) {
    averagesOfOneSource(t, periods, outs, src, smaLines, sma);
}

}  // namespace tavrix
