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

}  // namespace tavrix::ind
