/*
 * Imports a user's CSV price file into the price cache. The symbol comes from the given name or
 * from the file name; the file is read with a size bound and parsed by parseCsvPrices. It is then
 * rewritten in the cache's own format under the symbol's series key and marked as adjusted or not.
 * Each failing step returns an ImportResult with error set and ok false, and parse problems and
 * notes are passed on even when parsing fails.
 */
#include "dataserver/price_import.h"

#include <cstdlib>
#include <filesystem>

#include "dataserver/csv_prices.h"
#include "dataserver/symbols.h"
#include "dataserver/upstream_cache.h"
#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {

// Example: "data/abc_us_d.csv" gives stem "ABC_US_D", then "ABC_US", then "ABC"; "xyz.us.txt"
// gives "XYZ". A trailing _D with no _US before it is kept, and a name that is not a valid symbol
// yields an empty string.
std::string symbolOfFileName(const std::string& path) {
    std::string stem = text::upper(std::filesystem::path(path).stem().string());
    // Stooq names its downloads SYMBOL_US_D (_W, _M) and SYMBOL.US.
    for (const char* period : {"_D", "_W", "_M"})
        if (stem.size() > 2 && stem.ends_with(period) && (stem.ends_with(std::string("_US") + period)))
            stem.resize(stem.size() - 2);
    for (const char* market : {"_US", ".US"})
        if (stem.size() > 3 && stem.ends_with(market)) stem.resize(stem.size() - 3);
    return isValidSymbol(stem) ? stem : std::string();
}

ImportResult importPriceFile(const std::string& path, const std::string& cacheDir, const std::string& given,
                             const PriceReadOptions& read) {
    namespace fs = std::filesystem;
    ImportResult result;
    // A folder is said to be one, whatever it is named ("AAPL/" names no symbol).
    if (std::error_code ec; fs::is_directory(path, ec)) {
        result.error = "it is a folder, not a price file";
        return result;
    }
    // A given symbol wins over the file name and is only upper-cased, so it must already be a
    // valid symbol.
    const std::string symbol = given.empty() ? symbolOfFileName(path) : text::upper(given);
    if (!isValidSymbol(symbol)) {
        result.error = given.empty() ? "the file name is not a symbol (name it with --symbol SYM)"
                                     : "\"" + given + "\" is not a symbol";
        return result;
    }
    // Regular files only, within the size of a price file: a device or a pipe is refused unread.
    const files::ReadResult file = files::readBounded(path, files::FileKind::Prices);
    if (!file.ok()) {
        result.error = file.reason;
        return result;
    }
    CsvParseResult parsed = parseCsvPrices(*file.bytes, read);
    result.refused = parsed.problems;
    result.notes = parsed.notes;
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    std::error_code ec;
    // An error creating the folder is left to the write below, which then fails and reports it.
    fs::create_directories(cacheDir, ec);
    result.target = (fs::path(cacheDir) / (seriesKey(symbol) + ".csv")).string();
    files::WriteResult written = files::writeFileAtomic(result.target, priceFileText(parsed.bars));
    if (!written) {
        result.error = written.message();
        return result;
    }
    // A failed adjusted mark only adds a note: the prices are already written, so the import still
    // counts as done.
    if (const std::string failed = markAdjusted(result.target, parsed.adjusted); !failed.empty())
        result.notes.push_back("the mark of adjusted prices: " + failed);
    result.bars = static_cast<int>(parsed.bars.size());
    result.ok = true;
    return result;
}

// Uses $XDG_CACHE_HOME/tavrix/prices when that variable is set and non-empty, else
// $HOME/.cache/tavrix/prices, else .cache/tavrix/prices relative to the working directory.
std::string defaultCacheFolder() {
    namespace fs = std::filesystem;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return (fs::path(cache) / "tavrix" / "prices").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".cache" / "tavrix" / "prices").string();
}

}  // namespace tavrix::dataserver
