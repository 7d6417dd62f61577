/*
 * Builds the map page as HTML lines: a style line and an outer table, then one cell table (grid)
 * or one table row (docked) per shown entry, then optional shading rules, an empty-map hint and
 * the refresh time. The cell loop and shadeLines both skip the same entries through shown(), so
 * the n-th shading rule lands on the n-th drawn cell. Numbers come from mapNumber, the cell width
 * from mapCellWidth and the colours from changeShade.
 */
#include "marketmap/map_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/html_escape.h"
#include "quotes/number_text.h"

namespace tavrix {

namespace {

// The rest of a grid cell's opening after its width. The row-end variant lacks align=left, so the
// cell after it starts a new row.
const char* const kGridCell = " align=left border=1 hspace=0 vspace=0><tr><td align=center><a href=>";
const char* const kRowEndCell = " border=1 hspace=0 vspace=0><tr><td align=center><a href=>";
const char* const kRed = " color=#FF0000";

// The absolute percent change at which a shade reaches its full colour.
constexpr float kFullShadeAt = 5.0f;  // percent
struct Rgb {
    int r, g, b;
};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGain{120, 205, 120};
constexpr Rgb kLoss{240, 140, 140};

std::string styleLine(int fontSize) { return "<style>TD { FONT-SIZE: " + std::to_string(fontSize) + "pt }</style>"; }

// An entry is left out when its symbol is empty (such as entry 0 of a text that began with a
// blank) or no quote came back for it.
bool shown(const MapList& list, std::size_t i) { return !list.symbols[i].empty() && list.change[i] != kNoQuote; }

// The rules that shade the shown cells in order: the n-th cell table of the
// grid, or the n-th row after the heading of the list. The page is reloaded
// in place on every refresh: the browser restores the scroll position, and
// without anchoring off it would then shift it again as the rules apply.
std::vector<std::string> shadeLines(const MapList& list, MapLayout layout) {
    std::vector<std::string> lines{"<style>", "html { overflow-anchor: none }"};
    int n = 0;
    for (std::size_t i = 0; i < list.symbols.size(); ++i) {
        if (!shown(list, i)) continue;
        ++n;
        // In the grid, nth-of-type counts the cell tables inside the outer table; in the list, row
        // 1 is the heading, so shown entry n is row n + 1.
        const std::string selector = layout == MapLayout::Grid ? "table table:nth-of-type(" + std::to_string(n) + ") td"
                                                               : "tr:nth-child(" + std::to_string(n + 1) + ") td";
        lines.push_back(selector + " { background-color: " + changeShade(list.changePct[i]) + " }");
    }
    lines.push_back("</style>");
    return lines;
}

}  // namespace

std::string mapNumber(float value) {
    // Negative zero compares equal to zero, so this stores a positive zero and the text is "0".
    if (value == 0.0f) value = 0.0f;  // no "-0"
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, res.ptr);
}

int mapCellWidth(int windowWidthPx, int cols) {
    if (cols <= 0) return 0;
    // The zero guard avoids dividing by zero. For example, 1000 px and 16 columns give 1000 x 0.9
    // / 16 = 56.25, which rounds to 56.
    return static_cast<int>(roundToEven(static_cast<double>(windowWidthPx) * 0.9 / cols));
}

std::string changeShade(float changePct) {
    // t is the share of full shade: |pct| / 5, capped at 1, and 0 (white) for NaN or infinity. For
    // example, -2.5 gives t = 0.5, so red is 255 + (240 - 255) x 0.5 = 247.5 → 248, and green and
    // blue are 197.5 → 198, giving "#F8C6C6".
    const float t = std::isfinite(changePct) ? std::min(std::fabs(changePct) / kFullShadeAt, 1.0f) : 0.0f;
    const Rgb full = changePct < 0 ? kLoss : kGain;
    auto mix = [t](int white, int to) { return static_cast<int>(std::lround(white + (to - white) * t)); };
    // With t in 0..1 each channel stays within 0..255, so the text is "#" and six hex digits plus
    // the terminator.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", mix(kWhite.r, full.r), mix(kWhite.g, full.g),
                  mix(kWhite.b, full.b));
    return buf;
}

std::vector<std::string> mapPageLines(const MapList& list, const MapPageOptions& options) {
    std::vector<std::string> lines;
    const bool grid = options.layout == MapLayout::Grid;
    if (grid) {
        lines.push_back(styleLine(options.fontSize) +
                        "<table width=100% border=1 cellpadding=0 cellspacing=0 hspace=0 vspace=0><tr><td>");
    } else {
        lines.push_back(styleLine(options.fontSize) + "<table border=0 cellpadding=1 cellspacing=1 hspace=0 vspace=0>");
        lines.emplace_back("<tr><td>Symbol</td><td>Chg</td><td>Chg%</td></tr>");
    }
    const std::string width = std::to_string(mapCellWidth(options.windowWidthPx, options.cols));
    // b is the position of the cell in the current grid row, 1..cols. The cols-th cell takes the
    // row-end opening and b wraps back to 1.
    int b = 1;
    for (std::size_t i = 0; i < list.symbols.size(); ++i) {
        if (!shown(list, i)) continue;
        const std::string symbol = htmlEscape(list.symbols[i]);
        const std::string change = mapNumber(list.change[i]);
        const std::string pct = mapNumber(list.changePct[i]);
        if (grid) {
            const char* cell = b < options.cols ? kGridCell : kRowEndCell;
            // Losses print their change and percent in red; the colour text carries its own
            // leading blank.
            const char* colour = list.changePct[i] < 0 ? kRed : "";
            lines.push_back("<table width=" + width + cell + symbol + "</a><br><font " + colour + " size=-2>" + change +
                            "<br>" + pct + "%</font></td></tr></table>");
            b = b < options.cols ? b + 1 : 1;
        } else {
            lines.push_back("<tr><td><a href=>" + symbol + "</a></td><td>" + change + "</td><td>" + pct + "</td></tr>");
        }
    }
    lines.emplace_back(grid ? "</td></tr></table>" : "</table>");
    if (options.colourScale) {
        auto shades = shadeLines(list, options.layout);
        lines.insert(lines.end(), shades.begin(), shades.end());
    }
    // The hint also shows for a list with no entries. Entries without a quote but with a symbol
    // keep it away.
    if (options.emptyHint &&
        std::all_of(list.symbols.begin(), list.symbols.end(), [](const std::string& s) { return s.empty(); }))
        lines.emplace_back(kEmptyMapHint);
    if (!options.refreshedAt.empty())
        lines.push_back("<p style=\"font: 8pt sans-serif; color: #555555\">Last refresh " +
                        htmlEscape(options.refreshedAt) + "</p>");
    return lines;
}

}  // namespace tavrix
