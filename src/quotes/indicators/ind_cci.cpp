// CCI: commodity channel index of the typical price (TEMP1) against its
// SMA(n) (TEMP2) and mean deviation, in double precision; from row n + 1.
#include <array>
#include <cmath>

#include "quotes/indicator_call.h"
#include "quotes/indicators/ind_steps.h"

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

// The CCI of rows from..bars, step by step, and the line's leading blank rows.
void cciRows(const IndicatorCall& c, int from) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    const int n = c.p1;
    const BarColumn typicalPrice(c, col.temp1);
    for (int i = from; i <= c.bars; ++i) {
        auto mean = at(t, i, col.temp2), typical = typicalPrice.at(i);
        putDouble(t, i, c.line[0], cciOf(typical, mean, mean ? deviationSum(typicalPrice, i, n, *mean) : 0.0, n));
    }
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}

}  // namespace

// The reference form.
void indCci(const IndicatorCall& c) {
    QuoteTable& t = c.table;
    const auto& col = t.columns();
    for (int i = 1; i <= c.bars; ++i) {
        auto h = at(t, i, col.high), l = at(t, i, col.low), x = at(t, i, col.close);
        put(t, i, col.temp1, h && l && x ? std::optional<double>((*h + *l + *x) / 3.0f) : std::nullopt);
    }
    sma(t, c.p1, col.temp2, col.temp1);
    cciRows(c, c.p1 + 1);
}

#if defined(__x86_64__)
// The fast form: the typical prices at once, the fast average, and the rows whose windows
// all have typical prices side by side (when the line is a column of its own).
void indCciFast(const IndicatorCall& c) {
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
        if (bars >= 1)
            t.setSingles(col.temp1, 1, std::span<const float>(typical.data() + 1, static_cast<std::size_t>(bars)));
    }
    fast::sma(t, n, col.temp2, col.temp1);
    const ColumnValues means = t.columnValues(col.temp2), typicals = t.columnValues(col.temp1);
    const int first = n + 1;
    if (!(first >= 2 && first <= bars && typicals.allHaveValues(2, bars) && col.temp1 >= 0 && col.temp2 >= 0 &&
          c.line[0] >= 0 && col.temp1 != c.line[0] && col.temp2 != c.line[0])) {
        cciRows(c, first);
        return;
    }
    std::array<double, kTableRows> meanOf, sums, cci, typicalOf;
    for (int r = first; r <= bars; ++r)
        meanOf[static_cast<std::size_t>(r)] = means.hasValue(r) ? static_cast<double>(means.value[r]) : 0.0;
    for (int r = first - n + 1; r <= bars; ++r) typicalOf[static_cast<std::size_t>(r)] = typicals.value[r];
    const int count = bars - first + 1;
    // The mean deviations' sums, each row's terms in its window's order.
    fast::windowTermSums(fast::WindowTerm::Distance, typicalOf.data() + (first - n + 1), meanOf.data() + first, count,
                         n, sums.data() + first);
    for (int r = first; r <= bars; ++r)
        cci[static_cast<std::size_t>(r)] = cciOf(typicals.at(r), means.at(r), sums[static_cast<std::size_t>(r)], n)
                                               .value_or(std::numeric_limits<double>::quiet_NaN());
    t.setDoubles(c.line[0], first, std::span<const double>(cci.data() + first, static_cast<std::size_t>(count)));
    blank(t, n, c.line[0]);
    mark(t, c.line[0]);
}
#endif

}  // namespace tavrix::ind
