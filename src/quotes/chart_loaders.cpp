/*
 * Loads a symbol's price bars into a QuoteTable from the services named in the remote config, as
 * daily bars or as intraday bars from one of two sources, with loadSeriesForFrequency choosing the
 * loader. Each loader first resets the table's marks with startLoad, then fills in the URL
 * placeholders, fetches with retries and reads the server's headers. It then checks that the
 * answer has enough lines and stores the newest bars oldest first in rows 1..barCount. Last,
 * realTimeTail may lay a real-time price over the newest bar. A failure sets loadError, and mostly
 * noDataReason, and returns false; the line helpers split answers at LF just as walkLines does.
 */
#include "quotes/chart_loaders.h"

#include <algorithm>
#include <cmath>

#include "config/remote_config_protocol.h"
#include "platform/fetch_failure.h"
#include "platform/fetch_habit.h"
#include "platform/text_util.h"
#include "quotes/number_text.h"
#include "quotes/price_answer.h"
#include "quotes/source_date.h"
#include "quotes/symbol_forms.h"

namespace tavrix {

namespace {

// The mark is added to a time or date cell whose bar holds a real-time price; intraday loads keep
// at most kIntradayBars of the newest lines.
constexpr std::string_view kRealTimeMark = " ( RT )";
constexpr int kIntradayBars = 520;

// Visits the lines of a response in order (split at LF, one trailing CR removed);
// f(index, line) returns false to stop.
template <typename F>
void walkLines(std::string_view text, F&& f) {
    std::size_t start = 0;
    // Indices count every LF, so "a\nb\n" visits "a", "b" and a last empty line at index 2; a text
    // without LF is one line at index 0.
    for (int index = 0;; ++index) {
        std::size_t lf = text.find('\n', start);
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        std::string_view line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(index, line) || lf == std::string_view::npos) return;
        start = lf + 1;
    }
}

// Counts lines the way walkLines visits them, so a trailing LF adds an empty last line to the
// count.
int lineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Position of the first empty line; the line count when there is none.
int firstEmptyLine(std::string_view text) {
    // count holds the last visited index plus one, which is the line count when no line is empty;
    // for "h\nx\n" the empty line at index 2 is found, so the header plus data lines number 2.
    int found = -1, count = 0;
    walkLines(text, [&](int i, std::string_view line) {
        count = i + 1;
        if (line.empty()) {
            found = i;
            return false;
        }
        return true;
    });
    return found >= 0 ? found : count;
}

// Position of the last non-empty line; -1 when every line is empty.
int lastNonEmptyLine(std::string_view text) {
    int last = -1;
    walkLines(text, [&](int i, std::string_view line) {
        if (!line.empty()) last = i;
        return true;
    });
    return last;
}

// Lines first..last (inclusive); positions beyond the text are left out.
std::vector<std::string_view> linesBetween(std::string_view text, int first, int last) {
    std::vector<std::string_view> out;
    if (last < first) return out;
    // The cap keeps a far-off `last` from reserving a huge vector, since the reserve is only a
    // hint.
    out.reserve(static_cast<std::size_t>(std::min(last - first + 1, 1024)));
    walkLines(text, [&](int i, std::string_view line) {
        // Stops the walk at the first line past `last`, so reading an early line never scans the
        // rest of a long answer.
        if (i > last) return false;
        if (i >= first) out.push_back(line);
        return true;
    });
    return out;
}

// An index outside the text, negative ones included, gives an empty view, so a missing line reads
// the same as an empty one.
std::string_view lineAt(std::string_view text, int index) {
    auto lines = linesBetween(text, index, index);
    return lines.empty() ? std::string_view() : lines.front();
}

std::string withoutChars(std::string_view text, std::string_view drop) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (drop.find(c) == std::string_view::npos) out += c;
    return out;
}

// Resets the marks and sets barCount to 0 before every load, so a load that fails early shows no
// bars of the symbol loaded before; loadError is not touched here.
void startLoad(QuoteTable& table, const std::string& symbol) {
    table.realTimeBar = false;
    table.samplePrices = false;
    table.adjustedPrices = false;
    table.noDataReason.clear();
    table.barCount = 0;
    table.loadedSymbol = symbol;
}

// What the data service says of its answer besides the prices: generated
// or adjusted ones, or why there are none.
void noteAnswerMarks(QuoteTable& table, const PageFetcher& fetcher) {
    // One header gives both marks, and an absent or unknown value leaves both false.
    const std::string kind = fetcher.answerHeader(protocol::kPricesHeader);
    table.samplePrices = kind == protocol::kSamplePrices;
    table.adjustedPrices = kind == protocol::kAdjustedPrices;
    table.noDataReason = fetcher.answerHeader(protocol::kNoDataHeader);
}

// Stores the error and returns false, so that a loader can end with `return fail(...)`.
bool fail(QuoteTable& table, LoadError error) {
    table.loadError = error;
    return false;
}

// Too little to chart, with the server's reason where there is one: its own
// words, the fetcher's (an HTTP error, no connection, an empty answer), or
// how much it sent.
bool tooLittle(QuoteTable& table, const PageFetcher& fetcher, std::string_view answer, int dataLines) {
    // A reason the server already gave in its header is kept; for example, with no such reason and
    // dataLines 1, the text reads "only 1 bar of prices".
    if (table.noDataReason.empty()) {
        const std::string failure = fetcher.failureText();
        // Nothing known of an empty answer leaves the reason to the loader's own words.
        if (answer.empty())
            table.noDataReason = failure == kEmptyAnswerText ? "the server has no prices for this symbol" : failure;
        else if (dataLines <= 0) table.noDataReason = "the server's answer is not a price table";
        else
            table.noDataReason = "the server sent only " + std::to_string(dataLines) +
                                 (dataLines == 1 ? " bar" : " bars") + " of prices, too few for a chart";
    }
    return fail(table, LoadError::NotEnoughHistory);
}

// An answer the checker refuses is no data, with the reason to show.
bool refuseAnswer(QuoteTable& table, const std::string& problem) {
    // barCount goes back to 0 because this can run after rows are stored, when loadedBarsProblem
    // refuses them.
    table.barCount = 0;
    table.noDataReason = "the server's answer is not a valid price table: " + problem;
    return fail(table, LoadError::NotEnoughHistory);
}

// The newest bar row after a load.
int newest(const QuoteTable& table) { return table.barCount; }

// Divides each numeric volume cell of rows 1..barCount by 100; cells without a number stay as they
// are, and a table without a volume column (-1) is left alone.
void scaleVolume(QuoteTable& table) {
    const int volume = table.columns().volume;
    if (volume < 0) return;
    for (int r = 1; r <= table.barCount; ++r)
        if (auto v = table.cellValue(r, volume)) table.setCell(r, volume, *v / 100.0f);
}

// Which loader runs the tail, for its symbol condition and its bar mark.
enum class Loader { Daily, Intraday };

struct RealTimeQuote {
    std::string time;
    std::string price;
};

// Requests YRT + symbol, waiting for an idle fetcher; fields 1 (time, quotes removed) and 2 (price).
RealTimeQuote requestRealTimeQuote(LoadEnvironment& env, const std::string& quoteSymbol) {
    RealTimeQuote q;
    // Without a YRT address the quote stays empty, so the tail changes nothing but lastShownBar.
    if (env.config.YRT.empty()) return q;
    FetchOutcome got =
        fetchWithRetries(env.fetcher, env.events, env.config.YRT + quoteSymbol, BusyPolicy::WaitUntilIdle);
    if (got.text.empty()) return q;
    // The answer is one line; its line end is not part of the price.
    std::string line = withoutChars(got.text, "\r\n");
    q.time = withoutChars(fieldAt(line, 1), "\"");
    q.price = std::string(text::trimView(fieldAt(line, 2)));
    return q;
}

// Steps 3..9 of the tail shared by the loaders: the real-time price update and the mark.
bool realTimeTail(QuoteTable& table, LoadEnvironment& env, Loader loader, bool symbolAllowed,
                  const std::string& quoteSymbol, const std::string& sameDayDate) {
    // The update needs real time on and a symbol that is allowed. An intraday load also needs a
    // frequency no lower than RT3, and RT3 must parse: with RT3 "2" and frequency 1, no quote is
    // requested.
    bool run = env.realTime && symbolAllowed;
    if (run && loader == Loader::Intraday) {
        auto lowest = parseNumber(env.config.RT3);
        run = lowest && env.frequency >= *lowest;
    }
    if (run && table.barCount > 0) {
        RealTimeQuote q = requestRealTimeQuote(env, quoteSymbol);
        // A price that does not parse or is not finite as a float leaves the loaded bar as it is.
        if (auto price = parseNumber(q.price); price && std::isfinite(static_cast<float>(*price))) {
            const auto& col = table.columns();
            const int row = newest(table);
            const float p = static_cast<float>(*price);
            table.realTimeBar = true;
            table.setCell(row, col.close, p);
            // The close takes the price, and low and high widen only as far as needed to hold it:
            // a low of 10.5 with a price of 10.2 becomes 10.2.
            if (auto low = table.cellValue(row, col.low); low && *low > p) table.setCell(row, col.low, p);
            if (auto high = table.cellValue(row, col.high); high && *high < p) table.setCell(row, col.high, p);
            // Only a time with a colon is written; the date or time cell is changed only when one
            // is present, apart from the bare intraday mark below.
            bool timed = !q.time.empty() && q.time.find(':') != std::string::npos;
            if (loader == Loader::Daily) {
                if (timed) {
                    // The date comes from the same-day quote when that quote made the newest bar,
                    // and otherwise from today's local day.
                    std::string day =
                        !sameDayDate.empty() ? sameDayDate : formatDayMonYear(calendarDay(env.clock.localNow()));
                    table.setCell(row, col.date, day + " " + q.time + std::string(kRealTimeMark));
                }
            } else if (timed && col.time >= 0) {
                table.setCell(row, col.time, q.time + std::string(kRealTimeMark));
            } else {
                // An intraday quote without a usable time still marks the newest bar with the bare
                // mark.
                table.setCell(row, col.time, kRealTimeMark);
            }
        }
    }
    // Set on every path that reaches here, whether or not a price was applied.
    table.lastShownBar = table.barCount;
    return true;
}

std::string intradayUrl(const LoadEnvironment& env, const std::string& requestSymbol) {
    std::string url = text::replaceAll(env.config.SH3, "(symbol)", requestSymbol);
    url = text::replaceAll(url, "(random)", randomText(env.random));
    return text::replaceAll(url, "(interval)", frequencyText(env.frequency));
}

// A same-day quote that became (or may become) the newest daily bar.
struct SameDayQuote {
    bool accepted = false;
    std::string date, time, open, high, low, last, volume;
};

// Fetches the same-day quote; false when the fetcher stayed busy.
bool fetchSameDayQuote(LoadEnvironment& env, const std::string& lowerSymbol, std::chrono::sys_days newestDay,
                       SameDayQuote& quote) {
    // Gives up when the fetcher is busy, and the caller then fails the whole load; an empty answer
    // returns true with the quote not accepted.
    FetchOutcome got = fetchWithRetries(env.fetcher, env.events,
                                        text::replaceAll(env.config.SDY, "(symbol)", lowerSymbol), BusyPolicy::GiveUp);
    if (got.gaveUpBusy) return false;
    std::string text = withoutChars(got.text, "\r\n\"");
    if (text::trimView(text).empty()) return true;
    // Field 1 is the last price, 2 the date, 3 the time and 5..8 open, high, low and volume; field
    // 4 is not read.
    auto field = [&](int i) { return std::string(text::trimView(fieldAt(text, i))); };
    quote.last = field(1);
    quote.date = field(2);
    quote.time = field(3);
    quote.open = field(5);
    quote.high = field(6);
    quote.low = field(7);
    quote.volume = field(8);
    auto day = parseSourceDate(quote.date);
    bool numbers =
        parseNumber(quote.open) && parseNumber(quote.high) && parseNumber(quote.low) && parseNumber(quote.last);
    // Accepted only with a parsed date newer than the newest loaded bar and four parsed prices;
    // the volume is not checked.
    quote.accepted = day && numbers && *day > newestDay;
    return true;
}

// A line without a comma is parsed whole as a date.
std::optional<std::chrono::sys_days> dateUpToComma(std::string_view line) {
    return parseSourceDate(line.substr(0, line.find(',')));
}

}  // namespace

std::string_view frequencyText(int frequency) {
    static constexpr std::string_view kTexts[] = {"5", "10", "15", "30", "60", "D"};
    // Any frequency outside 0..5 falls back to the daily "D".
    return frequency >= 0 && frequency < 6 ? kTexts[frequency] : kTexts[5];
}

std::vector<std::string_view> responseLines(std::string_view text) {
    std::vector<std::string_view> lines;
    walkLines(text, [&](int, std::string_view line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

std::string randomText(Random& random) {
    auto draw = [&] {
        double u = random.next();
        if (!(u >= 0.0) || u >= 1.0) u = 0.0;
        return std::to_string(static_cast<int>(10000.0 * u)).substr(0, 3);
    };
    std::string first = draw();
    return first + draw();
}

bool loadDailySeries(QuoteTable& table, LoadEnvironment& env, const std::string& symbol) {
    startLoad(table, symbol);
    const RemoteConfig& cfg = env.config;
    if (cfg.SHI.empty()) return fail(table, LoadError::ServerBusy);
    const std::string request = caretSymbol(symbol);
    const std::string requestLower = text::lower(request);

    const std::tm now = env.clock.localNow();
    // tm_mon is 0-based and goes into m1 and m2 as it is, and y1 lies two years before y2.
    const int year = now.tm_year + 1900, month0 = now.tm_mon, day = now.tm_mday;
    std::string url = text::replaceAll(cfg.SHI, "(symbol)", requestLower);
    url = text::replaceAll(url, "(y1)", std::to_string(year - 2));
    url = text::replaceAll(url, "(m1)", std::to_string(month0));
    url = text::replaceAll(url, "(d1)", std::to_string(day));
    url = text::replaceAll(url, "(y2)", std::to_string(year));
    url = text::replaceAll(url, "(m2)", std::to_string(month0));
    url = text::replaceAll(url, "(d2)", std::to_string(day));

    FetchOutcome page1 = fetchWithRetries(env.fetcher, env.events, url, BusyPolicy::GiveUp);
    if (page1.gaveUpBusy) return fail(table, LoadError::ServerBusyRetry);
    noteAnswerMarks(table, env.fetcher);
    std::string page2;
    bool hasPage2 = false;
    // An answer of exactly 202 lines is taken to be a full page, and the older page is asked for
    // by turning "y=0" into "y=200"; a busy fetcher here leaves only page 1.
    if (lineCount(page1.text) == 202) {
        FetchOutcome second =
            fetchWithRetries(env.fetcher, env.events, text::replaceAll(url, "y=0", "y=200"), BusyPolicy::GiveUp);
        if (!second.gaveUpBusy) {
            page2 = std::move(second.text);
            hasPage2 = true;
        }
    }

    table.setHeader(lineAt(page1.text, 0), false);
    if (!table.hasRequiredColumns()) return tooLittle(table, env.fetcher, page1.text, 0);
    const int j = firstEmptyLine(page1.text);
    if (j <= 29) return tooLittle(table, env.fetcher, page1.text, j - 1);
    if (auto problem = priceAnswerProblem(page1.text)) return refuseAnswer(table, *problem);
    const int dateColumn = table.columns().date;

    // Same-day quote for a newest line older than today.
    SameDayQuote quote;
    const std::string_view newestLine = lineAt(page1.text, 1);
    if (!cfg.SDY.empty()) {
        auto newestDay = parseSourceDate(fieldAt(newestLine, dateColumn));
        if (newestDay && *newestDay < calendarDay(now)) {
            if (!fetchSameDayQuote(env, requestLower, *newestDay, quote))
                return fail(table, LoadError::ServerBusyRetry);
        }
    }

    // Both pages only when page 2 ends before page 1 begins.
    bool both = false;
    int j2 = 0;
    if (hasPage2 && lineCount(page2) > 11) {
        auto oldest1 = dateUpToComma(lineAt(page1.text, 200));
        auto newest2 = dateUpToComma(lineAt(page2, 1));
        both = oldest1 && newest2 && *oldest1 > *newest2;
        if (both) {
            if (auto problem = priceAnswerProblem(page2)) return refuseAnswer(table, "the older page: " + *problem);
            j2 = firstEmptyLine(page2);
        }
    }

    // Oldest first: page 2's lines j2-1..1, then page 1's j-1..1; only the newest that fit.
    const int capacity = kMaxBars - (quote.accepted ? 1 : 0);
    const int fromPage1 = j - 1;
    const int fromPage2 = both ? std::max(j2 - 1, 0) : 0;
    int skip = std::max(0, fromPage1 + fromPage2 - capacity);
    int row = 0;
    auto store = [&](std::string_view line) {
        table.setRow(++row, line);
        // A row whose date text matches the row before overwrites it, so for a repeated date the
        // line stored later stays and the bar count shrinks by one.
        if (row >= 2 && table.textView(row, dateColumn) == table.textView(row - 1, dateColumn)) --row;
    };
    auto storePage = [&](std::string_view text, int count) {
        int take = count - std::min(skip, count);
        skip -= count - take;
        std::vector<std::string_view> lines = linesBetween(text, 1, take);
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) store(*it);
    };
    if (both) storePage(page2, fromPage2);
    storePage(page1.text, fromPage1);

    std::string sameDayDate;
    if (quote.accepted && row < kMaxBars) {
        const auto& col = table.columns();
        table.setFreshRow(++row);
        table.setCell(row, col.date, quote.date + " " + quote.time);
        table.setCell(row, col.open, quote.open);
        table.setCell(row, col.high, quote.high);
        table.setCell(row, col.low, quote.low);
        table.setCell(row, col.close, quote.last);
        table.setCell(row, col.volume, quote.volume);
        sameDayDate = quote.date;
    }
    table.barCount = static_cast<std::int16_t>(row);

    scaleVolume(table);
    // Symbols starting with '^' or '.' get no quote request: the newest bar is only marked, on its
    // time cell when there is a time column.
    if (!request.empty() && (request.front() == '^' || request.front() == '.')) {
        table.realTimeBar = true;
        const int time = table.columns().time;
        if (time >= 0)
            table.setCell(newest(table), time, table.cellText(newest(table), time) + std::string(kRealTimeMark));
        table.lastShownBar = table.barCount;
        return true;
    }
    // The quote is asked for with the symbol as given, and only for plain stock symbols.
    return realTimeTail(table, env, Loader::Daily, isPlainStockSymbol(symbol), symbol, sameDayDate);
}

bool loadPlainIntradaySeries(QuoteTable& table, LoadEnvironment& env, const std::string& symbol) {
    startLoad(table, symbol);
    const RemoteConfig& cfg = env.config;
    if (cfg.SRC.empty() || cfg.SH3.empty()) return fail(table, LoadError::IntradayUnavailable);
    std::string url = intradayUrl(env, plainSourceSymbol(symbol));
    // The config URL's real-time switch follows env.realTime, and realTimeBar records whether the
    // final URL still asks for real time, in any letter case; it gates the tail below.
    if (!env.realTime) url = text::replaceAll(url, "realTime=true", "realTime=false");
    if (text::upper(url).find("REALTIME=TRUE") != std::string::npos) table.realTimeBar = true;

    FetchOutcome got = fetchWithRetries(env.fetcher, env.events, url, BusyPolicy::GiveUp);
    if (got.gaveUpBusy) return fail(table, LoadError::ServerBusyRetry);
    noteAnswerMarks(table, env.fetcher);
    table.setHeader(cfg.SF3, true);
    if (!table.hasRequiredColumns()) return fail(table, LoadError::NotEnoughHistory);
    const int last = lastNonEmptyLine(got.text);
    if (last <= 29) return tooLittle(table, env.fetcher, got.text, last + 1);
    const int bars = std::min(last, kIntradayBars);
    std::vector<std::string_view> lines = linesBetween(got.text, last - bars + 1, last);
    std::string buffer;
    for (int i = 1; i <= bars; ++i) {
        buffer.assign(lines[static_cast<std::size_t>(i - 1)]);
        // Spaces become commas, so the line reaches setRow with commas between its fields.
        std::replace(buffer.begin(), buffer.end(), ' ', ',');
        table.setRow(i, buffer);
    }
    table.barCount = static_cast<std::int16_t>(bars);
    // The stored bars are checked after storing; a refusal sets barCount back to 0.
    if (auto problem = loadedBarsProblem(table)) return refuseAnswer(table, *problem);

    scaleVolume(table);
    // The tail runs only when the URL asked for real time and the symbol is a plain stock or an
    // index.
    bool allowed = table.realTimeBar && (isPlainStockSymbol(symbol) || isIndexSymbol(symbol));
    return realTimeTail(table, env, Loader::Intraday, allowed, caretSymbol(symbol), {});
}

bool loadExchangeIntradaySeries(QuoteTable& table, LoadEnvironment& env, const std::string& symbol) {
    startLoad(table, symbol);
    const RemoteConfig& cfg = env.config;
    if (cfg.SRC.empty() || cfg.SH3.empty()) return fail(table, LoadError::SignalServerUnavailable);
    std::string request = exchangeSymbol(symbol);

    // Exchange look-up: "...=NASDAQ:MSFT..." turns MSFT into NASDAQ:MSFT.
    if (request.find(':') == std::string::npos && !cfg.SH2.empty()) {
        FetchOutcome look = fetchWithRetries(env.fetcher, env.events, text::replaceAll(cfg.SH2, "(symbol)", request),
                                             BusyPolicy::GiveUp);
        if (look.gaveUpBusy) return fail(table, LoadError::ServerBusyRetry);
        std::size_t p = request.empty() ? std::string::npos : look.text.find(":" + request);
        if (p != std::string::npos && p > 0) {
            std::size_t e = look.text.rfind('=', p - 1);
            if (e != std::string::npos) request = look.text.substr(e + 1, p - e) + request;
        }
    }

    FetchOutcome got = fetchWithRetries(env.fetcher, env.events, intradayUrl(env, request), BusyPolicy::GiveUp);
    if (got.gaveUpBusy) return fail(table, LoadError::ServerBusyRetry);
    noteAnswerMarks(table, env.fetcher);
    table.setHeader(withoutChars(lineAt(got.text, 0), "\""), true);
    if (!table.hasRequiredColumns()) return tooLittle(table, env.fetcher, got.text, 0);
    const int j = firstEmptyLine(got.text);
    if (j <= 29) return tooLittle(table, env.fetcher, got.text, j - 1);
    // The newest lines that fit (the source lists oldest first).
    const int bars = std::min(j - 1, kIntradayBars);
    std::vector<std::string_view> lines = linesBetween(got.text, j - bars, j - 1);
    const auto& col = table.columns();
    for (int i = 1; i <= bars; ++i) {
        table.setRow(i, lines[static_cast<std::size_t>(i - 1)]);
        // Positions past the end of the text give empty pieces, so a four-character "abcd" becomes
        // "cd//ab".
        std::string d = table.cellText(i, col.date);  // yymmdd -> mm/dd/yy
        auto mid = [&](std::size_t from, std::size_t n) { return from < d.size() ? d.substr(from, n) : std::string(); };
        table.setCell(i, col.date, mid(2, 2) + "/" + mid(4, 2) + "/" + mid(0, 2));
        if (col.time >= 0) {  // hhmm -> hh:mm
            std::string t = table.cellText(i, col.time);
            // The first two and last two characters are joined, so "930" becomes "93:30".
            table.setCell(i, col.time, t.substr(0, 2) + ":" + t.substr(t.size() - std::min<std::size_t>(2, t.size())));
        }
        if (col.volume >= 0) {
            auto v = table.cellValue(i, col.volume);
            // This loader scales volume here rather than through scaleVolume: a volume of 1000 or
            // less, or one without a number, becomes 0, and a larger one is divided by 100.
            table.setCell(i, col.volume, v && *v > 1000.0f ? *v / 100.0f : 0.0f);
        }
    }
    table.barCount = static_cast<std::int16_t>(bars);
    if (auto problem = loadedBarsProblem(table)) return refuseAnswer(table, *problem);

    // An "INDEX:" request, given or found by the look-up, marks the newest bar as real-time
    // without asking for a quote.
    if (request.rfind("INDEX:", 0) == 0) {
        table.realTimeBar = true;
        table.setCell(newest(table), col.time, kRealTimeMark);
        table.lastShownBar = table.barCount;
        return true;
    }
    return realTimeTail(table, env, Loader::Intraday, isPlainStockSymbol(symbol), caretSymbol(symbol), {});
}

// The daily frequency always takes the daily loader; for intraday, SRC "1" or "2" picks the
// source, and any other value resets the table and returns false without setting loadError.
bool loadSeriesForFrequency(QuoteTable& table, LoadEnvironment& env, const std::string& symbol) {
    if (env.frequency == kDailyFrequency) return loadDailySeries(table, env, symbol);
    if (env.config.SRC == "1") return loadExchangeIntradaySeries(table, env, symbol);
    if (env.config.SRC == "2") return loadPlainIntradaySeries(table, env, symbol);
    startLoad(table, symbol);
    return false;
}

}  // namespace tavrix
