/*
 * Checks price data before it is used. priceAnswerProblem cuts a server answer at its first empty
 * line, reads that part with the price-file reader and turns the reader's first error into a
 * message. loadedBarsProblem walks the rows of a filled table and tests open, high, low and close
 * against the limits and against each other.
 */
#include "quotes/price_answer.h"

#include <array>
#include <cmath>
#include <string_view>

#include "quotes/price_file.h"
#include "quotes/quote_table.h"

namespace tavrix {

namespace {

// The text up to the first empty line (a line end right after another, or at the start).
std::string_view upToEmptyLine(std::string_view text) {
    // Lines are tested with a trailing \r removed, so CRLF answers stop at the same place; for
    // "a\n\nb" the second line is empty at start 2, giving "a\n".
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line with no line end is never taken as empty, so the text is kept whole.
        if (end == std::string_view::npos) return text;
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) return text.substr(0, start);
        start = end + 1;
    }
    return text;
}

}  // namespace

std::optional<std::string> priceAnswerProblem(std::string_view answer) {
    PriceReadOptions options;
    options.repeatedDays = true;  // the loader keeps one bar of neighbouring lines of one day
    const PriceFile file = readPriceText(upToEmptyLine(answer), {}, options);
    if (file.ok() && !file.stopped) return std::nullopt;
    // Refused with no recorded problem, so there is no line to cite.
    if (file.errors.empty()) return std::string("not a price table");
    const PriceProblem& first = file.errors.front();
    return (first.line > 0 ? "line " + std::to_string(first.line) + ": " : std::string()) + first.what;
}

std::optional<std::string> loadedBarsProblem(const QuoteTable& table) {
    const auto& col = table.columns();
    struct Price {
        int column;
        std::string_view name;
    };
    // The order fixes the indices of v used below: 0 Open, 1 High, 2 Low, 3 Close.
    const std::array<Price, 4> prices{{{col.open, "Open"}, {col.high, "High"}, {col.low, "Low"}, {col.close, "Close"}}};
    for (int row = 1; row <= table.barCount; ++row) {
        const auto where = "bar " + std::to_string(row) + ": the ";
        std::array<double, 4> v{};
        for (std::size_t i = 0; i < prices.size(); ++i) {
            // A negative index means the table has no such column; its check is skipped and its v
            // entry stays 0.
            if (prices[i].column < 0) continue;
            const auto value = table.cellValue(row, prices[i].column);
            if (!value || !std::isfinite(*value)) return where + std::string(prices[i].name) + " value is not a number";
            if (*value <= 0) return where + std::string(prices[i].name) + " value is not above zero";
            if (*value > kMaxPrice) return where + std::string(prices[i].name) + " value is too large";
            v[i] = *value;
        }
        // Without both High and Low there is no range to test; only the value checks above apply.
        if (col.high < 0 || col.low < 0) continue;
        if (v[1] < v[2]) return where + "High value is below the Low value";
        for (std::size_t i : {std::size_t{0}, std::size_t{3}}) {
            if (prices[i].column < 0) continue;
            if (v[i] > v[1]) return where + std::string(prices[i].name) + " value is above the High value";
            if (v[i] < v[2]) return where + std::string(prices[i].name) + " value is below the Low value";
        }
    }
    return std::nullopt;
}

}  // namespace tavrix
