// CCI: commodity channel index of the typical price (TEMP1) against its
// SMA(n) (TEMP2) and mean deviation, in double precision; from row n + 1.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

namespace tavrix::ind {

namespace {

// Eight rows side by side: each lane runs one row's own additions in the row's
// own order, so every lane gives exactly what the row alone gives.
// Two-lane vectors, the width every x86-64 processor has, so that the sums stay in registers.
using Floats2 = float __attribute__((vector_size(8)));
using Doubles2 = double __attribute__((vector_size(16)));
using Bits2 = std::uint64_t __attribute__((vector_size(16)));

// The CCI of a row from its typical price, mean and mean deviation's sum.
std::optional<double> cciOf(std::optional<float> typical, std::optional<float> mean, double sum, int n) {
    const double md = sum / n;
    if (mean && typical && md != 0.0)
        return round5((static_cast<double>(*typical) - static_cast<double>(*mean)) / (md * 0.015));
    return std::nullopt;
}

// The sum of |typical - mean| over the n rows ending at row i, rows without a value left out.
double deviationSum(const BarColumn& typicalPrice, int i, int n, double m) {
    double sum = 0;
    for (int j = i - n + 1; j <= i; ++j) {  // rows 1..i
        const float v = typicalPrice.valueOrNaN(j);
        if (!std::isnan(v)) sum += std::fabs(static_cast<double>(v) - m);
    }
    return sum;
}

}  // namespace

void indCci(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1, bars = c.bars;
    {
        const ColumnValues h = t.columnValues(col.high), l = t.columnValues(col.low), x = t.columnValues(col.close);
        std::array<float, kTableRows> typical;
        for (int i = 1; i <= bars; ++i)
            typical[static_cast<std::size_t>(i)] = h.hasValue(i) && l.hasValue(i) && x.hasValue(i)
                                                       ? (h.value[i] + l.value[i] + x.value[i]) / 3.0f
                                                       : std::numeric_limits<float>::quiet_NaN();
        if (bars >= 1) t.setSingles(col.temp1, 1, std::span<const float>(typical.data() + 1, static_cast<std::size_t>(bars)));
    }
    sma(t, n, col.temp2, col.temp1);
    const BarColumn typicalPrice(c, col.temp1);
    const ColumnValues means = t.columnValues(col.temp2), typicals = t.columnValues(col.temp1);
    const int first = n + 1;
    int i = first;
    // Rows whose windows all have typical prices, eight at a time (when the line is a column of its own).
    if (first >= 2 && typicals.allHaveValues(2, bars) && col.temp1 >= 0 && col.temp2 >= 0 && c.line[0] >= 0 &&
        col.temp1 != c.line[0] && col.temp2 != c.line[0]) {
        std::array<double, kTableRows> cci;
        const Doubles2 zero = {0, 0};
        const Bits2 magnitude = {0x7fffffffffffffffULL, 0x7fffffffffffffffULL};
        for (; i + 7 <= bars; i += 8) {
            double meanOf[8];
            for (int lane = 0; lane < 8; ++lane)
                meanOf[lane] = means.hasValue(i + lane) ? static_cast<double>(means.value[i + lane]) : 0.0;
            Doubles2 m[4];
            std::memcpy(m, meanOf, sizeof m);
            Doubles2 sum[4] = {zero, zero, zero, zero};  // rows i, i + 1 | i + 2, i + 3 | ...
            for (int j = i - n + 1; j <= i; ++j) {
                Floats2 v[4];
                std::memcpy(v, typicals.value + j, sizeof v);
                for (int q = 0; q < 4; ++q)
                    sum[q] += (Doubles2)((Bits2)(__builtin_convertvector(v[q], Doubles2) - m[q]) & magnitude);
            }
            double sums[8];
            std::memcpy(sums, sum, sizeof sums);
            for (int lane = 0; lane < 8; ++lane)
                cci[static_cast<std::size_t>(i + lane)] =
                    cciOf(typicals.at(i + lane), means.at(i + lane), sums[lane], n).value_or(std::numeric_limits<double>::quiet_NaN());
        }
        if (i > first) t.setDoubles(c.line[0], first, std::span<const double>(cci.data() + first, static_cast<std::size_t>(i - first)));
    }
    for (; i <= bars; ++i) {
        auto mean = at(t, i, col.temp2), typical = typicalPrice.at(i);
        putDouble(t, i, c.line[0], cciOf(typical, mean, mean ? deviationSum(typicalPrice, i, n, *mean) : 0.0, n));
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
