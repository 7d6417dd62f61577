#include "dataserver/price_import.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dataserver/csv_prices.h"
#include "dataserver/symbols.h"
#include "dataserver/upstream_cache.h"
#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {

ImportResult importPriceFile(const std::string& path, const std::string& cacheDir) {
    namespace fs = std::filesystem;
    ImportResult result;
    const std::string symbol = text::upper(fs::path(path).stem().string());
    if (!isValidSymbol(symbol)) {
        result.error = "the file name is not a symbol";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        result.error = "cannot be read";
        return result;
    }
    CsvParseResult parsed = parseCsvPrices(in);
    result.refused = parsed.problems;
    if (!parsed.ok) {
        result.error = parsed.error;
        return result;
    }
    std::error_code ec;
    fs::create_directories(cacheDir, ec);
    result.target = (fs::path(cacheDir) / (seriesKey(symbol) + ".csv")).string();
    files::WriteResult written = files::writeFileAtomic(result.target, priceFileText(parsed.bars));
    if (!written) {
        result.error = written.message();
        return result;
    }
    result.bars = static_cast<int>(parsed.bars.size());
    result.ok = true;
    return result;
}

std::string defaultCacheFolder() {
    namespace fs = std::filesystem;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) return (fs::path(cache) / "tavrix" / "prices").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".cache" / "tavrix" / "prices").string();
}

}  // namespace tavrix::dataserver
