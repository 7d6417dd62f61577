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

namespace tavrix::dataserver {
namespace {

// Splits one CSV line; fields may be double-quoted ("" inside is a quote).
std::vector<std::string> splitCsvLine(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(text::trim(field, text::kBlanksAndReturns));
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(text::trim(field, text::kBlanksAndReturns));
    return fields;
}

std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

enum Column { kDate, kOpen, kHigh, kLow, kClose, kVolume, kColumnCount };
constexpr std::array<const char*, kColumnCount> kColumnNames = {"DATE", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME"};

}  // namespace

CsvParseResult parseCsvPrices(const std::string& text) {
    CsvParseResult result;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;

    // The header: the first non-empty line.
    std::array<int, kColumnCount> position;
    position.fill(-1);
    bool haveHeader = false;
    while (!haveHeader && std::getline(in, line)) {
        ++lineNumber;
        if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // byte order mark
        if (text::trimView(line, text::kBlanksAndReturns).empty()) continue;
        auto names = splitCsvLine(line);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string name = text::upper(names[i]);
            for (int c = 0; c < kColumnCount; ++c) {
                if (name == kColumnNames[c] && position[c] < 0) position[c] = static_cast<int>(i);
            }
        }
        haveHeader = true;
    }
    if (!haveHeader) {
        result.error = "no header line";
        return result;
    }
    for (int c = kDate; c <= kClose; ++c) {
        if (position[c] < 0) {
            result.error = std::string("no ") + kColumnNames[c] + " column in the header";
            return result;
        }
    }

    std::vector<DailyBar> bars;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (text::trimView(line, text::kBlanksAndReturns).empty()) continue;
        auto fields = splitCsvLine(line);
        auto field = [&](Column c) -> std::string {
            int p = position[c];
            return p >= 0 && p < static_cast<int>(fields.size()) ? fields[p] : std::string();
        };
        auto date = parseCsvDate(field(kDate));
        auto open = parseNumber(field(kOpen));
        auto high = parseNumber(field(kHigh));
        auto low = parseNumber(field(kLow));
        auto close = parseNumber(field(kClose));
        std::optional<double> volume = position[kVolume] < 0 ? std::optional<double>(0.0) : parseNumber(field(kVolume));
        if (!date || !open || !high || !low || !close || !volume || *low > *high || *low <= 0) {
            if (result.skippedLines++ == 0) result.firstSkippedLine = lineNumber;
            continue;
        }
        bars.push_back({*date, *open, *high, *low, *close, *volume});
    }
    std::stable_sort(bars.begin(), bars.end(), [](const DailyBar& a, const DailyBar& b) { return a.date < b.date; });
    bars.erase(std::unique(bars.begin(), bars.end(), [](const DailyBar& a, const DailyBar& b) { return a.date == b.date; }),
               bars.end());
    if (bars.empty()) {
        result.error = "no readable data lines";
        return result;
    }
    result.bars = std::move(bars);
    result.ok = true;
    return result;
}

std::vector<PriceFile> loadPriceFolder(const std::string& folder, std::vector<std::string>& warnings) {
    namespace fs = std::filesystem;
    std::vector<PriceFile> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        warnings.push_back(folder + ": not a folder");
        return files;
    }
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        if (text::upper(entry.path().extension().string()) == ".CSV") paths.push_back(entry.path());
    }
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
        std::stringstream text;
        text << in.rdbuf();
        CsvParseResult parsed = parseCsvPrices(text.str());
        if (!parsed.ok) {
            warnings.push_back(name + ": " + parsed.error);
            continue;
        }
        if (parsed.skippedLines > 0) {
            warnings.push_back(name + ": " + std::to_string(parsed.skippedLines) + " unreadable line(s) skipped, first at line " +
                               std::to_string(parsed.firstSkippedLine));
        }
        files.push_back({symbol, std::move(parsed.bars)});
    }
    return files;
}

}  // namespace tavrix::dataserver
