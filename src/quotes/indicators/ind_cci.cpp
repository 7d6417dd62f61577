// CCI: commodity channel index of the typical price (TEMP1) against its
// SMA(n) (TEMP2) and mean deviation, in double precision; from row n + 1.
#include <array>
#include <cmath>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"
#include "quotes/kernel_set.h"

namespace tavrix::ind {

namespace {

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
    // Rows whose windows all have typical prices side by side (when the line is a column of its own).
    if (kernels::fast() && first >= 2 && first <= bars && typicals.allHaveValues(2, bars) && col.temp1 >= 0 && col.temp2 >= 0 &&
        c.line[0] >= 0 && col.temp1 != c.line[0] && col.temp2 != c.line[0]) {
        std::array<double, kTableRows> meanOf, sums, cci, typicalOf;
        for (int r = first; r <= bars; ++r)
            meanOf[static_cast<std::size_t>(r)] = means.hasValue(r) ? static_cast<double>(means.value[r]) : 0.0;
        for (int r = first - n + 1; r <= bars; ++r) typicalOf[static_cast<std::size_t>(r)] = typicals.value[r];
        const int count = bars - first + 1;
        // The mean deviations' sums, each row's terms in its window's order.
        windowTermSums(WindowTerm::Distance, typicalOf.data() + (first - n + 1), meanOf.data() + first, count, n,
                       sums.data() + first);
        int r = first;
        // Rows whose typical price and mean have values (every row, as a rule), two at a time:
        // cciOf's divisions and rounding, one row per lane.
        const __m128d divisor = _mm_set1_pd(n), share = _mm_set1_pd(0.015), zero = _mm_setzero_pd();
        const __m128d scale = _mm_set1_pd(100000.0), back = _mm_set1_pd(1e-5);
        const __m128d shift = _mm_set1_pd(4503599627370496.0), sign = _mm_set1_pd(-0.0);
        const __m128d none = _mm_set1_pd(std::numeric_limits<double>::quiet_NaN());
        for (; r + 1 <= bars; r += 2) {
            if (!means.hasValue(r) || !means.hasValue(r + 1) || !typicals.hasValue(r) || !typicals.hasValue(r + 1)) break;
            const __m128d md = _mm_div_pd(_mm_loadu_pd(sums.data() + r), divisor);
            const __m128d x = _mm_setr_pd(typicals.value[r], typicals.value[r + 1]);
            const __m128d q = _mm_div_pd(_mm_sub_pd(x, _mm_loadu_pd(meanOf.data() + r)), _mm_mul_pd(md, share));
            // round5: whole numbers from 2^52 on are left as they are.
            const __m128d p = _mm_mul_pd(q, scale), magnitude = _mm_andnot_pd(sign, p);
            const __m128d whole = _mm_or_pd(_mm_sub_pd(_mm_add_pd(magnitude, shift), shift), _mm_and_pd(sign, p));
            const __m128d small = _mm_cmplt_pd(magnitude, shift);
            const __m128d rounded = _mm_mul_pd(_mm_or_pd(_mm_and_pd(small, whole), _mm_andnot_pd(small, p)), back);
            const __m128d ok = _mm_cmpneq_pd(md, zero);
            _mm_storeu_pd(cci.data() + r, _mm_or_pd(_mm_and_pd(ok, rounded), _mm_andnot_pd(ok, none)));
        }
        for (; r <= bars; ++r)
            cci[static_cast<std::size_t>(r)] = cciOf(typicals.at(r), means.at(r), sums[static_cast<std::size_t>(r)], n)
                                                   .value_or(std::numeric_limits<double>::quiet_NaN());
        t.setDoubles(c.line[0], first, std::span<const double>(cci.data() + first, static_cast<std::size_t>(count)));
        i = bars + 1;
    }
    for (; i <= bars; ++i) {
        auto mean = at(t, i, col.temp2), typical = typicalPrice.at(i);
        putDouble(t, i, c.line[0], cciOf(typical, mean, mean ? deviationSum(typicalPrice, i, n, *mean) : 0.0, n));
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace tavrix::ind
