#pragma once
// Users' own price files put into the upstream cache folder: checked as the
// data folder's files are (lines that cannot be used are refused and named),
// then written as DIR/SYMBOL.csv, the symbol given or read from the file's name.
#include <string>
#include <vector>

#include "quotes/price_file.h"

namespace tavrix::dataserver {

struct ImportResult {
    bool ok = false;
    std::string target;  // the cache file written
    int bars = 0;
    std::vector<std::string> refused;  // "line 7: the Close value \"abc\" is not a number", the first ones
    std::vector<std::string> notes;    // how the file was read ("the prices are adjusted ...")
    std::string error;                 // why nothing was written
};

// `symbol` empty: the one the file's name gives (symbolOfFileName).
ImportResult importPriceFile(const std::string& path, const std::string& cacheDir, const std::string& symbol = {},
                             const PriceReadOptions& read = {});

// The symbol a downloaded file's name stands for, upper case: "aapl_us_d.csv"
// and "aapl.us.txt" (Stooq's names) are AAPL, "AAPL.csv" is AAPL, "^GSPC.csv"
// is ^GSPC; empty when the name is no symbol.
std::string symbolOfFileName(const std::string& path);

// $XDG_CACHE_HOME/tavrix/prices, else ~/.cache/tavrix/prices.
std::string defaultCacheFolder();

}  // namespace tavrix::dataserver
