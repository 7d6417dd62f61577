#pragma once
// Price files in and out: a CSV of Date, Open, High, Low, Close, Volume into the
// QuoteTable, and the whole table out as CSV.
#include <string>
#include <string_view>

#include "quotes/price_file.h"
#include "quotes/quote_table.h"

namespace tavrix {

// Fills the table from a checked price file: its header, its bars oldest
// first (the newest 530), VOLUME divided by 100 as the loaders do.
void loadPriceBars(QuoteTable& table, const PriceFile& file);

// Reads and checks a price file (readPriceText) and fills the table. False
// with `error` set, one problem per line ("line 7: the Close value \"abc\" is
// not a number"), when the file cannot be used; the table then holds no bars.
bool loadPriceCsv(QuoteTable& table, std::string_view text, std::string& error);

// The table as CSV: the column names as loaded, "@" appended to every line marked
// for drawing; then rows 1..barCount; numbers in shortest round-trip form, cells
// without value empty, text as it is. Lines end with "\n".
std::string tableToCsv(const QuoteTable& table);

}  // namespace tavrix
