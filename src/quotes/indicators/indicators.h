#pragma once
// Indicator routines: one per code, one file each (ind_<code>.cpp), all with
// the one signature of IndicatorRoutine. The table in indicator_table.cpp
// binds each code to its routine.
#include "quotes/indicator_engine.h"

namespace tavrix::ind {

void indEma(const IndicatorCall& c);    // EMA
void indSma(const IndicatorCall& c);    // SMA
void indBband(const IndicatorCall& c);  // BBAND
void indPenv(const IndicatorCall& c);   // PENV
void indPchl(const IndicatorCall& c);   // PCHL
void indMacd(const IndicatorCall& c);   // MACD
void indStoc(const IndicatorCall& c);  // STOC
void indRoc(const IndicatorCall& c);   // ROC
void indRsi(const IndicatorCall& c);   // RSI
void indBop(const IndicatorCall& c);   // BOP
void indUlt(const IndicatorCall& c);   // ULT
void indWpr(const IndicatorCall& c);   // WPR
void indTdi(const IndicatorCall& c);   // TDI
void indAdx(const IndicatorCall& c);   // ADX
void indCci(const IndicatorCall& c);   // CCI
void indArl(const IndicatorCall& c);   // ARL
void indAro(const IndicatorCall& c);   // ARO
void indAd(const IndicatorCall& c);    // A/D
void indObv(const IndicatorCall& c);   // OBV
void indPvt(const IndicatorCall& c);   // PVT
void indCmf(const IndicatorCall& c);   // CMF
void indMfi(const IndicatorCall& c);   // MFI
void indNvi(const IndicatorCall& c);   // NVI
void indPvi(const IndicatorCall& c);   // PVI
void indUdvr(const IndicatorCall& c);  // UDVR
void indEom(const IndicatorCall& c);   // EOM
void indEfi(const IndicatorCall& c);   // EFI
void indAtr(const IndicatorCall& c);   // ATR
void indBbw(const IndicatorCall& c);   // BBW
void indCvi(const IndicatorCall& c);   // CVI

}  // namespace tavrix::ind
