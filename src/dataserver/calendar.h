#pragma once
// Date helpers of the data service: trading days, the date forms the answers
// use and the forms CSV files may hold.
#include <optional>
#include <string>

#include "dataserver/service_options.h"

namespace tavrix::dataserver {

std::optional<Date> makeDate(int year, int month, int day);  // month 1-12; nullopt when invalid
int daysSinceEpoch(Date date);                               // 1970-01-01 = 0
Date dateFromDays(int days);
bool isWeekday(Date date);
Date localToday();  // the machine's local calendar date
// The newest weekday at or before the date.
Date tradingDayAtOrBefore(Date date);

// "2024-03-05" or "3/5/2024" (also "03/05/2024"); nullopt for anything else.
std::optional<Date> parseCsvDate(const std::string& text);

std::string formatDayMonYY(Date date);  // "05-Mar-24"
std::string formatMdyyyy(Date date);    // "3/5/2024"
std::string formatMmDdYyyy(Date date);  // "03/05/2024"
std::string formatYyMmDd(Date date);    // "240305"
std::string formatIso(Date date);       // "2024-03-05"

}  // namespace tavrix::dataserver
