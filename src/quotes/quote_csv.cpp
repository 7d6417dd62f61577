#include "quotes/quote_csv.h"

#include <algorithm>
#include <vector>

#include "platform/text_util.h"
#include "quotes/number_text.h"
#include "quotes/source_date.h"

namespace tavrix {

namespace {

// Visits the lines of a text (LF or CR LF); f(line) returns false to stop.
template <typename F>
void eachLine(std::string_view text, F&& f) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t lf = text.find('\n', start);
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(line) || lf == std::string_view::npos) return;
        start = lf + 1;
    }
}

std::string withoutQuotes(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line)
        if (c != '"') out += c;
    return out;
}

bool blankLine(std::string_view line) { return text::trimView(line).empty(); }

}  // namespace

bool loadPriceCsv(QuoteTable& table, std::string_view text, std::string& error) {
    table.realTimeBar = false;
    table.barCount = 0;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // The header is the first non-blank line; its names are trimmed.
    std::string header;
    bool haveHeader = false;
    std::size_t dataStart = text.size();
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t lf = text.find('\n', pos);
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(pos, stop - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = lf == std::string_view::npos ? text.size() : lf + 1;
        if (blankLine(line)) continue;
        std::string clean = withoutQuotes(line);
        std::string_view rest = clean;
        while (true) {
            std::size_t comma = rest.find(',');
            header += text::trimView(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            header += ',';
            rest.remove_prefix(comma + 1);
        }
        haveHeader = true;
        dataStart = pos;
        break;
    }
    if (!haveHeader) {
        error = "the price file is empty";
        return false;
    }
    table.setHeader(header, true);
    if (!table.hasRequiredColumns()) {
        error = "the price file needs Date, Open, High and Low columns";
        return false;
    }
    const int dateColumn = table.columns().date;
    std::string_view data = text.substr(dataStart);

    // First pass: how many bars, and which way the dates run.
    int count = 0;
    std::string firstDate, lastDate;
    eachLine(data, [&](std::string_view line) {
        if (blankLine(line)) return true;
        std::string clean = withoutQuotes(line);
        std::string date(text::trimView(fieldAt(clean, dateColumn)));
        if (count == 0) firstDate = date;
        lastDate = std::move(date);
        ++count;
        return true;
    });
    if (count == 0) {
        error = "the price file holds no bars";
        return false;
    }
    auto first = parseSourceDate(firstDate);
    auto last = parseSourceDate(lastDate);
    const bool newestFirst = first && last && *first > *last;

    // Second pass: the newest 530 bars, oldest first.
    const int keep = std::min(count, kMaxBars);
    const int from = newestFirst ? 0 : count - keep;
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(keep));
    int index = 0;
    eachLine(data, [&](std::string_view line) {
        if (blankLine(line)) return true;
        if (index >= from && index < from + keep) rows.push_back(withoutQuotes(line));
        ++index;
        return index < from + keep;
    });
    if (newestFirst) std::reverse(rows.begin(), rows.end());
    for (int r = 0; r < keep; ++r) table.setRow(r + 1, rows[static_cast<std::size_t>(r)]);
    table.barCount = static_cast<std::int16_t>(keep);

    const int volume = table.columns().volume;
    if (volume >= 0)
        for (int r = 1; r <= keep; ++r)
            if (auto v = table.cellValue(r, volume)) table.setCell(r, volume, *v / 100.0f);
    table.lastShownBar = table.barCount;
    return true;
}

std::string tableToCsv(const QuoteTable& table) {
    std::vector<bool> indicator(static_cast<std::size_t>(table.columnCount()), false);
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
            if (!table.isFreshName(r, c)) out += table.cellText(r, c);
        }
        out += '\n';
    }
    return out;
}

}  // namespace tavrix
