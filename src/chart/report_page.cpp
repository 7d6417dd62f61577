/*
 * Builds the chart page's HTML as a list of lines. First come the image and notes for sample or
 * adjusted prices, then a table with one row per trade plus a summary row, then the server's tips.
 * tradeRows and summaryRow each derive the trades from the table's signals on their own, so both
 * follow the same signal column. Tips are grouped by prefix into an introduction ("$0$"), one
 * section per distinct indicator text of the strategy's slots, and a closing note ("$$$"), keeping
 * tip order within each section.
 */
#include "chart/report_page.h"

#include <algorithm>

#include "chart/chart_format.h"
#include "chart/html_text.h"
#include "chart/signal_marks.h"
#include "platform/html_escape.h"
#include "quotes/number_text.h"
#include "quotes/source_date.h"
#include "quotes/trade_list.h"

namespace tavrix {

namespace {

using chart::figureText;

// Only the first 200 tips are split; any after them never reach the page.
constexpr std::size_t kMaxTips = 200;
constexpr const char* kCell = "<td align=center>";

// A bar's DATE as "mm/dd/yy"; a text that is not a date is written as it is.
std::string dateCell(const QuoteTable& t, int bar) {
    std::string text = t.cellText(bar, t.columns().date);
    auto day = chart::cellDay(text);
    return htmlEscape(day ? formatMonthDayYear(*day) : text);
}

// A close cell with no value is written as the figure for 0.
std::string closeCell(const QuoteTable& t, int bar) {
    auto v = t.cellValue(bar, t.columns().close);
    return figureText(v ? *v : 0.0f);
}

}  // namespace

// Splits at the first '-', so later dashes stay in the text: "$$$-a-b" gives prefix "$$$" and text
// "a-b". A tip that starts with '-' gets an empty prefix, which tipsWith never prints.
std::optional<Tip> splitTip(std::string_view tip) {
    std::size_t dash = tip.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    return Tip{std::string(tip.substr(0, dash)), std::string(tip.substr(dash + 1))};
}

std::vector<std::string> tradeRows(const QuoteTable& table) {
    std::vector<std::string> rows;
    for (const Trade& tr : tradesFromSignals(table)) {
        std::string row =
            std::string("<tr><td align=center>") + (tr.position == TradePosition::Long ? "Long" : "Short") + "</td>";
        row +=
            kCell + dateCell(table, tr.entryBar) + "</td><td align=center>" + closeCell(table, tr.entryBar) + "</td>";
        // Bars held is exitBar - entryBar, e.g. entry 10 and exit 25 give 15.
        row += kCell + std::to_string(tr.exitBar - tr.entryBar) + "</td>";
        // An open trade shows " --- " instead of a close date but still gets its exitBar's close
        // as its price.
        if (tr.open) row += "<td align=center> --- </td><td align=center>";
        else row += kCell + dateCell(table, tr.exitBar) + "</td><td align=center>";
        row += closeCell(table, tr.exitBar) + "</td>";
        row += kCell + figureText(tr.gain) + "</td></tr>";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string summaryRow(const QuoteTable& table) {
    const TradeSummary s = summarizeTrades(tradesFromSignals(table));
    // Without trades there is no average to show.
    std::string average =
        s.count > 0 ? chart::fixed0(static_cast<float>(s.totalBars) / static_cast<float>(s.count)) : std::string();
    return "<tr><td align=center>Summary</td><td colspan=2 align=center>" + std::to_string(s.count) +
           " Trades</td><td align=center>Avg: " + average +
           "</td><td colspan=2 align=center>Total Gain:</td><td align=center>" + figureText(s.totalGain) +
           " %</td></tr>";
}

std::vector<std::string> reportPageLines(const QuoteTable& table, const Strategy& strategy,
                                         const std::vector<std::string>& tips, std::string_view imageAddress) {
    std::vector<std::string> out;
    out.push_back("<html><body bgcolor=#DDDDDD><p>");
    out.push_back("<center><img src=\"" + std::string(imageAddress) + "\"></center>");
    if (table.samplePrices)
        out.push_back(std::string("<center><font color=#CC0000><b>") + chart::kSamplePricesMark +
                      "</b>: the server made these prices up for trying the program; they are no market data and "
                      "the trades below are no results.</font></center>");
    if (table.adjustedPrices)
        out.push_back(std::string("<center>Prices ") + chart::kAdjustedPricesMark +
                      ": scaled to the source's adjusted close, so old prices differ from those quoted then.</center>");
    out.push_back("<table width=80% align=center border=0>");
    out.push_back("<tr><td align=center><br><b>Signal Performance Report</b><br>&nbsp;</td></tr>");
    out.push_back("<tr><td><table width=90% align=center border=1>");
    out.push_back(
        "<tr><td align=center>Position</td><td align=center>Open Date</td><td align=center>Price</td><td "
        "align=center>Bars</td><td align=center>Close Date</td><td align=center>Price</td><td align=center>Gain "
        "%</td></tr>");
    for (auto& row : tradeRows(table)) out.push_back(std::move(row));
    out.push_back(summaryRow(table));
    out.push_back("</table></td></tr>");

    if (!tips.empty()) {
        std::vector<Tip> split;
        for (std::size_t i = 0; i < tips.size() && i < kMaxTips; ++i)
            if (auto tip = splitTip(tips[i])) split.push_back(std::move(*tip));
        // Appends every split tip whose prefix equals the given code, in tip order, keeping only
        // simple formatting as markup.
        auto tipsWith = [&](std::string_view prefix) {
            if (prefix.empty()) return;  // an empty slot has no code to describe
            for (const Tip& t : split)
                if (t.prefix == prefix) out.push_back(htmlFormattingOnly(t.text));
        };
        // Slot texts; a later repeat of a non-empty text is dropped.
        std::vector<std::string_view> texts;
        // Slots that share an indicator text make one section; empty texts are all kept, each as
        // its own entry.
        for (const auto& slot : strategy.indicatorSlots) {
            std::string_view text = catalogueText(slot.indicator);
            if (!text.empty() && std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
            texts.push_back(text);
        }
        out.push_back("<tr><td align=center><br><br>");
        tipsWith("$0$");
        out.push_back("</td></tr>");
        for (std::string_view text : texts) {
            out.push_back("<tr><td><br><b><font size=-1>" + indName(text) + "</font></b>");
            tipsWith(indCode(text));
            out.push_back("</td></tr>");
        }
        out.push_back("<tr><td><br>");
        tipsWith("$$$");
        out.push_back("</td></tr>");
    }
    out.push_back("</table><br><br><center>");
    out.push_back("</html>");
    return out;
}

}  // namespace tavrix
