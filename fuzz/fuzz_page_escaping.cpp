// Outside text written into generated pages: the escapes, the chart image lines
// of the Glance- and Detail-Chart pages, and the signal report page with the
// server's tips.
//
// Input: a first line with the image address template, a second with the
// symbol, then tips (one a line) up to a line "@@@", then the dates of a few
// bars (one a line; trades are marked on them).
//
// Properties: escaped text holds no raw markup character of the input; text kept
// with formatting holds no tag but the kept ones; an image line is empty or one
// quoted web address; a report page holds one image and none of the elements
// that load or run something.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser/chart_pages.h"
#include "chart/html_text.h"
#include "chart/report_page.h"
#include "fuzz_support.h"
#include "platform/html_escape.h"
#include "platform/random.h"
#include "platform/text_util.h"
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace {

using namespace tavrix;

class CountingRandom : public Random {
public:
    double next() override { return (n_++ % 97) / 97.0; }

private:
    int n_ = 0;
};

void require(bool holds) {
    if (!holds) std::abort();
}

bool has(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Escaped text: none of & < > " ' (nor the extra characters) stands for itself outside a
// character reference, and every '&' begins one ("&#39;", "&lt;").
void requireEscaped(std::string_view out, std::string_view extra = {}) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        require(c != '<' && c != '>' && c != '"' && c != '\'' && extra.find(c) == std::string_view::npos);
        if (c != '&') continue;
        const std::size_t end = out.find(';', i);
        require(end != std::string_view::npos && end > i + 1);
        for (std::size_t j = i + 1; j < end; ++j)
            require(std::isalnum(static_cast<unsigned char>(out[j])) || (j == i + 1 && out[j] == '#'));
        i = end;
    }
}

// Every tag of text kept with formatting is one of the kept ones, as htmlFormattingOnly writes them.
void requireKeptTagsOnly(std::string_view out) {
    static const char* const kTags[] = {"b", "i", "u", "em", "strong", "small", "big", "br", "p", "center", "font"};
    require(out.find('"') == std::string_view::npos && out.find('\'') == std::string_view::npos);
    for (std::size_t i = 0; i < out.size(); ++i) {
        require(out[i] != '>');  // a '>' of no kept tag
        if (out[i] != '<') continue;
        const std::size_t close = out.find('>', i);
        require(close != std::string_view::npos);
        std::string_view inner = out.substr(i + 1, close - i - 1);
        i = close;
        if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
        if (inner.rfind("font size=", 0) == 0) {
            const std::string_view v = inner.substr(10);
            require(!v.empty() && v.size() <= 2 && v.back() >= '1' && v.back() <= '7' &&
                    (v.size() == 1 || v.front() == '+' || v.front() == '-'));
            continue;
        }
        require(std::any_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return inner == t; }));
    }
}

// An image line: empty, or <img src="ADDRESS"> with a web address escaped as one attribute value.
void requireImageLine(std::string_view line) {
    if (line.empty()) return;
    constexpr std::string_view kStart = "<img src=\"", kEnd = "\">";
    require(line.rfind(kStart, 0) == 0 && line.size() >= kStart.size() + kEnd.size() &&
            line.substr(line.size() - kEnd.size()) == kEnd);
    const std::string_view address = line.substr(kStart.size(), line.size() - kStart.size() - kEnd.size());
    requireEscaped(address);
    require(isWebAddress(address));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::asText(data, size);
    const std::string_view urlTemplate = fuzz::takeLine(input);
    const std::string_view symbol = fuzz::takeLine(input);
    std::vector<std::string> tips;
    while (!input.empty()) {
        const std::string_view line = fuzz::takeLine(input);
        if (line == "@@@") break;
        tips.emplace_back(line);
    }

    // The escapes over every piece of the input.
    for (std::string_view text : {urlTemplate, symbol, fuzz::asText(data, size)}) {
        requireEscaped(htmlEscape(text));
        requireEscaped(htmlEscapeAttribute(text), "`= \t\n\r");
        requireKeptTagsOnly(htmlFormattingOnly(text));
        requireEscaped(chart::imageAddress(text), " \t#?");
    }
    for (const std::string& tip : tips) requireKeptTagsOnly(htmlFormattingOnly(tip));

    // The chart image pages.
    CountingRandom random;
    requireImageLine(chartImageLine(urlTemplate, symbol, random));
    const std::vector<std::string> items = glanceChartItems(symbol);
    const auto glance = glanceChartPage(urlTemplate, items, random);
    for (std::size_t i = 2; i + 1 < glance.size(); ++i) requireImageLine(glance[i]);
    const auto detail = detailChartPage(
        {std::string(urlTemplate), std::string(symbol), "http://127.0.0.1/c?s=(symbol)"}, symbol, random);
    for (std::size_t i = 2; i + 1 < detail.size(); ++i) requireImageLine(detail[i]);

    // The report page: bars whose dates are the remaining lines, a trade opened and
    // closed on them, every slot's tips.
    QuoteTable table;
    table.setHeader("Date,Open,High,Low,Close,Volume", false);
    int bars = 0;
    while (!input.empty() && bars < 40) {
        const std::string_view date = fuzz::takeLine(input);
        ++bars;
        table.setFreshRow(bars);
        table.setCell(bars, table.columns().date, date);
        table.setCell(bars, table.columns().close, static_cast<float>(10 + bars));
        table.setCell(bars, table.columns().signal, bars % 2 ? "B" : "S");
    }
    table.barCount = static_cast<std::int16_t>(bars);
    table.lastShownBar = table.barCount;
    table.firstUsableBar = 1;
    Strategy strategy;
    const std::int16_t positions[] = {2, 10, 13, 12, 34, 21, 0, 33};
    for (std::size_t k = 0; k < strategy.indicatorSlots.size() && k < std::size(positions); ++k)
        strategy.indicatorSlots[k].indicator = positions[k];
    std::string page;
    for (const std::string& line : reportPageLines(table, strategy, tips, chart::imageAddress(symbol)))
        page += line + "\n";
    const std::string lower = text::lower(page);
    std::size_t images = 0;
    for (std::size_t at = lower.find("<img"); at != std::string::npos; at = lower.find("<img", at + 1)) ++images;
    require(images == 1);
    for (std::string_view element : {"<script", "<iframe", "<object", "<embed", "<a ", "<link", "<meta", "<svg",
                                     "<style", "<form", "<input", "<base"})
        require(!has(lower, element));
    return 0;
}
