#pragma once
// The texts of the quote sources, in exactly the forms the program's loaders
// read. Pure functions: bars in, text out.
#include <string>
#include <vector>

#include "dataserver/price_series.h"
#include "dataserver/service_options.h"

namespace tavrix::dataserver {

inline constexpr const char* kDailyHeader = "Date,Open,High,Low,Close,Volume";
inline constexpr const char* kPlainIntradayColumns = "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME";
inline constexpr const char* kExchangeIntradayHeader =
    "\"DATE\",\"TIME\",\"OPEN\",\"HIGH\",\"LOW\",\"CLOSE\",\"VOLUME\"";
inline constexpr const char* kCloseTime = "4:00pm";

std::string formatPrice(double value, int decimals);
std::string formatVolume(double shares);
std::string formatChange(double change, int decimals);  // "+0.10", "-0.10", "0.00"
std::string formatPercent(double percent);              // "+0.37%", "-1.25%", "0.00%"

// Bars dated from..to inclusive (input oldest first, output oldest first).
std::vector<DailyBar> barsInRange(const std::vector<DailyBar>& bars, Date from, Date to);

// One page of a daily history: the header, then up to `count` lines newest
// first, starting `offset` lines below the newest; LF line ends.
std::string dailyHistoryPage(const std::vector<DailyBar>& bars, int offset, int count, int decimals);

// A whole historical table (daily, weekly or monthly bars): header, newest first.
std::string historyTable(const std::vector<DailyBar>& bars, int decimals);

// The same-day quote of the newest bar: symbol, last, date, time, change, open,
// high, low, volume; CR LF ended. previous may be null (change 0).
std::string sameDayQuote(const std::string& symbol, const DailyBar& bar, const DailyBar* previous, int decimals);

// One real-time quote line: symbol, time, last, change, percent, open, high,
// low, volume; CR LF ended.
std::string quoteLine(const std::string& symbol, const DailyBar& bar, const DailyBar* previous, int decimals);

// Plain intraday: no header, blank-separated fields in kPlainIntradayColumns order,
// oldest first, LF line ends; dates mm/dd/yyyy, times hh:mm.
std::string plainIntraday(const std::vector<IntradayBar>& bars, int decimals);

// Exchange intraday: the double-quoted header, then yymmdd,hhmm,open,high,low,
// close,volume lines oldest first, LF line ends.
std::string exchangeIntraday(const std::vector<IntradayBar>& bars, int decimals);

// The exchange look-up page: a link whose query holds "=EXCHANGE:SYMBOL".
std::string lookupPage(const std::string& symbol, const std::string& exchange);

}  // namespace tavrix::dataserver
