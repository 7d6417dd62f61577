#pragma once
// Users' own price files put into the upstream cache folder: checked as the
// data folder's files are (lines that cannot be used are refused and named),
// then written as DIR/SYMBOL.csv, the symbol being the file's name.
#include <string>
#include <vector>

namespace tavrix::dataserver {

struct ImportResult {
    bool ok = false;
    std::string target;                 // the cache file written
    int bars = 0;
    std::vector<std::string> refused;   // "line 7: the Close value \"abc\" is not a number", the first ones
    std::string error;                  // why nothing was written
};

ImportResult importPriceFile(const std::string& path, const std::string& cacheDir);

// $XDG_CACHE_HOME/tavrix/prices, else ~/.cache/tavrix/prices.
std::string defaultCacheFolder();

}  // namespace tavrix::dataserver
