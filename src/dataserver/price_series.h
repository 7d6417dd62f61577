#pragma once
// Price series: the deterministic generator (a mean-reverting random walk
// seeded by the symbol), the intraday bars shaped from a day's bar, and the
// weekly and monthly roll-ups.
#include <string>
#include <vector>

#include "dataserver/service_options.h"

namespace tavrix::dataserver {

// The first day of every generated series (a Monday).
Date generatorAnchor();

// Weekday bars from the anchor through `through`, oldest first. The bars of a
// day depend only on the key and the day, never on `through`.
std::vector<DailyBar> generateDailySeries(const std::string& key, Date through);

struct IntradayBar {
    Date date;
    int minute = 0;  // start of the bar, minutes after midnight (570 = 09:30)
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

inline constexpr int kSessionOpenMinute = 9 * 60 + 30;
inline constexpr int kSessionCloseMinute = 16 * 60;
inline constexpr int kFiveMinuteBarsPerDay = (kSessionCloseMinute - kSessionOpenMinute) / 5;  // 78

// The 78 five-minute bars of one day: first open = the day's open, last close =
// the day's close, the highest high and lowest low = the day's high and low.
std::vector<IntradayBar> fiveMinuteBars(const std::string& key, const DailyBar& day, int decimals);

// Rolls five-minute bars of one or more days up to bars of `minutes` (a multiple of 5).
std::vector<IntradayBar> rollUp(const std::vector<IntradayBar>& fiveMinute, int minutes);

// The newest `count` bars of `minutes` length, oldest first, over the newest days
// of `daily` (oldest first). minutes 0 gives one bar per day, stamped 16:00.
std::vector<IntradayBar> intradaySeries(const std::string& key, const std::vector<DailyBar>& daily, int minutes,
                                        int count, int decimals);

// Weekly ('w') or monthly ('m') bars, dated by the first trading day of the
// period; 'd' returns the bars unchanged.
std::vector<DailyBar> periodBars(const std::vector<DailyBar>& daily, char period);

// The fewest decimals (2 to 6) that write every price of the bars exactly.
int decimalsNeeded(const std::vector<DailyBar>& bars);

double roundTo(double value, int decimals);

}  // namespace tavrix::dataserver
