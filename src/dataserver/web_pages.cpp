/*
 * Builds the HTML pages, the SVG charts and the script fragment the local data service sends back.
 * Most pages pass a title and a body to page, and link lists go through linkList; the nine
 * market-activity links are shared by the home, more-links and activity pages. Component tables
 * take their columns from shapeOf, activity tables sort and cut a copy of the rows, and chartSvg
 * scales closing prices into a fixed frame. Every function returns a finished string; the link,
 * start-page and shape tables are function-local statics built once. The price, change, percent
 * and volume fields of a StockRow are inserted as given.
 */
#include "dataserver/web_pages.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/html_escape.h"

namespace tavrix::dataserver {
namespace {

// Points at string literals in the static tables and in brace lists, escaped only when rendered.
struct Link {
    const char* caption;
    const char* href;
};

// The title goes through htmlEscape for both the window title and the heading; the body is
// inserted as is, so callers pass finished HTML.
std::string page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + htmlEscape(title) + "</title></head>\n<body bgcolor=#FFFFFF>\n<h2>" +
           htmlEscape(title) + "</h2>\n" + body + "</body></html>\n";
}

std::string linkList(const std::vector<Link>& links) {
    std::string list = "<ul>\n";
    for (const auto& link : links) {
        // Both href and caption go through htmlEscape, so table entries are written with a plain
        // "&".
        list += "<li><a href=\"" + htmlEscape(link.href) + "\">" + htmlEscape(link.caption) + "</a></li>\n";
    }
    return list + "</ul>\n";
}

// Nine links: the pages mnvl, mnpg and mnpl, each for the exchange codes O, AQ and NQ.
const std::vector<Link>& activityLinks() {
    // clang-format off
    static const std::vector<Link> links = {
        {"NASDAQ Volume Leaders", "/mnvl?e=O"}, {"AMEX Volume Leaders", "/mnvl?e=AQ"},
        {"NYSE Volume Leaders", "/mnvl?e=NQ"},  {"NASDAQ % Gainers", "/mnpg?e=O"},
        {"AMEX % Gainers", "/mnpg?e=AQ"},       {"NYSE % Gainers", "/mnpg?e=NQ"},
        {"NASDAQ % Losers", "/mnpl?e=O"},       {"AMEX % Losers", "/mnpl?e=AQ"},
        {"NYSE % Losers", "/mnpl?e=NQ"},
    };
    // clang-format on
    return links;
}

// The three table styles of the exchanges' component pages.
struct StyleShape {
    const char* exchange;
    // The order here is the column order of both the header and the rows.
    std::vector<const char*> columns;  // "Symbol" marks the symbol column
};

const StyleShape& shapeOf(ComponentStyle style) {
    static const StyleShape amex{"AMEX", {"Symbol", "Company Name", "Weight"}};
    static const StyleShape cboe{"CBOE", {"Company", "Symbol", "Price", "Weight"}};
    static const StyleShape phlx{"PHLX", {"Company", "Symbol", "Weight"}};
    switch (style) {
        case ComponentStyle::Amex:
            return amex;
        case ComponentStyle::Cboe:
            return cboe;
        case ComponentStyle::Phlx:
            return phlx;
    }
    // Reached only for a style outside the enum, which falls back to the AMEX layout.
    return amex;
}

// Inserts the text as is; callers escape it where it comes from the data.
std::string cell(const std::string& text) { return "<td>" + text + "</td>"; }

}  // namespace

// Numbers 0 through 7 select one of the eight pages, so 1 gives "Start" with two links; a negative
// number or 8 and above gives nullopt.
std::optional<std::string> startPage(int number) {
    struct Start {
        const char* title;
        std::vector<Link> links;
    };
    // clang-format off
    static const std::vector<Start> pages = {
        {"Today's Market",
         {{"NASDAQ Volume Leaders", "/mnvl?e=O"}, {"NYSE % Gainers", "/mnpg?e=NQ"}, {"NYSE % Losers", "/mnpl?e=NQ"},
          {"Microsoft quote", "/q?s=MSFT&d=t"}, {"Help", "/help.htm"}}},
        {"Start", {{"Today's market", "/start/home.htm"}, {"Help", "/help.htm"}}},
        {"Quote & News",
         {{"MSFT", "/q?s=MSFT&d=t"}, {"IBM", "/q?s=IBM&d=t"}, {"INTC", "/q?s=INTC&d=t"}, {"GE", "/q?s=GE&d=t"}}},
        {"Charts",
         {{"MSFT daily", "/chart/image?s=MSFT&p=d"}, {"MSFT weekly", "/chart/image?s=MSFT&p=w"},
          {"IBM daily", "/chart/image?s=IBM&p=d"}}},
        {"More Chart",
         {{"MSFT 60 minutes", "/chart/image?s=MSFT&p=60"}, {"NASDAQ Composite daily", "/chart/image?s=^IXIC&p=d"}}},
        {"Screen",
         {{"NASDAQ % Gainers", "/mnpg?e=O"}, {"AMEX % Gainers", "/mnpg?e=AQ"}, {"NASDAQ % Losers", "/mnpl?e=O"}}},
        {"Education", {{"Help", "/help.htm"}, {"More Links", "/morelinks.htm"}}},
        {"Advanced Charting", {{"Help", "/help.htm"}, {"MSFT quote", "/q?s=MSFT&d=t"}}},
    };
    // clang-format on
    if (number < 0 || number >= static_cast<int>(pages.size())) return std::nullopt;
    const Start& start = pages[static_cast<std::size_t>(number)];
    return page(start.title, linkList(start.links));
}

// The body holds a paragraph, the nine activity links and a second list with Help and the start
// page.
std::string homePage() {
    return page("Tavrix local data service", "<p>Quotes, charts and market pages served on this machine.</p>\n" +
                                                 linkList(activityLinks()) +
                                                 linkList({{"Help", "/help.htm"}, {"Start page", "/start/home.htm"}}));
}

std::string helpPage() {
    return page("Tavrix Help",
                "<p>Type a symbol and press Go to open the selected quick link for it. Double-click a watchlist "
                "symbol on the Advanced Charting tab to draw its signal chart.</p>\n"
                "<p>The quotes of this service are generated or read from CSV files; they are not market data.</p>\n" +
                    linkList({{"Home", "/"}, {"More Links", "/morelinks.htm"}}));
}

// Serves six fixed names; any other name gives nullopt.
std::optional<std::string> infoPage(const std::string& name) {
    if (name == "morelinks.htm") return page("More Links", linkList(activityLinks()));
    if (name == "linkbrok.htm")
        return page("Report Broken Links", "<p>Thank you. Broken links are checked regularly.</p>\n");
    if (name == "linksugg.htm") return page("Suggest New Links", "<p>Thank you. Suggestions are read regularly.</p>\n");
    // A page built from two frames, for pickers that read frames.
    if (name == "frames.htm")
        return "<html><head><title>Market Frames</title></head>\n<frameset cols=\"40%,60%\">\n"
               "<frame name=\"menu\" src=\"/framemenu.htm\">\n<frame name=\"chart\" src=\"/framechart.htm\">\n"
               "</frameset>\n</html>\n";
    if (name == "framemenu.htm")
        return page("Frame Menu", linkList({{"MSFT", "/q?s=MSFT&d=t"}, {"Help", "/help.htm"}}));
    if (name == "framechart.htm")
        return page("Frame Chart", "<p><img src=\"/chart/image?s=MSFT&amp;p=d\"></p>\n" + linkList({{"Home", "/"}}));
    return std::nullopt;
}

// Writes an empty string, so the script shows nothing.
std::string bannerScript() { return "document.write('');\n"; }

std::string indexComponentPage(const IndexComponents& index, const std::vector<StockRow>& members) {
    const StyleShape& shape = shapeOf(index.style);
    // A title "X" with index "Y" gives "X (Y) Components".
    std::string title = std::string(index.title) + " (" + index.index + ") Components";
    // No blanks between tags inside the tables: page readers split cells at tags.
    std::string html = "<html><head><title>" + htmlEscape(title) + "</title></head>\n<body>\n";
    html += "<table width=100% border=0 cellpadding=0 cellspacing=0>\n";
    html +=
        "<tr><td><a href=\"/\">Home</a></td><td><b>" + std::string(shape.exchange) + " Index Options</b></td></tr>\n";
    html += "<tr><td colspan=2><table width=100% border=0><tr><td><h3>" + htmlEscape(title) + "</h3></td></tr>\n";
    html += "<tr><td>\n<table border=1 cellpadding=2 cellspacing=0>\n<tr>";
    // Header names are the shape's literals, written without escaping.
    for (const char* column : shape.columns) html += "<th>" + std::string(column) + "</th>";
    html += "</tr>\n";
    // Every member gets the same weight: four members give 25.00%, three give 33.33%; an empty
    // list prints no member rows at all.
    double weight = members.empty() ? 0.0 : 100.0 / static_cast<double>(members.size());
    char weightText[32];
    std::snprintf(weightText, sizeof weightText, "%.2f%%", weight);
    for (const auto& member : members) {
        html += "<tr>";
        // The cell is chosen by the column's name; "Company" and "Company Name" both fall to the
        // last branch and show the company.
        for (const char* column : shape.columns) {
            std::string name = column;
            if (name == "Symbol") {
                // The "&amp;" is written out because this address is not passed through
                // htmlEscape.
                html += cell("&nbsp;<a href=\"/q?s=" + htmlEscape(member.symbol) + "&amp;d=t\">" +
                             htmlEscape(member.symbol) + "</a>&nbsp;");
            } else if (name == "Price") {
                html += cell(member.last);
            } else if (name == "Weight") {
                html += cell(weightText);
            } else {
                html += cell(htmlEscape(member.company));
            }
        }
        html += "</tr>\n";
    }
    html += "<tr><td>Totals</td><td>" + std::to_string(members.size()) + " Issues</td>";
    // One "100.00%" cell per column after the first two, so the totals row has as many cells as
    // the header: one for AMEX and PHLX, two for CBOE.
    for (std::size_t i = 2; i < shape.columns.size(); ++i) html += "<td>100.00%</td>";
    html += "</tr>\n</table>\n</td></tr></table></td></tr>\n";
    html += "<tr><td colspan=2><a href=\"/\">Home</a> | <a href=\"/help.htm\">Help</a></td></tr>\n</table>\n";
    html += "<p>Weights are equal; the last price is the close of the newest trading day.</p>\n</body></html>\n";
    return html;
}

// Takes the rows by value, so only the copy is sorted and cut.
std::string marketActivityPage(ActivityKind kind, const std::string& exchange, std::vector<StockRow> rows,
                               std::size_t limit) {
    std::string what;
    switch (kind) {
        case ActivityKind::VolumeLeaders:
            what = "Volume Leaders";
            // stable_sort keeps the input order among equal values; volume leaders come largest
            // first.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const StockRow& a, const StockRow& b) { return a.volumeValue > b.volumeValue; });
            break;
        case ActivityKind::Gainers:
            what = "Percent Gainers";
            std::stable_sort(rows.begin(), rows.end(),
                             [](const StockRow& a, const StockRow& b) { return a.percentValue > b.percentValue; });
            break;
        case ActivityKind::Losers:
            what = "Percent Losers";
            // Losers sort ascending, so the most negative percentage comes first.
            std::stable_sort(rows.begin(), rows.end(),
                             [](const StockRow& a, const StockRow& b) { return a.percentValue < b.percentValue; });
            break;
    }
    // At most `limit` rows are kept after sorting; a limit of 0 leaves only the header row.
    if (rows.size() > limit) rows.resize(limit);
    std::string title = exchange + " " + what;
    std::string body = "<p>" + linkList(activityLinks()) + "</p>\n";
    body +=
        "<table border=1 cellpadding=2 cellspacing=0>\n"
        "<tr><th>Symbol</th><th>Name</th><th>Last</th><th>Change</th><th>%</th><th>Volume</th><th>Chart</th></tr>\n";
    for (const auto& row : rows) {
        std::string s = htmlEscape(row.symbol);
        body += "<tr><td><a href=\"/q?s=" + s + "&amp;d=t\">" + s + "</a></td><td>" + htmlEscape(row.company) +
                "</td><td>" + row.last + "</td><td>" + row.change + "</td><td>" + row.percent + "</td><td>" +
                row.volume + "</td><td><a href=\"/q/bc?s=" + s + "\">Chart</a></td></tr>\n";
    }
    body += "</table>\n<p><a href=\"/\">Home</a></p>\n";
    return page(title, body);
}

std::string quotePage(const StockRow& row, bool sample) {
    std::string s = htmlEscape(row.symbol);
    const std::string mark =
        sample ? "<p><font color=#CC0000><b>SAMPLE PRICES - generated, not market data</b></font></p>\n" : "";
    // The raw symbol is used in the title because page escapes it; the body uses the escaped `s`.
    return page(row.symbol + " Quote",
                "<table border=1 cellpadding=2 cellspacing=0>\n<tr><th>Symbol</th><th>Name</th><th>Last</th>"
                "<th>Change</th><th>%</th><th>Volume</th></tr>\n<tr><td>" +
                    s + "</td><td>" + htmlEscape(row.company) + "</td><td>" + row.last + "</td><td>" + row.change +
                    "</td><td>" + row.percent + "</td><td>" + row.volume + "</td></tr>\n</table>\n" + mark +
                    "<p><img src=\"/chart/image?s=" + s + "&amp;p=d\"></p>\n<p><a href=\"/q/bc?s=" + s +
                    "\">Chart</a> | <a href=\"/\">Home</a></p>\n");
}

std::string chartSvg(const std::string& symbol, const std::string& caption, const std::vector<double>& closes,
                     bool small) {
    // The large chart is 600 by 300 with a margin of 24, and the small one is 300 by 150 with a
    // margin of 14.
    const int width = small ? 300 : 600;
    const int height = small ? 150 : 300;
    const int margin = small ? 14 : 24;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) +
                      "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\" stroke=\"#999999\"/>\n";
    // The caption's baseline sits six units above the margin: 18 for the large chart, 8 for the
    // small one.
    svg += "<text x=\"4\" y=\"" + std::to_string(margin - 6) + "\" font-family=\"sans-serif\" font-size=\"" +
           std::to_string(small ? 10 : 13) + "\">" + htmlEscape(symbol) + " " + htmlEscape(caption) + "</text>\n";
    // With fewer than two closes only the frame and the caption are drawn; this also avoids
    // dividing by closes.size() - 1, which would be zero.
    if (closes.size() >= 2) {
        auto [lo, hi] = std::minmax_element(closes.begin(), closes.end());
        // A flat series would give a span of 0, so 1 is used instead, and every point then lies on
        // the bottom margin.
        double span = *hi - *lo > 0 ? *hi - *lo : 1.0;
        std::string points;
        char buf[64];
        for (std::size_t i = 0; i < closes.size(); ++i) {
            // Points are spread evenly across the width: three closes on the large chart give x =
            // 24, 300 and 576.
            double x =
                margin + (width - 2.0 * margin) * static_cast<double>(i) / static_cast<double>(closes.size() - 1);
            // SVG y grows downward, so the lowest close lands at height - margin (276 on the large
            // chart) and the highest at the margin (24).
            double y = height - margin - (height - 2.0 * margin) * (closes[i] - *lo) / span;
            // A space separates points, with none before the first; coordinates have one decimal.
            std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", i ? " " : "", x, y);
            points += buf;
        }
        svg += "<polyline fill=\"none\" stroke=\"#0000FF\" stroke-width=\"1\" points=\"" + points + "\"/>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace tavrix::dataserver
