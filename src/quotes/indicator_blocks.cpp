#include "quotes/indicator_blocks.h"

#include <algorithm>

namespace tavrix {

using ind::assign;
using ind::at;
using ind::barsOf;

void ema(QuoteTable& t, int n, int out, int src) {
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
    double d = 0;
    for (int i = std::max(n, 1); i <= bars; ++i) {
        double s = 0;
        for (int j = i - n + 1; j <= i; ++j) {
            auto m = at(t, i, mean);
            auto x = at(t, j, src);
            if (m && x) assign(d, round5(static_cast<double>(*m) - static_cast<double>(*x)));
            assign(s, s + d * d);
        }
        std::optional<double> r;
        if (n != 0) {
            double q = s / n;
            if (q >= 0) r = std::sqrt(q);
        }
        ind::putDouble(t, i, out, r);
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

}  // namespace tavrix
