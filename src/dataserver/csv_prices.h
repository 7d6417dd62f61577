#pragma once
// Price files of the data folder: one SYMBOL.csv per symbol with the columns
// Date, Open, High, Low, Close and Volume in any order and letter case (other
// columns are ignored, Volume may be missing), checked line by line the way
// the program's own price files are (quotes/price_file.h). Lines that cannot
// be used are skipped and named; a file without a usable header or bar, or
// one that is not a price file at all, is not served.
#include <istream>
#include <string>
#include <vector>

#include "dataserver/service_options.h"
#include "quotes/price_file.h"

namespace tavrix::dataserver {

struct CsvParseResult {
    bool ok = false;  // false: the file is unusable (error says why)
    std::string error;
    std::vector<DailyBar> bars;         // oldest first, one bar per date
    int skippedLines = 0;               // data lines that could not be used
    int firstSkippedLine = 0;           // 1-based line number of the first of them
    std::vector<std::string> problems;  // "line 7: the Close value \"abc\" is not a number", the first ones
    std::vector<std::string> notes;     // harmless lines kept ("line 9: the volume is 0; ...")
    bool adjusted = false;              // the bars are scaled to the file's adjusted close
};

CsvParseResult parseCsvPrices(const std::string& text, const PriceReadOptions& read = {});
CsvParseResult parseCsvPrices(std::istream& in, const PriceReadOptions& read = {});

struct PriceFile {
    std::string symbol;  // the file name without ".csv", upper case
    std::vector<DailyBar> bars;
    bool adjusted = false;  // scaled to the file's adjusted close
};

// Reads every *.csv (any case) of the folder. Unusable files are skipped;
// each problem adds one line to warnings.
std::vector<PriceFile> loadPriceFolder(const std::string& folder, std::vector<std::string>& warnings);

}  // namespace tavrix::dataserver
