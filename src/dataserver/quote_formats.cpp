/*
 * Turns daily and intraday bars into the text bodies the service answers with: CSV daily history
 * pages, same-day and real-time quote lines, two intraday layouts and an HTML look-up page.
 * Numbers go through std::to_chars in fixed notation, so the decimals argument alone sets the
 * digits written. Change and percent fields compare a bar with an optional previous bar.
 */
#include "dataserver/quote_formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "dataserver/calendar.h"
#include "platform/html_escape.h"

namespace tavrix::dataserver {
namespace {

void appendNumber(std::string& out, double value, int decimals) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // On a conversion error nothing is appended, leaving the field empty between commas;
    // formatPrice gives "0" instead.
    out.append(buf, ec == std::errc() ? end : buf);
}

void appendDailyLine(std::string& out, const DailyBar& bar, int decimals) {
    out += formatDayMonYY(bar.date);
    for (double v : {bar.open, bar.high, bar.low, bar.close}) {
        out += ',';
        appendNumber(out, v, decimals);
    }
    out += ',';
    // Volume is rounded to whole shares, and a negative value is written as 0.
    appendNumber(out, std::max(0.0, std::round(bar.volume)), 0);
    out += '\n';
}

std::string clockText(int minute, bool colon) {
    char buf[16];
    // The hour is taken modulo 100 to stay within two digits: minute 570 gives "09:30", or "0930"
    // without the colon.
    std::snprintf(buf, sizeof buf, colon ? "%02d:%02d" : "%02d%02d", (minute / 60) % 100, minute % 60);
    return buf;
}

// With no previous bar the change is 0.
double changeOf(const DailyBar& bar, const DailyBar* previous) { return previous ? bar.close - previous->close : 0.0; }

double percentOf(const DailyBar& bar, const DailyBar* previous) {
    // A zero previous close gives 0% instead of dividing by zero.
    return previous && previous->close != 0 ? 100.0 * (bar.close - previous->close) / previous->close : 0.0;
}

}  // namespace

std::string formatPrice(double value, int decimals) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string formatVolume(double shares) { return formatPrice(std::max(0.0, std::round(shares)), 0); }

std::string formatChange(double change, int decimals) {
    std::string text = formatPrice(std::fabs(change), decimals);
    // A change that prints as only zeros and a point gets no sign: 0.004 at 2 decimals prints
    // "0.00", not "+0.00".
    if (text.find_first_not_of("0.") == std::string::npos) return text;  // rounds to zero: no sign
    return (change < 0 ? "-" : "+") + text;
}

std::string formatPercent(double percent) { return formatChange(percent, 2) + "%"; }

std::vector<DailyBar> barsInRange(const std::vector<DailyBar>& bars, Date from, Date to) {
    // Both searches need bars oldest first. lower_bound finds the first bar on or after from, and
    // upper_bound the first bar after to.
    auto begin =
        std::lower_bound(bars.begin(), bars.end(), from, [](const DailyBar& bar, Date d) { return bar.date < d; });
    auto end = std::upper_bound(bars.begin(), bars.end(), to, [](Date d, const DailyBar& bar) { return d < bar.date; });
    // When from is after to, begin can pass end; the answer is then empty.
    if (begin >= end) return {};
    return {begin, end};
}

std::string dailyHistoryPage(const std::vector<DailyBar>& bars, int offset, int count, int decimals) {
    std::string page = std::string(kDailyHeader) + "\n";
    int n = static_cast<int>(bars.size());
    // Reserves about 48 bytes for each line actually written, or none when offset passes the
    // oldest bar.
    page.reserve(page.size() + static_cast<std::size_t>(std::clamp(n - offset, 0, count)) * 48);
    // Starts offset bars below the newest and counts down: with 10 bars, offset 3 and count 5, it
    // writes bars 6 down to 2.
    for (int i = n - 1 - offset, written = 0; i >= 0 && written < count; --i, ++written) {
        appendDailyLine(page, bars[i], decimals);
    }
    return page;
}

std::string historyTable(const std::vector<DailyBar>& bars, int decimals) {
    return dailyHistoryPage(bars, 0, static_cast<int>(bars.size()), decimals);
}

std::string sameDayQuote(const std::string& symbol, const DailyBar& bar, const DailyBar* previous, int decimals) {
    return "\"" + symbol + "\"," + formatPrice(bar.close, decimals) + ",\"" + formatMdyyyy(bar.date) + "\",\"" +
           kCloseTime + "\"," + formatChange(changeOf(bar, previous), decimals) + "," +
           formatPrice(bar.open, decimals) + "," + formatPrice(bar.high, decimals) + "," +
           formatPrice(bar.low, decimals) + "," + formatVolume(bar.volume) + "\r\n";
}

std::string quoteLine(const std::string& symbol, const DailyBar& bar, const DailyBar* previous, int decimals) {
    return "\"" + symbol + "\",\"" + kCloseTime + "\"," + formatPrice(bar.close, decimals) + "," +
           formatChange(changeOf(bar, previous), decimals) + ",\"" + formatPercent(percentOf(bar, previous)) + "\"," +
           formatPrice(bar.open, decimals) + "," + formatPrice(bar.high, decimals) + "," +
           formatPrice(bar.low, decimals) + "," + formatVolume(bar.volume) + "\r\n";
}

std::string plainIntraday(const std::vector<IntradayBar>& bars, int decimals) {
    std::string text;
    text.reserve(bars.size() * 56);
    for (const auto& bar : bars) {
        text += formatMmDdYyyy(bar.date) + ' ' + clockText(bar.minute, true);
        for (double v : {bar.open, bar.high, bar.low, bar.close}) text += ' ' + formatPrice(v, decimals);
        text += ' ' + formatVolume(bar.volume) + '\n';
    }
    return text;
}

std::string exchangeIntraday(const std::vector<IntradayBar>& bars, int decimals) {
    std::string text = std::string(kExchangeIntradayHeader) + "\n";
    text.reserve(bars.size() * 48 + text.size());
    for (const auto& bar : bars) {
        text += formatYyMmDd(bar.date) + ',' + clockText(bar.minute, false);
        for (double v : {bar.open, bar.high, bar.low, bar.close}) text += ',' + formatPrice(v, decimals);
        text += ',' + formatVolume(bar.volume) + '\n';
    }
    return text;
}

// The symbol and the exchange are HTML-escaped before going into the link and the cells.
std::string lookupPage(const std::string& symbol, const std::string& exchange) {
    std::string s = htmlEscape(symbol);
    std::string full = htmlEscape(exchange) + ":" + s;
    return "<html><head><title>Symbol look-up</title></head><body>\n"
           "<h3>Symbol look-up</h3>\n"
           "<table border=1><tr><th>Listing</th><th>Exchange</th></tr>\n"
           "<tr><td><a href=\"/q?s=" +
           full + "&amp;d=t\">" + s + "</a></td><td>" + htmlEscape(exchange) + "</td></tr>\n</table>\n</body></html>\n";
}

}  // namespace tavrix::dataserver
