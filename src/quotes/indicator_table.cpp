// The indicator table: one row per code, in the dispatch order. Adding an
// indicator is one row here and one file in indicators/.
#include "quotes/indicator_engine.h"
#include "quotes/indicators/indicators.h"

namespace tavrix {

namespace {

constexpr IndicatorDef kIndicators[] = {
    {"EMA", ind::indEma, Guard::Always, InSrc, {"EMA(p1)", "EMA(p2)", "EMA(p3)"}},
    {"SMA", ind::indSma, Guard::Always, InSrc, {"SMA(p1)", "SMA(p2)", "SMA(p3)"}},
    {"BBAND", ind::indBband, Guard::P1AndP2, InClose, {"upper band", "lower band", "middle band"}},
    {"PENV", ind::indPenv, Guard::P1AndP2, InClose, {"upper envelope", "lower envelope", "middle"}},
    {"PCHL", ind::indPchl, Guard::P1, InClose, {"highest close", "lowest close", "mid-point"}},
    {"MACD", ind::indMacd, Guard::All, InSrc, {"MACD", "signal", "histogram"}},
};

}  // namespace

std::span<const IndicatorDef> indicatorTable() { return kIndicators; }

}  // namespace tavrix
