#include "chart/pane_styles.h"

namespace tavrix::chart {

namespace {

using M = ScaleMode;
using H = Histogram;
constexpr Rgb r = kPaneRed, b = kPaneBlue, k = kPaneBlack, g = kPaneGrey, gr = kPaneGreen;
constexpr std::optional<double> none = std::nullopt;

const PaneStyle kStyles[] = {
    {"MACD", M::Max, none, none, "", {r, b, g}, H::MacdLine3},
    {"STOC", M::Fixed100To0, 20, 80, "", {r, b, k}},
    {"ROC", M::Max, none, none, "", {r, k, k}, H::RocLine1},
    {"RSI", M::Fixed100To0, 30, 70, "", {r, r, k}},
    {"BOP", M::Max, none, none, "", {k, k, k}, H::BopLine1},
    {"ULT", M::Fixed100To0, 30, 70, "", {r, k, k}},
    {"WPR", M::Fixed0To100, -20, -80, "", {r, k, k}},
    {"A/D", M::MaxMin, none, none, "", {r, b, k}},
    {"OBV", M::MaxMin, none, none, "", {r, b, k}},
    {"PVT", M::MaxMin, none, none, "", {r, b, k}},
    {"CMF", M::Max, -0.2, 0.2, "", {k, k, k}, H::CmfLine1},
    {"MFI", M::Fixed100To0, 20, 80, "50", {b, b, b}},
    {"NVI", M::MaxMin, none, none, "", {r, b, k}},
    {"PVI", M::MaxMin, none, none, "", {r, b, k}},
    {"UDVR", M::Max0, 1, none, "", {b, b, b}},
    {"EOM", M::Max, none, none, "", {b, b, b}},
    {"EFI", M::Max, 0, none, "", {b, b, b}},
    {"ATR", M::MaxMin, none, none, " ", {g, k, k}},
    {"BBW", M::MaxMin, none, none, " ", {g, k, k}},
    {"CVI", M::Max, none, none, "", {g, k, k}},
    {"TDI", M::Max, none, none, "", {g, k, k}},
    {"ADX", M::MaxMin, 20, 40, "", {g, b, r}},
    {"CCI", M::Max, -100, 100, "", {g, k, k}},
    {"ARL", M::Fixed100To0, 30, 70, "", {gr, r, k}},
    {"ARO", M::Fixed100To100, -50, 50, "", {g, k, k}},
};

}  // namespace

std::span<const PaneStyle> paneStyles() { return kStyles; }

const PaneStyle* findPaneStyle(std::string_view code) {
    for (const auto& s : kStyles)
        if (s.code == code) return &s;
    return nullptr;
}

std::string_view scaleModeName(ScaleMode mode) {
    switch (mode) {
        case M::Fixed100To0: return "100-0";
        case M::Fixed100To100: return "100-100";
        case M::Fixed0To100: return "0-100";
        case M::Max: return "Max";
        case M::MaxMin: return "MaxMin";
        case M::Max0: return "Max-0";
    }
    return "";
}

}  // namespace tavrix::chart
