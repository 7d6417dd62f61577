#pragma once
// Price files in and out: a CSV of Date, Open, High, Low, Close, Volume into the
// QuoteTable, and the whole table out as CSV.
#include <string>
#include <string_view>

#include "quotes/quote_table.h"

namespace tavrix {

// Reads a price file (columns in any order and case, newest or oldest first);
// keeps the newest 530 bars oldest first and divides VOLUME by 100 as the loaders
// do. False with `error` set when there is no usable header or no bar.
bool loadPriceCsv(QuoteTable& table, std::string_view text, std::string& error);

// The table as CSV: the column names as loaded, "@" appended to every line marked
// for drawing; then rows 1..barCount; numbers in shortest round-trip form, cells
// without value empty, text as it is. Lines end with "\n".
std::string tableToCsv(const QuoteTable& table);

}  // namespace tavrix
