/*
 * Builds the Glance-Chart and Detail-Chart pages as lists of HTML lines: a fixed head and title,
 * one image line per symbol or per URL template, and a fixed end. Each image line gets a dummy
 * query pair made from two fresh random numbers. A template that is not an http or https address
 * yields no line. The symbol list of a Glance-Chart request is split here as well.
 */
#include "browser/chart_pages.h"

#include <algorithm>

#include "platform/html_escape.h"
#include "browser/symbol_entry.h"
#include "platform/text_util.h"
#include "platform/random.h"

namespace tavrix {

std::vector<std::string> glanceChartItems(std::string_view symbols) {
    std::string t = text::trim(symbols);
    std::replace(t.begin(), t.end(), '+', ' ');
    std::replace(t.begin(), t.end(), ',', ' ');
    // "a , b" becomes "a   b" and then "a  b", which splits into "a", "" and "b".
    t = text::replaceAll(t, "  ", " ");
    std::vector<std::string> items;
    std::size_t start = 0;
    // Each blank ends an item, and the text after the last blank is pushed after the loop, so an
    // empty request still yields one empty item.
    for (std::size_t blank; (blank = t.find(' ', start)) != std::string::npos; start = blank + 1)
        items.push_back(t.substr(start, blank - start));
    items.push_back(t.substr(start));
    return items;
}

namespace {

// An image line, unless the address gave none.
void addLine(std::vector<std::string>& lines, std::string line) {
    if (!line.empty()) lines.push_back(std::move(line));
}

}  // namespace

bool isWebAddress(std::string_view url) {
    const std::string lower = text::lower(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

std::string chartImageLine(std::string_view urlTemplate, std::string_view symbol, Random& random) {
    const double r1 = random.next();
    const double r2 = random.next();
    // With r1 = 0.5 and r2 = 0.25, a is 500 and b is 25000, and "&mps500=25000" is appended to the
    // address.
    const long a = static_cast<long>(1000.0 * r1);
    const long b = static_cast<long>(100000.0 * r2);
    // The address comes from the server's configuration: only a web address is
    // shown, quoted and escaped, so neither it nor the symbol can add markup.
    if (!isWebAddress(urlTemplate)) return {};
    const std::string url =
        substituteSymbol(urlTemplate, symbol) + "&mps" + std::to_string(a) + "=" + std::to_string(b);
    return "<img src=\"" + htmlEscape(url) + "\">";
}

std::vector<std::string> glanceChartPage(std::string_view urlTemplate, const std::vector<std::string>& items,
                                         Random& random) {
    std::vector<std::string> lines{kChartPageHead, kGlanceChartTitle};
    for (const std::string& item : items)
        if (!item.empty()) addLine(lines, chartImageLine(urlTemplate, item, random));
    lines.emplace_back(kChartPageEnd);
    return lines;
}

std::vector<std::string> detailChartPage(const std::vector<std::string>& urlTemplates, std::string_view symbol,
                                         Random& random) {
    std::vector<std::string> lines{kChartPageHead, kDetailChartTitle};
    const bool anyUrl =
        std::any_of(urlTemplates.begin(), urlTemplates.end(), [](const std::string& u) { return !u.empty(); });
    // Without a symbol, or without any non-empty template, the page holds only the head, the title
    // and the end.
    if (!symbol.empty() && anyUrl)
        for (const std::string& url : urlTemplates)
            if (!url.empty()) addLine(lines, chartImageLine(url, symbol, random));
    lines.emplace_back(kChartPageEnd);
    return lines;
}

}  // namespace tavrix
