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
    {"STOC", ind::indStoc, Guard::All, InSrc | InHigh | InLow, {"%K", "%D", "raw %K"}},
    {"ROC", ind::indRoc, Guard::P1, InSrc, {"ROC", "", ""}},
    {"RSI", ind::indRsi, Guard::P1, InSrc, {"RSI", "ratio, or smoothed RSI", ""}},
    {"BOP", ind::indBop, Guard::P1, InSrc | InOpen | InHigh | InLow, {"smoothed balance of power", "", ""}},
    {"ULT", ind::indUlt, Guard::All, InSrc | InHigh | InLow, {"ultimate oscillator", "", ""}},
    {"WPR", ind::indWpr, Guard::P1, InSrc | InHigh | InLow, {"Williams %R", "", ""}},
    {"TDI", ind::indTdi, Guard::P1, InClose, {"TDI", "n-bar sum of absolute momenta", "2n-bar sum of absolute momenta"}},
    {"ADX", ind::indAdx, Guard::P1OrP2, InHigh | InLow | InClose, {"ADX", "+DI", "-DI"}},
    {"CCI", ind::indCci, Guard::P1, InHigh | InLow | InClose, {"CCI", "", ""}},
    {"ARL", ind::indArl, Guard::P1, InHigh | InLow, {"Aroon up", "Aroon down", ""}},
    {"ARO", ind::indAro, Guard::P1, InHigh | InLow, {"Aroon oscillator", "Aroon up", "Aroon down"}},
    {"A/D", ind::indAd, Guard::P1, InSrc | InHigh | InLow | InVolume, {"accumulation/distribution", "its EMA(p1)", ""}},
    {"OBV", ind::indObv, Guard::P1, InSrc | InVolume, {"on-balance volume", "its EMA(p1)", ""}},
    {"PVT", ind::indPvt, Guard::P1, InSrc | InVolume, {"price-volume trend", "its EMA(p1)", ""}},
    {"CMF", ind::indCmf, Guard::P1, InSrc | InHigh | InLow | InVolume, {"Chaikin money flow", "", ""}},
    {"MFI", ind::indMfi, Guard::P1, InSrc | InHigh | InLow | InVolume, {"money flow index", "", ""}},
    {"NVI", ind::indNvi, Guard::P1, InSrc | InVolume, {"negative volume index", "its EMA(p1)", ""}},
    {"PVI", ind::indPvi, Guard::P1, InSrc | InVolume, {"positive volume index", "its EMA(p1)", ""}},
    {"UDVR", ind::indUdvr, Guard::P1, InSrc | InVolume, {"smoothed up/down volume ratio", "up/down volume ratio", ""}},
    {"EOM", ind::indEom, Guard::P1AndP2, InHigh | InLow | InVolume, {"ease of movement", "", ""}},
    {"EFI", ind::indEfi, Guard::P1, InSrc | InVolume, {"force index", "", ""}},
    {"ATR", ind::indAtr, Guard::P1, InHigh | InLow | InClose, {"average true range", "", ""}},
    {"BBW", ind::indBbw, Guard::P1AndP2, InClose, {"band width", "", ""}},
    {"CVI", ind::indCvi, Guard::P1AndP2, InHigh | InLow, {"Chaikin volatility", "", ""}},
};

}  // namespace

std::span<const IndicatorDef> indicatorTable() { return kIndicators; }

}  // namespace tavrix
