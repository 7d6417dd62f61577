#pragma once
// The signal chart's display lists in position order: the settings keep the
// positions, the strategy dialog's lists and the chart show the texts.
#include <array>
#include <string_view>

namespace tavrix {

// Frequency: 0 = 5 minutes .. 4 = 60 minutes, 5 = daily.
inline constexpr std::array<std::string_view, 6> kFrequencyTexts = {"5Min",  "10Min", "15Min",
                                                                    "30Min", "60Min", "Daily"};
inline constexpr int kDailyFrequency = 5;
// Bars shown.
inline constexpr std::array<std::string_view, 6> kBarsTexts = {"60", "90", "120", "180", "240", "380"};
// Plot width.
inline constexpr std::array<std::string_view, 4> kChartSizeTexts = {"520", "620", "720", "820"};
inline constexpr std::array<std::string_view, 3> kChartTypeTexts = {"OHLC", "Candle", "Line"};

}  // namespace tavrix
