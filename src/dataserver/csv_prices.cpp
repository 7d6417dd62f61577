/*
 * Turns CSV price data into the service's bar lists. parseCsvPrices hands the stream to
 * readPriceFile and converts its problems into text. The result counts as ok only when reading was
 * not stopped and at least one bar remains. loadPriceFolder scans a folder for .csv files, takes
 * each upper-cased file stem as the symbol, parses the file, and collects warnings prefixed with
 * the file name. A file that can't be served is skipped without stopping the others.
 */
#include "dataserver/csv_prices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "dataserver/calendar.h"
#include "dataserver/symbols.h"
#include "platform/text_util.h"
#include "quotes/price_file.h"

namespace tavrix::dataserver {
namespace {

std::string lineText(const PriceProblem& p) {
    return (p.line > 0 ? "line " + std::to_string(p.line) + ": " : std::string()) + p.what;
}

Date toDate(std::chrono::sys_days day) { return Date(day); }

}  // namespace

CsvParseResult parseCsvPrices(std::istream& in, const PriceReadOptions& read) {
    CsvParseResult result;
    const tavrix::PriceFile file = readPriceFile(in, {}, read);
    for (const PriceProblem& p : file.errors) {
        // Records the first problem that carries a line number.
        if (p.line > 0 && result.firstSkippedLine == 0) result.firstSkippedLine = p.line;
        result.problems.push_back(lineText(p));
    }
    // The error list may hold fewer entries than errorCount. For example, a count of 25 with 20
    // listed adds "5 more problems".
    if (file.errorCount > static_cast<int>(file.errors.size()))
        result.problems.push_back(std::to_string(file.errorCount - static_cast<int>(file.errors.size())) +
                                  " more problems");
    for (const PriceProblem& p : file.warnings) result.notes.push_back(lineText(p));
    // A stopped read reports its first error and returns no bars.
    if (file.stopped) {
        result.error = lineText(file.errors.front());
        return result;
    }
    // Counts every error, including the ones not listed.
    result.skippedLines = file.errorCount;
    if (file.bars.empty()) {
        const PriceProblem& first = file.errors.front();  // there is one: the file holds no bar
        result.error = first.line > 0 ? "no usable price lines; " + lineText(first) : first.what;
        return result;
    }
    for (const tavrix::PriceBar& b : file.bars)
        result.bars.push_back({toDate(b.date), b.open, b.high, b.low, b.close, b.volume});
    result.adjusted = file.adjusted;
    result.ok = true;
    return result;
}

CsvParseResult parseCsvPrices(const std::string& text, const PriceReadOptions& read) {
    std::istringstream in(text);
    return parseCsvPrices(in, read);
}

std::vector<PriceFile> loadPriceFolder(const std::string& folder, std::vector<std::string>& warnings) {
    namespace fs = std::filesystem;
    std::vector<PriceFile> files;
    std::error_code ec;
    // A path that is not a folder gives one warning and an empty list.
    if (!fs::is_directory(folder, ec)) {
        warnings.push_back(folder + ": not a folder");
        return files;
    }
    std::vector<fs::path> paths;
    // Errors go to ec rather than throwing. Upper-casing the extension lets ".csv" and ".Csv" both
    // match.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (text::upper(entry.path().extension().string()) == ".CSV") paths.push_back(entry.path());
    }
    // Sorted paths fix the order of the files and their warnings. The symbol is the upper-cased
    // stem, so "msft.csv" gives "MSFT".
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        std::string name = path.filename().string();
        std::string symbol = text::upper(path.stem().string());
        if (!isValidSymbol(symbol)) {
            warnings.push_back(name + ": the file name is not a symbol");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open()) {
            warnings.push_back(name + ": cannot be read");
            continue;
        }
        // Read as a stream and bounded, checked line by line.
        CsvParseResult parsed = parseCsvPrices(in);
        // An unusable file produces only a warning and the loop moves on to the next one.
        if (!parsed.ok) {
            warnings.push_back(name + ": not served: " + parsed.error);
            continue;
        }
        // A served file's problems are reported as lines it skipped.
        for (const std::string& problem : parsed.problems) warnings.push_back(name + ": skipped: " + problem);
        for (const std::string& note : parsed.notes) warnings.push_back(name + ": " + note);
        files.push_back({symbol, std::move(parsed.bars), parsed.adjusted});
    }
    return files;
}

}  // namespace tavrix::dataserver
