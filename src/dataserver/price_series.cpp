/*
 * Generates deterministic daily price series from a symbol key, and derives intraday, weekly and
 * monthly bars from daily ones. shapeFor turns the key's hash into a base price, a volatility and
 * a base volume. generateDailySeries then walks a log price that is pulled back toward that base,
 * drawing from a Stream seeded only by the key, so the same key always yields the same bars.
 * fiveMinuteBars reseeds per key and day and builds a bridge from the day's open to its close.
 * rollUp and intradaySeries merge and trim those bars, periodBars groups daily bars into weeks or
 * months, and decimalsNeeded picks the precision the formatters write.
 */
#include "dataserver/price_series.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dataserver/calendar.h"
#include "dataserver/symbols.h"

namespace tavrix::dataserver {
namespace {

// SplitMix64: small, fast, and the same sequence on every machine.
class Stream {
public:
    explicit Stream(unsigned long long seed) : state_(seed) {}
    unsigned long long next() {
        unsigned long long z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits of the output and scales them by 2^-53, so each value is a multiple of
    // 2^-53 below 1.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double normal() {                                                           // Box-Muller
        // 1 - uniform() lies in (0, 1], so the logarithm never sees zero; each call uses two
        // uniforms and returns one normal, with no sine partner kept.
        double u1 = 1.0 - uniform();
        double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }

private:
    unsigned long long state_;
};

struct WalkShape {
    double basePrice;
    double sigma;
    double baseVolume;
};

// Three fractions in [0, 0.999] come from separate bit ranges of the hash: h % 1000 = 250 gives u1
// = 0.25 and a stock base price of 8 + 150*0.25 = 45.5. The three named keys get a fixed sigma and
// volume, and a base of 80% to 120% of a set level. Other keys starting with '^' and plain symbols
// take all three values from the hash.
WalkShape shapeFor(const std::string& key) {
    unsigned long long h = symbolHash(key);
    double u1 = static_cast<double>(h % 1000) / 1000.0;
    double u2 = static_cast<double>((h >> 20) % 1000) / 1000.0;
    double u3 = static_cast<double>((h >> 40) % 1000) / 1000.0;
    if (key == "COMP") return {2000.0 * (0.8 + 0.4 * u1), 0.013, 1.5e9};
    if (key == "SPX") return {1200.0 * (0.8 + 0.4 * u1), 0.010, 1.2e9};
    if (key == "DJI") return {10000.0 * (0.8 + 0.4 * u1), 0.009, 2.5e8};
    if (!key.empty() && key[0] == '^') return {100.0 + 900.0 * u1, 0.012, 1.0e8 * (0.5 + u3)};
    return {8.0 + 150.0 * u1, 0.015 + 0.015 * u2, 1.0e6 + 3.0e7 * u3};
}

// Rounds to the cent with a floor of 0.01, so no generated price is zero or negative.
double cents(double value) { return std::max(0.01, roundTo(value, 2)); }

}  // namespace

// Rounds half away from zero at the given decimals: roundTo(1.23456, 2) scales to 123.456, rounds
// to 123 and divides back to 1.23. The result is still a binary double.
double roundTo(double value, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

Date generatorAnchor() { return *makeDate(2000, 1, 3); }

std::vector<DailyBar> generateDailySeries(const std::string& key, Date through) {
    std::vector<DailyBar> bars;
    int first = daysSinceEpoch(generatorAnchor());
    int last = daysSinceEpoch(through);
    // A through date before the anchor gives an empty series.
    if (last < first) return bars;
    // Room for every weekday of the range (at most five a week, five in a part
    // week): a push past the reserve would double the memory the series holds.
    bars.reserve(static_cast<std::size_t>((last - first + 1) / 7 * 5 + 5));

    WalkShape shape = shapeFor(key);
    // The seed depends only on the key, and every weekday from the anchor consumes the same draws,
    // so a day's bar never depends on through.
    Stream rng(symbolHash(key) ^ 0x5DEECE66DULL);
    const double logBase = std::log(shape.basePrice);
    // The starting level is scattered around the base price by a normal draw with 0.3 log standard
    // deviation.
    double x = logBase + 0.3 * rng.normal();
    double prevClose = std::exp(x);
    for (int d = first; d <= last; ++d) {
        Date date = dateFromDays(d);
        if (!isWeekday(date)) continue;
        // All five draws are taken before any is used, so the stream advances by the same amount
        // every day.
        double z1 = rng.normal(), z2 = rng.normal(), z3 = rng.normal(), z4 = rng.normal(), z5 = rng.normal();
        // A drift of 0.0002 a day plus noise, minus 0.4% of the distance from the log base. At x -
        // logBase = 0.5 the pull is -0.002 a day, so the walk reverts slowly.
        x += 0.0002 + shape.sigma * z2 - 0.004 * (x - logBase);
        // The open gaps from the previous close by a smaller shock of 0.3 sigma.
        double open = cents(prevClose * std::exp(0.3 * shape.sigma * z1));
        double close = cents(std::exp(x));
        // The high and low extend past the open/close body by half a sigma times |z|. The max and
        // min in push_back keep high at or above open and close, and low at or below them, after
        // rounding.
        double high = cents(std::max(open, close) * std::exp(0.5 * shape.sigma * std::fabs(z3)));
        double low = cents(std::min(open, close) * std::exp(-0.5 * shape.sigma * std::fabs(z4)));
        // Volume is lognormal around baseVolume, rounded to lots of 100, and never below 100.
        double volume = std::round(shape.baseVolume * std::exp(0.35 * z5) / 100.0) * 100.0;
        bars.push_back(
            {date, open, std::max({high, open, close}), std::min({low, open, close}), close, std::max(100.0, volume)});
        prevClose = close;
    }
    return bars;
}

std::vector<IntradayBar> fiveMinuteBars(const std::string& key, const DailyBar& day, int decimals) {
    constexpr int n = kFiveMinuteBarsPerDay;
    // Seeded by key and day, so a day's intraday bars repeat on every request and are independent
    // of the daily stream.
    Stream rng(symbolHash(key) * 31 + static_cast<unsigned long long>(daysSinceEpoch(day.date)));

    // A Brownian bridge from the open to the close, kept inside the day's range.
    double walk[n + 1];
    walk[0] = 0;
    for (int k = 1; k <= n; ++k) walk[k] = walk[k - 1] + rng.normal();
    // The bridge's standard deviation at mid-day is sqrt(n)/2 steps, so this scale makes it a
    // quarter of the day's range.
    double scale = (day.high - day.low) / (2.0 * std::sqrt(static_cast<double>(n)));
    double path[n + 1];
    for (int k = 0; k <= n; ++k) {
        double t = static_cast<double>(k) / n;
        // Subtracting t*walk[n] ties the noise to zero at both ends, while the linear term runs
        // from open to close.
        double bridge = walk[k] - t * walk[n];
        path[k] = std::clamp(day.open + (day.close - day.open) * t + scale * bridge, day.low, day.high);
    }
    // Pinned after the clamp, so the first open and last close equal the day's even when they lie
    // outside low..high.
    path[0] = day.open;
    path[n] = day.close;

    std::vector<IntradayBar> bars(n);
    double weightSum = 0;
    double weights[n];
    for (int k = 0; k < n; ++k) {
        double o = roundTo(path[k], decimals);
        double c = roundTo(path[k + 1], decimals);
        // Each wick extends past its body by a random fraction of scale, capped at the day's high
        // and low.
        double h = roundTo(std::min(day.high, std::max(o, c) + std::fabs(rng.normal()) * scale * 0.3), decimals);
        double l = roundTo(std::max(day.low, std::min(o, c) - std::fabs(rng.normal()) * scale * 0.3), decimals);
        bars[k] = {day.date, kSessionOpenMinute + 5 * k, o, std::max({h, o, c}), std::min({l, o, c}), c, 0};
        // centre runs from -1 at the first bar to +1 at the last. The weight 1 + 1.5*centre² is
        // therefore 2.5 at the session's ends and 1 at mid-day, times a random 0.7 to 1.3 factor,
        // giving a U-shaped volume.
        double centre = (k - (n - 1) / 2.0) / ((n - 1) / 2.0);
        weights[k] = (1.0 + 1.5 * centre * centre) * (0.7 + 0.6 * rng.uniform());
        weightSum += weights[k];
    }
    // The day's extremes are reached once each.
    auto highest = std::max_element(bars.begin(), bars.end(), [](auto& a, auto& b) { return a.high < b.high; });
    // Setting the highest high and the lowest low to the day's values makes the bars span exactly
    // the day's range.
    highest->high = day.high;
    auto lowest = std::min_element(bars.begin(), bars.end(), [](auto& a, auto& b) { return a.low < b.low; });
    lowest->low = day.low;
    // Each share of the day's volume is rounded to 100s, so the bars' sum can differ slightly from
    // day.volume.
    for (int k = 0; k < n; ++k) bars[k].volume = std::round(day.volume * weights[k] / weightSum / 100.0) * 100.0;
    return bars;
}

// Input must be in time order. Consecutive bars merge while they share a date and a bucket start.
// With minutes 30, the bar at 605 maps to 570 + 35/30*30 = 600 and joins the bucket begun at 600;
// the bucket's open is its first bar's and its close its last bar's.
std::vector<IntradayBar> rollUp(const std::vector<IntradayBar>& fiveMinute, int minutes) {
    std::vector<IntradayBar> out;
    for (const auto& bar : fiveMinute) {
        int start = kSessionOpenMinute + (bar.minute - kSessionOpenMinute) / minutes * minutes;
        if (!out.empty() && out.back().date == bar.date && out.back().minute == start) {
            IntradayBar& agg = out.back();
            agg.high = std::max(agg.high, bar.high);
            agg.low = std::min(agg.low, bar.low);
            agg.close = bar.close;
            agg.volume += bar.volume;
        } else {
            IntradayBar agg = bar;
            agg.minute = start;
            out.push_back(agg);
        }
    }
    return out;
}

// Walks the days newest first and each day's bars newest first, stopping at count, then reverses
// the result. Only as many days are expanded as count needs.
std::vector<IntradayBar> intradaySeries(const std::string& key, const std::vector<DailyBar>& daily, int minutes,
                                        int count, int decimals) {
    std::vector<IntradayBar> newestFirst;
    if (count <= 0) return newestFirst;
    for (auto day = daily.rbegin(); day != daily.rend() && static_cast<int>(newestFirst.size()) < count; ++day) {
        std::vector<IntradayBar> bars;
        if (minutes == 0) {
            bars.push_back({day->date, kSessionCloseMinute, day->open, day->high, day->low, day->close, day->volume});
        } else {
            bars = rollUp(fiveMinuteBars(key, *day, decimals), minutes);
        }
        for (auto bar = bars.rbegin(); bar != bars.rend() && static_cast<int>(newestFirst.size()) < count; ++bar) {
            newestFirst.push_back(*bar);
        }
    }
    return {newestFirst.rbegin(), newestFirst.rend()};
}

std::vector<DailyBar> periodBars(const std::vector<DailyBar>& daily, char period) {
    if (period == 'd') return daily;
    auto periodOf = [period](Date d) {
        // year*12 + month gives each month its own number.
        if (period == 'm') return static_cast<int>(d.year()) * 12 + static_cast<int>(static_cast<unsigned>(d.month()));
        // Weeks start on Monday; 1970-01-05 was a Monday.
        int days = daysSinceEpoch(d) - 4;
        // days counts from that Monday. For negative days, subtracting 6 makes the division round
        // down instead of toward zero: days -1 gives week -1.
        return days >= 0 ? days / 7 : (days - 6) / 7;
    };
    std::vector<DailyBar> out;
    // current is read only when out is non-empty, and by then it has been set.
    int current = 0;
    for (const auto& bar : daily) {
        int p = periodOf(bar.date);
        if (!out.empty() && p == current) {
            DailyBar& agg = out.back();
            agg.high = std::max(agg.high, bar.high);
            agg.low = std::min(agg.low, bar.low);
            agg.close = bar.close;
            agg.volume += bar.volume;
        } else {
            out.push_back(bar);
            current = p;
        }
    }
    return out;
}

int decimalsNeeded(const std::vector<DailyBar>& bars) {
    int decimals = 2;
    for (const auto& bar : bars) {
        for (double v : {bar.open, bar.high, bar.low, bar.close}) {
            // Raises decimals until each price rounds to itself within a relative 1e-9, capped at
            // 6. The count never falls across bars, so one price needing 4 decimals makes the
            // whole series write 4.
            while (decimals < 6 && std::fabs(roundTo(v, decimals) - v) > 1e-9 * std::max(1.0, std::fabs(v))) {
                ++decimals;
            }
        }
    }
    return decimals;
}

}  // namespace tavrix::dataserver
