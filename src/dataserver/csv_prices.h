#pragma once
// Price files of the data folder: one SYMBOL.csv per symbol with the columns
// Date, Open, High, Low, Close and Volume in any order and letter case (other
// columns are ignored, Volume may be missing), dates as 2024-03-05 or 3/5/2024.
#include <string>
#include <vector>

#include "dataserver/service_options.h"

namespace tavrix::dataserver {

struct CsvParseResult {
    bool ok = false;               // false: the file is unusable (error says why)
    std::string error;
    std::vector<DailyBar> bars;    // oldest first, one bar per date (the first line of a date wins)
    int skippedLines = 0;          // data lines that could not be read
    int firstSkippedLine = 0;      // 1-based line number of the first of them
};

CsvParseResult parseCsvPrices(const std::string& text);

struct PriceFile {
    std::string symbol;  // the file name without ".csv", upper case
    std::vector<DailyBar> bars;
};

// Reads every *.csv (any case) of the folder. Unusable files are skipped;
// each problem adds one line to warnings.
std::vector<PriceFile> loadPriceFolder(const std::string& folder, std::vector<std::string>& warnings);

}  // namespace tavrix::dataserver
