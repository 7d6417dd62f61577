/*
 * Reads a refresh's quote-list answer into a MapList. clearQuotes marks every entry as unanswered,
 * indexSymbols maps upper-case symbols to positions, and applyQuoteAnswer walks the answer's lines
 * and fills change and percent for each symbol it finds.
 */
#include "marketmap/quote_answer.h"

#include <algorithm>

#include "platform/text_util.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

constexpr std::size_t kSymbolField = 0;
constexpr std::size_t kChangeField = 3;
constexpr std::size_t kPercentField = 4;
// Lines with fewer fields than this are skipped even when their symbol is known.
constexpr std::size_t kFewestFields = 7;

// A field's number rounded to 2 decimals; 0 when the field holds no number.
float changeValue(std::string_view field) {
    // A field that is not a number gives 0, so it reads as no change rather than kNoQuote. For
    // example, " 1.234" becomes 1.23.
    const auto value = parseNumber(text::trim(field));
    return value ? static_cast<float>(roundHalfEven(*value, 2)) : 0.0f;
}

}  // namespace

void clearQuotes(MapList& list) {
    // kNoQuote marks symbols that a refresh has not answered, as distinct from a real change of 0.
    std::fill(list.change.begin(), list.change.end(), kNoQuote);
    std::fill(list.changePct.begin(), list.changePct.end(), kNoQuote);
}

SymbolIndex indexSymbols(const MapList& list) {
    SymbolIndex index;
    for (int i = 0; i <= list.lastIndex(); ++i) {
        const std::string& symbol = list.symbols[static_cast<std::size_t>(i)];
        if (!symbol.empty()) index.emplace(text::upper(symbol), i);  // emplace keeps the first index
    }
    return index;
}

int applyQuoteAnswer(MapList& list, const SymbolIndex& index, std::string_view answer) {
    // Double quotes are removed before splitting, so a quoted symbol such as "IBM" matches the
    // index entry IBM.
    const std::string plain = text::replaceAll(answer, "\"", "");
    int used = 0;
    std::size_t start = 0;
    while (start <= plain.size()) {
        std::size_t end = plain.find("\r\n", start);
        if (end == std::string::npos) end = plain.size();
        const std::vector<std::string> fields = text::split(std::string_view(plain).substr(start, end - start), ',');
        // The next line starts past CR LF. After the last line start goes beyond the text's size,
        // which ends the loop.
        start = end + 2;
        if (fields[kSymbolField].empty() || fields.size() < kFewestFields) continue;
        const auto found = index.find(text::upper(text::trim(fields[kSymbolField])));
        if (found == index.end()) continue;
        const auto j = static_cast<std::size_t>(found->second);
        list.change[j] = changeValue(fields[kChangeField]);
        // The percent sign is removed before parsing; for example "1.234%" becomes 1.23.
        list.changePct[j] = changeValue(text::replaceAll(fields[kPercentField], "%", ""));
        ++used;
    }
    return used;
}

}  // namespace tavrix
