#pragma once
// The indicator table: one row per code holds every fact about that indicator,
// read by the engine (dispatch), the strategy catalogue (texts, defaults,
// validation, source choice) and the chart (overlay or pane, scale, reference
// levels, colours, histogram, legends).
//
// Each row names two forms of its routine: the reference form, the plain step-by-step
// routine a reader checks against the indicator's definition, and the fast form, which
// leaves the same cells faster (nullptr where the reference form is the only one). The
// engine runs the fast form when the kernel choice allows it (kernel_set.h).
//
// Adding an indicator is one row below (with its routines' declarations) and one
// routine file indicators/ind_<code>.cpp, which begins with the reference form.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "quotes/indicator_call.h"

namespace tavrix {

// A rule over the three numeric parameter values: the engine's guard (does the
// routine run at all) and the catalogue's required rule (does validation accept
// the parameters) are both of this kind.
enum class Guard {
    Always,   // holds for any values (EMA, SMA: the routine tests each period itself)
    Any,      // p1, p2 or p3 > 0
    P1,       // p1 > 0
    P1AndP2,  // p1 > 0 and p2 > 0
    P1OrP2,   // p1 > 0 or p2 > 0
    All,      // p1, p2 and p3 > 0
};

// Inputs a routine reads (for legends and documentation).
enum IndicatorInput : unsigned {
    InSrc = 1u << 0,
    InOpen = 1u << 1,
    InHigh = 1u << 2,
    InLow = 1u << 3,
    InClose = 1u << 4,
    InVolume = 1u << 5,
};

// Whether the slot's "Calculate Indicator On" choice is used ("list") or the
// indicator takes its own price inputs ("fixed"); None for the catalogue lines
// that are not indicators.
enum class SourceUse { None, List, Fixed };

// Where an indicator is drawn.
enum class Plot {
    Average,  // over the prices, or over the line of another slot it is computed on;
              // line n is the average of period pn, in the price pane's palette colours
    Band,     // over the prices: three lines of a price band, line 3 dashed
    Pane,     // a pane of its own, drawn by the row's PaneStyle
};

// How a pane's scale is chosen.
enum class ScaleMode {
    Fixed100To0,    // "100-0": 0..100
    Fixed100To100,  // "100-100": -100..100
    Fixed0To100,    // "0-100": -100..0
    Max,            // "Max": symmetric around 0
    MaxMin,         // "MaxMin": highest and lowest value
    Max0,           // "Max-0": highest value down to 0 at least
};

// A line drawn as boxes rather than as a line.
enum class Histogram {
    None,
    Line3Bars,     // line 3 as one box per bar from the middle line, in line 3's colour
    Line1Red,      // line 1 as two red boxes per bar; no other line
    Line1BySign,   // line 1 as two boxes per bar, green above 0, else red; no other line
    Line1ByClose,  // line 1 as two narrow boxes, green when the close rose, else red
};

// The colours of pane lines (grey lines are drawn 2 px wide and written in black).
enum class LineColour { Red, Blue, Black, Grey, Green };

struct PaneStyle {
    ScaleMode mode = ScaleMode::Max;
    std::optional<double> lower, upper;  // reference levels
    std::string_view middleLabel;
    // Line colours; for a histogram line the colour its legend value is written in.
    std::array<LineColour, 3> lines{};
    Histogram histogram = Histogram::None;
    double span = 0;  // when > 0, the scale covers at least -span..span
};

struct IndicatorDef {
    std::string_view code;  // "EMA", "A/D", ...

    // The strategy catalogue.
    std::string_view text;                     // item text, exactly as listed: "  " + name + " (" + code + ")"
    int position;                              // place in the catalogue; stored in settings and files, never moved
    std::array<std::string_view, 3> defaults;  // parameter texts given when the indicator is chosen
    SourceUse source;
    Guard required;  // validation: missing parameters are replaced by the defaults

    // The engine.
    IndicatorRoutine reference;             // the plain step-by-step form
    IndicatorRoutine fast;                  // the same cells faster, or nullptr
    Guard guard;                            // the routine runs only when this holds
    unsigned inputs;                        // IndicatorInput bits
    std::array<std::string_view, 3> lines;  // what lines 1..3 hold; "" = not produced

    // The chart.
    Plot plot;
    PaneStyle pane;  // for Plot::Pane

    constexpr bool overlay() const { return plot != Plot::Pane; }
};

// The routines, one file each in indicators/: the reference form of every code, and the
// fast forms of the codes that have one (built for x86-64 only; elsewhere every row has
// its reference form alone).
namespace ind {
void indEma(const IndicatorCall& c);
void indSma(const IndicatorCall& c);
void indBband(const IndicatorCall& c);
void indPenv(const IndicatorCall& c);
void indPchl(const IndicatorCall& c);
void indMacd(const IndicatorCall& c);
void indStoc(const IndicatorCall& c);
void indRoc(const IndicatorCall& c);
void indRsi(const IndicatorCall& c);
void indBop(const IndicatorCall& c);
void indUlt(const IndicatorCall& c);
void indWpr(const IndicatorCall& c);
void indTdi(const IndicatorCall& c);
void indAdx(const IndicatorCall& c);
void indCci(const IndicatorCall& c);
void indArl(const IndicatorCall& c);
void indAro(const IndicatorCall& c);
void indAd(const IndicatorCall& c);
void indObv(const IndicatorCall& c);
void indPvt(const IndicatorCall& c);
void indCmf(const IndicatorCall& c);
void indMfi(const IndicatorCall& c);
void indNvi(const IndicatorCall& c);
void indPvi(const IndicatorCall& c);
void indUdvr(const IndicatorCall& c);
void indEom(const IndicatorCall& c);
void indEfi(const IndicatorCall& c);
void indAtr(const IndicatorCall& c);
void indBbw(const IndicatorCall& c);
void indCvi(const IndicatorCall& c);

void indEmaFast(const IndicatorCall& c);
void indSmaFast(const IndicatorCall& c);
void indBbandFast(const IndicatorCall& c);
void indMacdFast(const IndicatorCall& c);
void indStocFast(const IndicatorCall& c);
void indRsiFast(const IndicatorCall& c);
void indCciFast(const IndicatorCall& c);
void indAtrFast(const IndicatorCall& c);
void indBbwFast(const IndicatorCall& c);
}  // namespace ind

#if defined(__x86_64__)
#define TAVRIX_FAST_FORM(routine) routine
#else
#define TAVRIX_FAST_FORM(routine) nullptr
#endif

namespace indicator_rows {

using enum Guard;
using enum SourceUse;
using enum Plot;
using enum ScaleMode;
using enum LineColour;
using H = Histogram;
inline constexpr auto none = std::nullopt;

// One row per code, in dispatch order. Each row reads:
//   code, catalogue text, catalogue position, default parameters, source use, required rule,
//   reference form, fast form, guard, inputs, lines 1..3,
//   plot, pane style {scale, lower and upper level, middle label, line colours, histogram, span}.
// clang-format off
inline constexpr IndicatorDef kRows[] = {
    {"EMA", "  EMA (EMA)", 2, {"20", "50", "100"}, List, Any,
     ind::indEma, TAVRIX_FAST_FORM(ind::indEmaFast), Always, InSrc, {"EMA(p1)", "EMA(p2)", "EMA(p3)"},
     Average, {}},
    {"SMA", "  SMA (SMA)", 3, {"13", "25", "50"}, List, Any,
     ind::indSma, TAVRIX_FAST_FORM(ind::indSmaFast), Always, InSrc, {"SMA(p1)", "SMA(p2)", "SMA(p3)"},
     Average, {}},
    {"BBAND", "  Bollinger Bands (BBAND)", 4, {"20", "2", "---"}, Fixed, P1AndP2,
     ind::indBband, TAVRIX_FAST_FORM(ind::indBbandFast), P1AndP2, InClose, {"upper band", "lower band", "middle band"},
     Band, {}},
    {"PENV", "  Price Envelope (PENV)", 5, {"25", "10", "---"}, Fixed, P1AndP2,
     ind::indPenv, nullptr, P1AndP2, InClose, {"upper envelope", "lower envelope", "middle"},
     Band, {}},
    {"PCHL", "  Price Channel (PCHL)", 6, {"20", "---", "---"}, Fixed, P1,
     ind::indPchl, nullptr, P1, InClose, {"highest close", "lowest close", "mid-point"},
     Band, {}},
    {"MACD", "  MACD & Histogram (MACD)", 10, {"12", "26", "9"}, List, All,
     ind::indMacd, TAVRIX_FAST_FORM(ind::indMacdFast), All, InSrc, {"MACD", "signal", "histogram"},
     Pane, {Max, none, none, "", {Red, Blue, Grey}, H::Line3Bars}},
    {"STOC", "  Stochastics (STOC)", 13, {"14", "3", "3"}, List, All,
     ind::indStoc, TAVRIX_FAST_FORM(ind::indStocFast), All, InSrc | InHigh | InLow, {"%K", "%D", "raw %K"},
     Pane, {Fixed100To0, 20, 80, "", {Red, Blue, Black}}},
    {"ROC", "  Rate-of-Change (ROC)", 11, {"12", "---", "---"}, List, P1,
     ind::indRoc, nullptr, P1, InSrc, {"ROC", "", ""},
     Pane, {Max, none, none, "", {Red, Black, Black}, H::Line1Red}},
    {"RSI", "  Relative Strength Index (RSI)", 12, {"14", "---", "---"}, List, P1,
     ind::indRsi, TAVRIX_FAST_FORM(ind::indRsiFast), P1, InSrc, {"RSI", "ratio, or smoothed RSI", ""},
     Pane, {Fixed100To0, 30, 70, "", {Red, Red, Black}}},
    {"BOP", "  Balance of Power (BOP)", 9, {"14", "---", "---"}, List, P1,
     ind::indBop, nullptr, P1, InSrc | InOpen | InHigh | InLow, {"smoothed balance of power", "", ""},
     Pane, {Max, none, none, "", {Black, Black, Black}, H::Line1ByClose}},
    {"ULT", "  Ultimate Oscillator (ULT)", 14, {"7", "14", "28"}, List, All,
     ind::indUlt, nullptr, All, InSrc | InHigh | InLow, {"ultimate oscillator", "", ""},
     Pane, {Fixed100To0, 30, 70, "", {Red, Black, Black}}},
    {"WPR", "  Williams' %R (WPR)", 15, {"14", "---", "---"}, List, P1,
     ind::indWpr, nullptr, P1, InSrc | InHigh | InLow, {"Williams %R", "", ""},
     Pane, {Fixed0To100, -20, -80, "", {Red, Black, Black}}},
    {"TDI", "  Trend Detection Index (TDI)", 37, {"20", "---", "---"}, Fixed, P1,
     ind::indTdi, nullptr, P1, InClose, {"TDI", "n-bar sum of absolute momenta", "2n-bar sum of absolute momenta"},
     Pane, {Max, none, none, "", {Grey, Black, Black}}},
    {"ADX", "  Avg Directional Move (ADX)", 33, {"14", "9", "---"}, Fixed, P1AndP2,
     ind::indAdx, nullptr, P1OrP2, InHigh | InLow | InClose, {"ADX", "+DI", "-DI"},
     Pane, {MaxMin, 20, 40, "", {Grey, Blue, Red}}},
    {"CCI", "  Commodity Channel Idx (CCI)", 34, {"20", "---", "---"}, Fixed, P1,
     ind::indCci, TAVRIX_FAST_FORM(ind::indCciFast), P1, InHigh | InLow | InClose, {"CCI", "", ""},
     Pane, {Max, -100, 100, "", {Grey, Black, Black}}},
    {"ARL", "  Aroon Indicator (ARL)", 35, {"25", "---", "---"}, Fixed, P1,
     ind::indArl, nullptr, P1, InHigh | InLow, {"Aroon up", "Aroon down", ""},
     Pane, {Fixed100To0, 30, 70, "", {Green, Red, Black}}},
    {"ARO", "  Aroon Oscillator (ARO)", 36, {"25", "---", "---"}, Fixed, P1,
     ind::indAro, nullptr, P1, InHigh | InLow, {"Aroon oscillator", "Aroon up", "Aroon down"},
     Pane, {Fixed100To100, -50, 50, "", {Grey, Black, Black}}},
    {"A/D", "  Volume Accumulation (A/D)", 25, {"20", "---", "---"}, List, P1,
     ind::indAd, nullptr, P1, InSrc | InHigh | InLow | InVolume, {"accumulation/distribution", "its EMA(p1)", ""},
     Pane, {MaxMin, none, none, "", {Red, Blue, Black}}},
    {"OBV", "  On Balance Volume (OBV)", 26, {"20", "---", "---"}, List, P1,
     ind::indObv, nullptr, P1, InSrc | InVolume, {"on-balance volume", "its EMA(p1)", ""},
     Pane, {MaxMin, none, none, "", {Red, Blue, Black}}},
    {"PVT", "  Price Volume Trend (PVT)", 24, {"30", "---", "---"}, List, P1,
     ind::indPvt, nullptr, P1, InSrc | InVolume, {"price-volume trend", "its EMA(p1)", ""},
     Pane, {MaxMin, none, none, "", {Red, Blue, Black}}},
    {"CMF", "  Chaikin Money Flow (CMF)", 18, {"21", "---", "---"}, List, P1,
     ind::indCmf, nullptr, P1, InSrc | InHigh | InLow | InVolume, {"Chaikin money flow", "", ""},
     Pane, {Max, -0.2, 0.2, "", {Black, Black, Black}, H::Line1BySign, 0.3}},
    {"MFI", "  Money Flow Index (MFI)", 21, {"14", "---", "---"}, List, P1,
     ind::indMfi, nullptr, P1, InSrc | InHigh | InLow | InVolume, {"money flow index", "", ""},
     Pane, {Fixed100To0, 20, 80, "50", {Blue, Blue, Blue}}},
    {"NVI", "  Negative Volume Index (NVI)", 23, {"25", "---", "---"}, List, P1,
     ind::indNvi, nullptr, P1, InSrc | InVolume, {"negative volume index", "its EMA(p1)", ""},
     Pane, {MaxMin, none, none, "", {Red, Blue, Black}}},
    {"PVI", "  Positive Volume Index (PVI)", 22, {"25", "---", "---"}, List, P1,
     ind::indPvi, nullptr, P1, InSrc | InVolume, {"positive volume index", "its EMA(p1)", ""},
     Pane, {MaxMin, none, none, "", {Red, Blue, Black}}},
    {"UDVR", "  Up/Down Volume Ratio (UDVR)", 27, {"10", "9", "---"}, List, P1,
     ind::indUdvr, nullptr, P1, InSrc | InVolume, {"smoothed up/down volume ratio", "up/down volume ratio", ""},
     Pane, {Max0, 1, none, "", {Blue, Blue, Blue}}},
    {"EOM", "  Ease of Movement (EOM)", 19, {"20", "9", "---"}, List, P1AndP2,
     ind::indEom, nullptr, P1AndP2, InHigh | InLow | InVolume, {"ease of movement", "", ""},
     Pane, {Max, none, none, "", {Blue, Blue, Blue}}},
    {"EFI", "  Elders Force Index (EFI)", 20, {"9", "---", "---"}, List, P1,
     ind::indEfi, nullptr, P1, InSrc | InVolume, {"force index", "", ""},
     Pane, {Max, 0, none, "", {Blue, Blue, Blue}}},
    {"ATR", "  Average True Range (ATR)", 30, {"14", "---", "---"}, Fixed, P1,
     ind::indAtr, TAVRIX_FAST_FORM(ind::indAtrFast), P1, InHigh | InLow | InClose, {"average true range", "", ""},
     Pane, {MaxMin, none, none, " ", {Grey, Black, Black}}},
    {"BBW", "  Bollinger Bands Width (BBW)", 31, {"20", "2", "---"}, Fixed, P1AndP2,
     ind::indBbw, TAVRIX_FAST_FORM(ind::indBbwFast), P1AndP2, InClose, {"band width", "", ""},
     Pane, {MaxMin, none, none, " ", {Grey, Black, Black}}},
    {"CVI", "  Chaikin Volatility Index (CVI)", 32, {"10", "10", "---"}, Fixed, P1AndP2,
     ind::indCvi, nullptr, P1AndP2, InHigh | InLow, {"Chaikin volatility", "", ""},
     Pane, {Max, none, none, "", {Grey, Black, Black}}},
};
// clang-format on

}  // namespace indicator_rows

// The whole table, one row per code, in dispatch order.
constexpr std::span<const IndicatorDef> indicatorTable() { return indicator_rows::kRows; }
// The row of a code; nullptr for "" and unknown codes (codes are exact).
const IndicatorDef* findIndicator(std::string_view code);
bool guardHolds(Guard guard, int p1, int p2, int p3);

// EMA, SMA, BBAND, PENV and PCHL are drawn over the prices; false for "" and unknown codes.
bool isOverlayCode(std::string_view code);
// The pane style of a pane code; nullptr for overlay, "" and unknown codes.
const PaneStyle* findPaneStyle(std::string_view code);

}  // namespace tavrix
