/*
 * Moves a checked price file into a QuoteTable and writes a table back out as CSV. loadPriceCsv
 * runs readPriceText and either joins its listed errors into one message or hands the file to
 * loadPriceBars, which sets the header, copies each bar's prepared text into rows 1 and up and
 * divides the volume cells by 100. tableToCsv writes the loaded names and the row cells back out.
 */
#include "quotes/quote_csv.h"

#include <algorithm>
#include <vector>

#include "quotes/number_text.h"
#include "quotes/source_date.h"

namespace tavrix {

void loadPriceBars(QuoteTable& table, const PriceFile& file) {
    table.realTimeBar = false;
    table.adjustedPrices = file.adjusted;
    table.barCount = 0;
    table.setHeader(file.header, true);
    // Only the newest bars fit: with 5 bars and a limit of 3, keep is 3 and from is 2, so rows
    // 1..3 get bars 2, 3 and 4, still oldest first.
    const int keep = static_cast<int>(std::min<std::size_t>(file.bars.size(), kMaxBars));
    const std::size_t from = file.bars.size() - static_cast<std::size_t>(keep);
    for (int r = 0; r < keep; ++r) table.setRow(r + 1, file.bars[from + static_cast<std::size_t>(r)].text);
    table.barCount = static_cast<std::int16_t>(keep);
    const int volume = table.columns().volume;
    // Only a volume column found in the header (index 0 or above) is rescaled, and cells for which
    // cellValue gives nothing are left as they are.
    if (volume >= 0)
        for (int r = 1; r <= keep; ++r)
            if (auto v = table.cellValue(r, volume)) table.setCell(r, volume, *v / 100.0f);
    table.lastShownBar = table.barCount;
}

bool loadPriceCsv(QuoteTable& table, std::string_view text, std::string& error) {
    table.realTimeBar = false;
    table.barCount = 0;
    const PriceFile file = readPriceText(text, {.keep = kMaxBars});
    if (!file.ok()) {
        error.clear();
        // Only the listed problems (file.errors) go into the message, each prefixed by its line
        // when it has one; problems counted in errorCount beyond them are not mentioned.
        for (const PriceProblem& p : file.errors)
            error += (error.empty() ? "" : "\n") +
                     (p.line > 0 ? "line " + std::to_string(p.line) + ": " : std::string()) + p.what;
        return false;
    }
    loadPriceBars(table, file);
    return true;
}

std::string tableToCsv(const QuoteTable& table) {
    std::vector<bool> indicator(static_cast<std::size_t>(table.columnCount()), false);
    // Only columns bound to an indicator line slot inside the table can get the '@' mark.
    for (const auto& line : table.columns().lines)
        for (auto c : line)
            if (c >= 0 && c < table.columnCount()) indicator[static_cast<std::size_t>(c)] = true;
    std::string out;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (c) out += ',';
        out += table.loadedName(c);
        if (indicator[static_cast<std::size_t>(c)] && table.isMarked(c)) out += '@';
    }
    out += '\n';
    const int bars = std::clamp<int>(table.barCount, 0, kMaxBars);
    for (int r = 1; r <= bars; ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            if (c) out += ',';
            // A cell still holding an appended column name is written empty.
            if (!table.isFreshName(r, c)) out += table.cellText(r, c);
        }
        out += '\n';
    }
    return out;
}

}  // namespace tavrix
