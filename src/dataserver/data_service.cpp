/*
 * Answers the service's HTTP targets without any socket. parseTarget percent-decodes a target into
 * a path and query map, routeOf picks the first matching entry of the route table, and that
 * route's member builds a Reply from a Snapshot copied under the mutex. For an upstream source,
 * prepare runs before handle and uses the route's symbol function to have the store fetch those
 * series first. Settings changed through the setters are guarded by mutex_ and reach requests only
 * through snapshot(). Prices come from a SeriesStore built from the folder's files and the
 * optional upstream cache.
 */
#include "dataserver/data_service.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

#include "dataserver/calendar.h"
#include "dataserver/config_reply.h"
#include "dataserver/csv_prices.h"
#include "dataserver/market_universe.h"
#include "dataserver/price_series.h"
#include "dataserver/quote_formats.h"
#include "dataserver/symbols.h"
#include "dataserver/web_pages.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {
namespace {

// The market map asks for 51 symbols at a time.
constexpr std::size_t kMaxQuoteSymbols = 100;
// The number of lines dailyHistory asks for when the request has no z parameter.
constexpr int kDailyPageLines = 200;
// The start of a range whose start parameters are absent.
const Date kEarliest{std::chrono::year{1800}, std::chrono::January, std::chrono::day{1}};

// A 200 answer; the content type is plain text unless one is given.
Reply text(std::string body, const char* type = "text/plain") { return {200, type, std::move(body)}; }
// Prices as text, marked when they are generated or adjusted ones.
Reply prices(std::string body, bool sample, bool adjusted) {
    Reply reply{200, "text/plain", std::move(body)};
    reply.samplePrices = sample;
    reply.adjustedPrices = adjusted;
    return reply;
}
Reply html(std::string body) { return {200, "text/html", std::move(body)}; }
// A 400 answer whose body names the reason, for example "Bad Request: missing symbol".
Reply badRequest(const std::string& why) { return {400, "text/plain", "Bad Request: " + why + "\n"}; }
Reply notFound() { return {404, "text/plain", "Not Found\n"}; }

// The value of one hex digit in either case; -1 marks any other character, which decode treats as
// a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes text; "+" becomes a blank only when plusIsBlank is set, which holds for query
// keys and values but not for the path. With it set, "a%2Fb+c" gives "a/b c". A "%" without two
// more characters, or with a non-hex digit after it, gives nullopt, and handle then refuses the
// whole target.
std::optional<std::string> decode(const std::string& text, bool plusIsBlank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Points into params, so the pointer is only usable while that map lives; null when the key is
// absent.
const std::string* param(const QueryParams& params, const std::string& key) {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

// The whole text must be one decimal int: "", "12x" and out-of-range values give nullopt, a
// leading "+" is refused by from_chars, and "-3" parses as -3.
std::optional<int> toInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The symbol parameter "s": present and well formed.
std::optional<std::string> symbolParam(const QueryParams& params, std::string& error) {
    const std::string* s = param(params, "s");
    if (!s || s->empty()) {
        error = "missing symbol";
        return std::nullopt;
    }
    if (!isValidSymbol(*s)) {
        error = "malformed symbol";
        return std::nullopt;
    }
    return text::upper(*s);
}

// A date from three parameters (0-based month, day, year), for example a, b, c.
// Absent parameters give `fallback`; a day past the month's end is the month's last day.
std::optional<Date> dateParam(const QueryParams& params, const char* monthKey, const char* dayKey, const char* yearKey,
                              Date fallback, std::string& error) {
    const std::string* m = param(params, monthKey);
    const std::string* d = param(params, dayKey);
    const std::string* y = param(params, yearKey);
    if (!m && !d && !y) return fallback;
    if (!m || !d || !y) {
        error = std::string("incomplete date ") + monthKey + dayKey + yearKey;
        return std::nullopt;
    }
    auto month = toInt(*m), day = toInt(*d), year = toInt(*y);
    // The month is 0-based (0 to 11), and the day range is checked against 31 before it is clamped
    // to the month's real length below.
    if (!month || !day || !year || *month < 0 || *month > 11 || *day < 1 || *day > 31 || *year < 1800 || *year > 2400) {
        error = std::string("malformed date ") + monthKey + dayKey + yearKey;
        return std::nullopt;
    }
    // Finds the month's last day. Example: month 1, day 31, year 2023 gives February's last day,
    // 28, so the date is 2023-02-28.
    std::chrono::year_month_day_last last{
        std::chrono::year{*year}, std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(*month + 1)}}};
    int dayOfMonth = std::min(*day, static_cast<int>(static_cast<unsigned>(last.day())));
    return makeDate(*year, *month + 1, dayOfMonth);
}

// 0 stands for daily bars ("D" or "d"); only 5, 10, 15, 30 and 60 minutes are accepted.
std::optional<int> intervalMinutes(const std::string& text) {
    if (text == "D" || text == "d") return 0;
    auto value = toInt(text);
    if (value && (*value == 5 || *value == 10 || *value == 15 || *value == 30 || *value == 60)) return value;
    return std::nullopt;
}

// The symbols of a quote list ("IBM+MSFT", "ibm,msft"), upper case, as given.
std::vector<std::string> symbolList(const std::string& list) {
    std::vector<std::string> symbols;
    std::string current;
    for (char c : list + " ") {
        if (c == ' ' || c == ',' || c == '+') {
            if (!current.empty()) symbols.push_back(text::upper(current));
            current.clear();
        } else {
            current += c;
        }
    }
    return symbols;
}

// The exchange a market activity page names by its "e" parameter; empty when none.
std::string exchangeParam(const QueryParams& params) {
    // Maps each accepted "e" code to an exchange name; an absent or unknown code gives an empty
    // string.
    static const std::map<std::string, std::string> kExchanges = {{"O", "NASDAQ"}, {"AQ", "AMEX"}, {"NQ", "NYSE"}};
    const std::string* e = param(params, "e");
    auto it = e ? kExchanges.find(*e) : kExchanges.end();
    return it == kExchanges.end() ? std::string() : it->second;
}

// How an index component page names its index: by a parameter (AMEX, CBOE),
// or by the page's own name (PHLX: /products/sectors/NAME) when null.
const char* indexKeyParam(ComponentStyle style) {
    switch (style) {
        case ComponentStyle::Amex:
            return "Product_Symbol";
        case ComponentStyle::Cboe:
            return "FILE";
        case ComponentStyle::Phlx:
            break;
    }
    return nullptr;
}

// The key of the index a component page asks for; nullopt when its parameter is missing.
std::optional<std::string> indexKey(ComponentStyle style, const Request& request) {
    // For Phlx the key is what follows the last "/", so "/products/sectors/X" gives "X".
    if (const char* name = indexKeyParam(style)) {
        const std::string* key = param(request.params, name);
        return key ? std::optional<std::string>(*key) : std::nullopt;
    }
    return request.path.substr(request.path.rfind('/') + 1);
}

// The symbols whose prices a route's answer reads.

std::vector<std::string> oneSymbol(const Request& request) {
    // This and the functions below it serve as route symbol functions for prepare. They never
    // refuse a request: bad input gives an empty list, and the route's own answer gives the
    // refusal.
    const std::string* s = param(request.params, "s");
    if (s && isValidSymbol(*s)) return {text::upper(*s)};
    return {};
}

std::vector<std::string> quoteSymbols(const Request& request) {
    const std::string* s = param(request.params, "s");
    std::vector<std::string> symbols = s ? symbolList(*s) : std::vector<std::string>{};
    // Over the limit nothing is fetched, since quotes refuses such a list anyway.
    if (symbols.size() > kMaxQuoteSymbols) return {};  // refused when answered
    // Drops malformed names in the same way quotes skips them.
    std::erase_if(symbols, [](const std::string& symbol) { return !isValidSymbol(symbol); });
    return symbols;
}

// An unknown or missing index key gives no symbols.
template <ComponentStyle style>
std::vector<std::string> indexMembers(const Request& request) {
    const auto key = indexKey(style, request);
    const IndexComponents* index = key ? findIndexComponents(style, *key) : nullptr;
    if (!index) return {};
    return {index->members.begin(), index->members.end()};
}

std::vector<std::string> listedSymbols(const Request& request) {
    std::vector<std::string> symbols;
    // The exchange name comes from exchangeParam and is empty for an unknown or absent "e".
    for (const auto& listing : exchangeListings(exchangeParam(request.params))) symbols.push_back(listing.symbol);
    return symbols;
}

// Builds a table row from the last bar, with the change measured against the bar before it. Closes
// 10 then 11 give a change of 1 and a percentage of 10. A single bar gives a change of 0, and a
// previous close of 0 gives a percentage of 0 instead of a division by zero.
StockRow stockRow(const std::string& symbol, const PriceSeries& series) {
    StockRow row;
    row.symbol = symbol;
    row.company = companyName(symbol);
    // With no bars, only the symbol and company name are filled in.
    if (series.bars.empty()) return row;
    const DailyBar& bar = series.bars.back();
    const DailyBar* previous = series.bars.size() > 1 ? &series.bars[series.bars.size() - 2] : nullptr;
    double change = previous ? bar.close - previous->close : 0.0;
    row.last = formatPrice(bar.close, series.decimals);
    row.change = formatChange(change, series.decimals);
    row.percentValue = previous && previous->close != 0 ? 100.0 * change / previous->close : 0.0;
    row.percent = formatPercent(row.percentValue);
    row.volumeValue = bar.volume;
    row.volume = formatVolume(bar.volume);
    return row;
}

}  // namespace

// Splits the query on "&". The loop condition start <= size also reads the last piece, and empty
// pieces from "&&" or a trailing "&" are skipped. A piece with no "=" gets an empty value. emplace
// keeps the first of two equal keys, so "s=IBM&s=MSFT" gives s=IBM. One bad escape refuses the
// whole query.
std::optional<QueryParams> parseQuery(const std::string& query) {
    QueryParams params;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string piece = query.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t eq = piece.find('=');
            auto key = decode(piece.substr(0, eq), true);
            auto value = decode(eq == std::string::npos ? std::string() : piece.substr(eq + 1), true);
            if (!key || !value) return std::nullopt;
            params.emplace(std::move(*key), std::move(*value));
        }
        start = end + 1;
    }
    return params;
}

// Without a "?" the query is empty and the whole target is the path. The path is decoded with "+"
// kept as "+".
std::optional<Request> parseTarget(const std::string& target) {
    const std::size_t q = target.find('?');
    auto path = decode(target.substr(0, q), false);
    auto params = parseQuery(q == std::string::npos ? std::string() : target.substr(q + 1));
    if (!path || !params) return std::nullopt;
    return Request{std::move(*path), std::move(*params)};
}

// Loads the folder files first, then builds the upstream if one is configured, then builds the
// store around both. An upstream that cannot be built adds one warning line and leaves upstream_
// null, so the store works from the files alone.
DataService::DataService(DataServerOptions options) : options_(std::move(options)) {
    std::vector<PriceFile> files;
    if (!options_.dataDir.empty()) files = loadPriceFolder(options_.dataDir, warnings_);
    if (!options_.upstream.source.empty()) {
        std::string error;
        auto source = upstreamSource(options_.upstream.source, error);
        std::optional<PriceColumnMap> columns;
        if (source && !options_.upstream.columns.empty()) {
            // A column map that does not parse leaves error set, so no upstream is built.
            columns = tavrix::parseColumnMap(options_.upstream.columns, error);
            if (columns) source->columns = *columns;
        }
        // The key given with the options (the user's key file), else the source's environment variable.
        std::string key = options_.upstream.apiKey;
        // The environment variable is only read when the options give no key.
        if (key.empty() && source && source->needsKey())
            if (const char* variable = std::getenv(source->keyVariable.c_str())) key = variable;
        if (source && source->needsKey() && key.empty()) error = "the upstream needs its key in " + source->keyVariable;
        if (source && !options_.upstream.origin.empty()) {
            const std::size_t hostStart = source->urlTemplate.find("://") + 3;
            const std::size_t pathStart = source->urlTemplate.find('/', hostStart);
            source->urlTemplate = options_.upstream.origin + source->urlTemplate.substr(pathStart);
        }
        if (source && error.empty()) upstream_ = std::make_unique<UpstreamCache>(*source, key, options_.upstream);
        else warnings_.push_back("no upstream: " + error);
    }
    store_ = std::make_unique<SeriesStore>(std::move(files), upstream_.get());
    // When the chosen source was marked unusable and no upstream exists, the store is told to stop
    // generating. unavailableReply then reports options_.upstream.unusable as the reason.
    if (!upstream_ && !options_.upstream.unusable.empty()) store_->stopGenerating();
    if (!options_.updateKeyPem.empty()) {
        // A key that does not parse leaves signer_ empty, so upgradeSignature answers 404.
        signer_ = Ed25519Signer::fromPem(options_.updateKeyPem);
        if (!signer_) warnings_.push_back("the update key is no Ed25519 private key; upgrades are served unsigned");
    }
}

// The server sets this after binding, once the port is known; configuration replies embed it.
void DataService::setBaseUrl(const std::string& base) {
    std::lock_guard lock(mutex_);
    base_ = base;
}

std::string DataService::baseUrl() const {
    std::lock_guard lock(mutex_);
    return base_;
}

// Copies every setting a request reads under one lock, so one request sees a consistent set even
// while setters run on other threads. today is resolved once here for the whole request.
DataService::Snapshot DataService::snapshot() const {
    std::lock_guard lock(mutex_);
    return {base_,
            options_.config,
            options_.versionText,
            options_.upgradeBytes,
            signer_,
            options_.today ? *options_.today : localToday(),
            options_.historyIncludesToday,
            options_.plainIntradayBars,
            options_.exchangeIntradayBars};
}

// Every path the service answers, with the symbols whose prices its answer reads.
const std::vector<DataService::Route>& DataService::routes() {
    // clang-format off
    static const std::vector<Route> table = {
        {"/cgi-bin/lc.cgi", false, &DataService::configuration, nullptr},
        {"/cgi-bin/link.cgi", false, &DataService::libraryList, nullptr},
        {"/cgi-bin/banner2.cgi", false, &DataService::banner, nullptr},
        {"/download/marothversion.htm", false, &DataService::versionText, nullptr},
        {"/download/maroth2", false, &DataService::upgrade, nullptr},
        {"/download/maroth2.sig", false, &DataService::upgradeSignature, nullptr},
        {"/", false, &DataService::home, nullptr},
        {"/help.htm", false, &DataService::help, nullptr},
        {"/start/", true, &DataService::startPages, nullptr},
        {"/data/daily", false, &DataService::dailyHistory, oneSymbol},
        {"/data/history", false, &DataService::historicalTable, oneSymbol},
        {"/data/sameday", false, &DataService::sameDay, oneSymbol},
        {"/data/quote", false, &DataService::quotes, quoteSymbols},
        {"/data/intraday/plain", false, &DataService::intraday<false>, oneSymbol},
        {"/data/intraday/exchange", false, &DataService::intraday<true>, oneSymbol},
        {"/data/lookup", false, &DataService::lookup, nullptr},
        {"/q", false, &DataService::stockPage<false>, oneSymbol},
        {"/q/bc", false, &DataService::stockPage<true>, oneSymbol},
        {"/chart/image", false, &DataService::chartImage, oneSymbol},
        {"/othProd/prodInf/OpPiIndComp.jsp", false, &DataService::indexComponents<ComponentStyle::Amex>,
         indexMembers<ComponentStyle::Amex>},
        {"/Common/PageViewer.asp", false, &DataService::indexComponents<ComponentStyle::Cboe>,
         indexMembers<ComponentStyle::Cboe>},
        {"/products/sectors/", true, &DataService::indexComponents<ComponentStyle::Phlx>,
         indexMembers<ComponentStyle::Phlx>},
        {"/mnvl", false, &DataService::marketActivity<ActivityKind::VolumeLeaders>, listedSymbols},
        {"/mnpg", false, &DataService::marketActivity<ActivityKind::Gainers>, listedSymbols},
        {"/mnpl", false, &DataService::marketActivity<ActivityKind::Losers>, listedSymbols},
    };
    // clang-format on
    return table;
}

// Only the path strings of the table, in table order.
std::vector<std::string> DataService::routePaths() {
    std::vector<std::string> paths;
    for (const Route& route : routes()) paths.emplace_back(route.path);
    return paths;
}

// The first match in table order wins. Prefix routes match any path that begins with them, while
// "/" must match exactly, so "/x" falls through to the information pages in route().
const DataService::Route* DataService::routeOf(const std::string& path) {
    for (const Route& route : routes()) {
        if (route.prefix ? path.starts_with(route.path) : path == route.path) return &route;
    }
    return nullptr;
}

// An exception thrown while answering becomes a 500 whose body carries the exception's message; a
// target with a bad escape becomes a 400 before any route runs.
Reply DataService::handle(const std::string& target) {
    auto request = parseTarget(target);
    if (!request) return badRequest("malformed escape");
    try {
        return route(*request, snapshot());
    } catch (const std::exception& e) {
        return {500, "text/plain", std::string("Internal Server Error: ") + e.what() + "\n"};
    }
}

// The page name passed to infoPage is the path without its leading "/"; the bare path "/" is
// matched by the home route above.
Reply DataService::route(const Request& request, const Snapshot& s) {
    if (const Route* route = routeOf(request.path)) return (this->*route->answer)(request, s);
    // Any other page name: one of the information pages the home page links to.
    if (request.path.size() > 1) {
        if (auto page = infoPage(request.path.substr(1))) return html(*page);
    }
    return notFound();
}

// done runs at once when there is no upstream, the target does not parse, or the route reads no
// prices. Otherwise the route's symbols and today() go to the store, which gets done. This uses
// today() directly rather than a snapshot.
void DataService::prepare(const std::string& target, std::function<void()> done) {
    if (!upstream_) return done();
    auto request = parseTarget(target);
    const Route* route = request ? routeOf(request->path) : nullptr;
    if (!route || !route->symbols) return done();
    store_->prepare(route->symbols(*request), today(), std::move(done));
}

// Called by the server's stop so pending fetches finish while its threads still run.
void DataService::waitForUpstream() {
    if (upstream_) upstream_->waitIdle();
}

std::shared_ptr<const PriceSeries> DataService::series(const std::string& symbol, Date today) {
    return store_->series(symbol, today);
}

// An empty 200 text answer marked noData; callers add noDataReason when they know one.
Reply DataService::noDataReply() {
    Reply reply = text("");
    reply.noData = true;
    return reply;
}

// The reason is the upstream's problem for this series key, or, without an upstream, the reason
// the configured source was unusable.
Reply DataService::unavailableReply(const std::string& key) const {
    Reply reply = noDataReply();
    if (upstream_) reply.noDataReason = upstream_->problem(key);
    else reply.noDataReason = options_.upstream.unusable;  // the chosen source cannot be used
    return reply;
}

// a1 must be exactly "QX", and a2 and a8 must be present and non-empty.
Reply DataService::configuration(const Request& request, const Snapshot& s) {
    const std::string* a1 = param(request.params, "a1");
    const std::string* a2 = param(request.params, "a2");
    const std::string* a8 = param(request.params, "a8");
    if (!a1 || *a1 != "QX" || !a2 || a2->empty() || !a8 || a8->empty()) return badRequest("expected a1=QX, a2 and a8");
    return text(configReply(s.config, s.base));
}

Reply DataService::libraryList(const Request& request, const Snapshot& s) {
    return param(request.params, "msft") ? text(systemLibraryList(s.base)) : badRequest("missing msft");
}

Reply DataService::banner(const Request&, const Snapshot&) { return text(bannerScript(), "application/javascript"); }

Reply DataService::versionText(const Request&, const Snapshot& s) { return text(s.versionText); }

Reply DataService::upgrade(const Request&, const Snapshot& s) {
    return text(s.upgradeBytes, "application/octet-stream");
}

Reply DataService::upgradeSignature(const Request&, const Snapshot& s) {
    // Without a signing key there is no signature to serve, so the answer is 404.
    return s.signer ? text(signatureText(s.signer->sign(s.upgradeBytes))) : notFound();
}

Reply DataService::home(const Request&, const Snapshot&) { return html(homePage()); }

Reply DataService::help(const Request&, const Snapshot&) { return html(helpPage()); }

// /start/home.htm and /start/pu1.htm ... /start/pu9.htm.
Reply DataService::startPages(const Request& request, const Snapshot&) {
    // The page name after "/start/", for example "pu3.htm".
    const std::string name = request.path.substr(std::string("/start/").size());
    std::optional<std::string> page;
    if (name == "home.htm") page = startPage(0);
    else if (name.size() == 7 && name.rfind("pu", 0) == 0 && name.substr(3) == ".htm") page = startPage(name[2] - '0');
    return page ? html(*page) : notFound();
}

// Shared by the daily and tabular history routes: it checks the symbol, reads the range and
// fetches the series, and any refusal is returned in out.refusal. The start defaults to kEarliest
// and the end to the snapshot's today.
DataService::HistoryBars DataService::historyBars(const QueryParams& params, const Snapshot& s) {
    HistoryBars out;
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) {
        out.refusal = badRequest(error);
        return out;
    }
    auto from = dateParam(params, "a", "b", "c", kEarliest, error);
    // Both dates are read before either is checked; when both fail, error holds the second one's
    // message.
    auto to = dateParam(params, "d", "e", "f", s.today, error);
    if (!from || !to) {
        out.refusal = badRequest(error);
        return out;
    }
    auto found = series(*symbol, s.today);
    if (!found->available) {
        out.refusal = unavailableReply(found->key);
        return out;
    }
    out.bars = barsInRange(found->bars, *from, *to);
    out.sample = found->sample;
    out.adjusted = found->adjusted;
    // When today's bar is to be left out, only one bar is dropped, and only if the last bar in
    // range is dated today or later.
    if (!s.historyIncludesToday && !out.bars.empty() && out.bars.back().date >= s.today) out.bars.pop_back();
    out.decimals = found->decimals;
    return out;
}

Reply DataService::dailyHistory(const Request& request, const Snapshot& s) {
    const QueryParams& params = request.params;
    const std::string* y = param(params, "y");
    const std::string* z = param(params, "z");
    // The offset defaults to 0 and the count to kDailyPageLines. Both are checked, along with g,
    // before the symbol, so a request with bad paging is refused for its paging first.
    auto offset = y ? toInt(*y) : std::optional<int>(0);
    auto count = z ? toInt(*z) : std::optional<int>(kDailyPageLines);
    if (!offset || *offset < 0) return badRequest("malformed offset y");
    if (!count || *count < 1) return badRequest("malformed count z");
    const std::string* g = param(params, "g");
    if (g && *g != "d" && *g != "D") return badRequest("daily history has period d only");

    HistoryBars history = historyBars(params, s);
    if (history.refusal) return *history.refusal;
    return prices(dailyHistoryPage(history.bars, *offset, *count, history.decimals), history.sample, history.adjusted);
}

Reply DataService::historicalTable(const Request& request, const Snapshot& s) {
    const std::string* g = param(request.params, "g");
    char period = 'd';
    if (g) {
        std::string p = text::upper(*g);
        if (p != "D" && p != "W" && p != "M") return badRequest("period g must be d, w or m");
        // The period letter is lowered with arithmetic: "W" gives 'w'.
        period = static_cast<char>(p[0] - 'A' + 'a');
    }
    HistoryBars history = historyBars(request.params, s);
    if (history.refusal) return *history.refusal;
    return prices(historyTable(periodBars(history.bars, period), history.decimals), history.sample, history.adjusted);
}

Reply DataService::sameDay(const Request& request, const Snapshot& s) {
    std::string error;
    auto symbol = symbolParam(request.params, error);
    if (!symbol) return badRequest(error);
    auto found = series(*symbol, s.today);
    if (!found->available) return unavailableReply(found->key);
    // A series with no bars gives an empty 200 answer without the noData mark, unlike quotes.
    if (found->bars.empty()) return text("");
    const auto& bars = found->bars;
    const DailyBar* before = bars.size() > 1 ? &bars[bars.size() - 2] : nullptr;
    return prices(sameDayQuote(*symbol, bars.back(), before, found->decimals), found->sample, found->adjusted);
}

Reply DataService::quotes(const Request& request, const Snapshot& s) {
    const std::string* list = param(request.params, "s");
    if (!list) return badRequest("missing symbol");
    // Each symbol may cost a whole price series: a list is bounded.
    const std::vector<std::string> symbols = symbolList(*list);
    // The 100 in the message matches kMaxQuoteSymbols.
    if (symbols.size() > kMaxQuoteSymbols) return badRequest("at most 100 symbols in a quote list");
    bool anyValid = false;
    std::string body;
    for (const auto& symbol : symbols) {
        if (!isValidSymbol(symbol)) continue;  // one bad name in a list does not spoil the others
        anyValid = true;
        auto found = series(symbol, s.today);
        // Symbols without bars are left out of the body; this checks bars rather than available.
        if (found->bars.empty()) continue;
        const auto& bars = found->bars;
        body += quoteLine(symbol, bars.back(), bars.size() > 1 ? &bars[bars.size() - 2] : nullptr, found->decimals);
    }
    if (!anyValid) return badRequest("no well-formed symbol");
    // When every well-formed symbol lacked bars, the answer is marked noData; a quote list is
    // never marked as sample or adjusted prices.
    if (body.empty()) return noDataReply();
    return text(std::move(body));
}

template <bool exchangeForm>
Reply DataService::intraday(const Request& request, const Snapshot& s) {
    std::string error;
    auto symbol = symbolParam(request.params, error);
    if (!symbol) return badRequest(error);
    const std::string* i = param(request.params, "i");
    auto minutes = i ? intervalMinutes(*i) : std::nullopt;
    if (!minutes) return badRequest("interval i must be 5, 10, 15, 30, 60 or D");
    auto found = series(*symbol, s.today);
    if (!found->available) return unavailableReply(found->key);
    // The bar count comes from the snapshot, with separate counts for the plain and the exchange
    // form; minutes 0 means daily bars.
    int count = exchangeForm ? s.exchangeIntradayBars : s.plainIntradayBars;
    auto bars = intradaySeries(found->key, found->bars, *minutes, count, found->decimals);
    return prices(exchangeForm ? exchangeIntraday(bars, found->decimals) : plainIntraday(bars, found->decimals),
                  found->sample, found->adjusted);
}

Reply DataService::lookup(const Request& request, const Snapshot&) {
    std::string error;
    auto symbol = symbolParam(request.params, error);
    if (!symbol) return badRequest(error);
    // Reads no series, so an unknown symbol still gets a lookup page.
    return html(lookupPage(*symbol, exchangeOf(*symbol)));
}

template <bool chartOnly>
Reply DataService::stockPage(const Request& request, const Snapshot& s) {
    std::string error;
    auto symbol = symbolParam(request.params, error);
    if (!symbol) return badRequest(error);
    auto found = series(*symbol, s.today);
    if (!found->available) return unavailableReply(found->key);
    StockRow row = stockRow(*symbol, *found);
    // The chart-only page just embeds the daily chart image route and sets no price marks.
    if (chartOnly) {
        return html("<html><head><title>" + row.symbol + " Chart</title></head><body><img src=\"/chart/image?s=" +
                    row.symbol + "&amp;p=d\"></body></html>\n");
    }
    Reply reply = html(quotePage(row, found->sample));
    reply.samplePrices = found->sample;
    return reply;
}

Reply DataService::chartImage(const Request& request, const Snapshot& s) {
    const QueryParams& params = request.params;
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) return badRequest(error);
    const std::string* p = param(params, "p");
    std::string period = p ? *p : "d";
    const std::string* z = param(params, "z");
    bool small = z && *z == "small";
    if (period != "d" && period != "w" && period != "60") return badRequest("period p must be d, w or 60");
    auto found = series(*symbol, s.today);
    if (!found->available) return unavailableReply(found->key);
    std::vector<double> closes;
    std::string caption;
    // "60" charts the last 120 hourly bars. "d" and "w" keep the last 120 daily or 104 weekly
    // closes, so 300 weekly bars start at index 196.
    if (period == "60") {
        caption = "60 minutes";
        for (const auto& bar : intradaySeries(found->key, found->bars, 60, 120, found->decimals))
            closes.push_back(bar.close);
    } else {
        caption = period == "w" ? "weekly" : "daily";
        auto bars = periodBars(found->bars, period[0]);
        std::size_t keep = period == "w" ? 104 : 120;
        for (std::size_t k = bars.size() > keep ? bars.size() - keep : 0; k < bars.size(); ++k)
            closes.push_back(bars[k].close);
    }
    if (found->sample) caption += " - SAMPLE PRICES, generated";
    Reply reply = text(chartSvg(*symbol, caption, closes, small), "image/svg+xml");
    reply.samplePrices = found->sample;
    return reply;
}

template <ComponentStyle style>
Reply DataService::indexComponents(const Request& request, const Snapshot& s) {
    const auto key = indexKey(style, request);
    // Only reachable for Amex and Cboe, whose parameter can be missing; Phlx always has its key
    // from the path.
    if (!key) return badRequest(std::string("missing ") + indexKeyParam(style));
    const IndexComponents* index = findIndexComponents(style, *key);
    if (!index) return notFound();
    std::vector<StockRow> members;
    for (const char* member : index->members) {
        auto found = series(member, s.today);
        // Members whose prices are unavailable are left out of the table rather than refusing the
        // page.
        if (!found->available) continue;
        members.push_back(stockRow(member, *found));
    }
    return html(indexComponentPage(*index, members));
}

template <ActivityKind kind>
Reply DataService::marketActivity(const Request& request, const Snapshot& s) {
    // An absent e and an unknown e are refused with different messages.
    if (!param(request.params, "e")) return badRequest("missing exchange e");
    const std::string exchange = exchangeParam(request.params);
    if (exchange.empty()) return badRequest("exchange e must be O, AQ or NQ");
    std::vector<StockRow> rows;
    for (const auto& listing : exchangeListings(exchange)) {
        auto found = series(listing.symbol, s.today);
        if (found->bars.empty()) continue;
        StockRow row = stockRow(listing.symbol, *found);
        // The company name comes from the exchange listing rather than from companyName.
        row.company = listing.company;
        rows.push_back(std::move(row));
    }
    return html(marketActivityPage(kind, exchange, std::move(rows)));
}

// Setters change options_ under the mutex; requests see the change at their next snapshot.
void DataService::setConfigOptions(const ConfigReplyOptions& options) {
    std::lock_guard lock(mutex_);
    options_.config = options;
}

ConfigReplyOptions DataService::configOptions() const {
    std::lock_guard lock(mutex_);
    return options_.config;
}

void DataService::setVersionText(const std::string& text) {
    std::lock_guard lock(mutex_);
    options_.versionText = text;
}

void DataService::setUpgradeBytes(const std::string& bytes) {
    std::lock_guard lock(mutex_);
    options_.upgradeBytes = bytes;
}

// The key is parsed before the lock is taken. A key that fails to parse clears the signer, and the
// result tells whether one is now set.
bool DataService::setUpdateKey(const std::string& pemText) {
    std::optional<Ed25519Signer> signer = Ed25519Signer::fromPem(pemText);
    std::lock_guard lock(mutex_);
    signer_ = std::move(signer);
    return signer_.has_value();
}

void DataService::setToday(std::optional<Date> today) {
    std::lock_guard lock(mutex_);
    options_.today = today;
}

// The fixed date when one is set, else the local date at the time of the call.
Date DataService::today() const {
    std::lock_guard lock(mutex_);
    return options_.today ? *options_.today : localToday();
}

void DataService::setHistoryIncludesToday(bool include) {
    std::lock_guard lock(mutex_);
    options_.historyIncludesToday = include;
}

// Goes straight to the store without taking mutex_.
void DataService::putSeries(const std::string& symbol, std::vector<DailyBar> bars) {
    store_->put(symbol, std::move(bars));
}

}  // namespace tavrix::dataserver
