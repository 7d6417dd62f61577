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

constexpr std::size_t kRequestLogLimit = 20000;
constexpr std::size_t kRequestLogTarget = 1024;
// The market map asks for 51 symbols at a time.
constexpr std::size_t kMaxQuoteSymbols = 100;
constexpr int kDailyPageLines = 200;
// The start of a range whose start parameters are absent.
const Date kEarliest{std::chrono::year{1800}, std::chrono::January, std::chrono::day{1}};

Reply text(std::string body, const char* type = "text/plain") { return {200, type, std::move(body)}; }
// Prices as text, marked when they are generated or adjusted ones.
Reply prices(std::string body, bool sample, bool adjusted) {
    Reply reply{200, "text/plain", std::move(body)};
    reply.samplePrices = sample;
    reply.adjustedPrices = adjusted;
    return reply;
}
Reply html(std::string body) { return {200, "text/html", std::move(body)}; }
Reply badRequest(const std::string& why) { return {400, "text/plain", "Bad Request: " + why + "\n"}; }
Reply notFound() { return {404, "text/plain", "Not Found\n"}; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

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

const std::string* param(const QueryParams& params, const std::string& key) {
    auto it = params.find(key);
    return it == params.end() ? nullptr : &it->second;
}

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
std::optional<Date> dateParam(const QueryParams& params, const char* monthKey, const char* dayKey,
                              const char* yearKey, Date fallback, std::string& error) {
    const std::string* m = param(params, monthKey);
    const std::string* d = param(params, dayKey);
    const std::string* y = param(params, yearKey);
    if (!m && !d && !y) return fallback;
    if (!m || !d || !y) {
        error = std::string("incomplete date ") + monthKey + dayKey + yearKey;
        return std::nullopt;
    }
    auto month = toInt(*m), day = toInt(*d), year = toInt(*y);
    if (!month || !day || !year || *month < 0 || *month > 11 || *day < 1 || *day > 31 || *year < 1800 ||
        *year > 2400) {
        error = std::string("malformed date ") + monthKey + dayKey + yearKey;
        return std::nullopt;
    }
    std::chrono::year_month_day_last last{std::chrono::year{*year},
                                          std::chrono::month_day_last{std::chrono::month{static_cast<unsigned>(*month + 1)}}};
    int dayOfMonth = std::min(*day, static_cast<int>(static_cast<unsigned>(last.day())));
    return makeDate(*year, *month + 1, dayOfMonth);
}

std::optional<int> intervalMinutes(const std::string& text) {
    if (text == "D" || text == "d") return 0;
    auto value = toInt(text);
    if (value && (*value == 5 || *value == 10 || *value == 15 || *value == 30 || *value == 60)) return value;
    return std::nullopt;
}

StockRow stockRow(const std::string& symbol, const PriceSeries& series) {
    StockRow row;
    row.symbol = symbol;
    row.company = companyName(symbol);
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

DataService::DataService(DataServerOptions options) : options_(std::move(options)) {
    std::vector<PriceFile> files;
    if (!options_.dataDir.empty()) files = loadPriceFolder(options_.dataDir, warnings_);
    if (!options_.upstream.source.empty()) {
        std::string error;
        auto source = upstreamSource(options_.upstream.source, error);
        std::optional<PriceColumnMap> columns;
        if (source && !options_.upstream.columns.empty()) {
            columns = tavrix::parseColumnMap(options_.upstream.columns, error);
            if (columns) source->columns = *columns;
        }
        // The key given with the options (the user's key file), else the source's environment variable.
        std::string key = options_.upstream.apiKey;
        if (key.empty() && source && source->needsKey())
            if (const char* variable = std::getenv(source->keyVariable.c_str())) key = variable;
        if (source && source->needsKey() && key.empty()) error = "the upstream needs its key in " + source->keyVariable;
        if (source && !options_.upstream.origin.empty()) {
            const std::size_t hostStart = source->urlTemplate.find("://") + 3;
            const std::size_t pathStart = source->urlTemplate.find('/', hostStart);
            source->urlTemplate = options_.upstream.origin + source->urlTemplate.substr(pathStart);
        }
        if (source && error.empty())
            upstream_ = std::make_unique<UpstreamCache>(*source, key, options_.upstream);
        else
            warnings_.push_back("no upstream: " + error);
    }
    store_ = std::make_unique<SeriesStore>(std::move(files), upstream_.get());
    if (!upstream_ && !options_.upstream.unusable.empty()) store_->stopGenerating();
    if (!options_.updateKeyPem.empty()) {
        signer_ = Ed25519Signer::fromPem(options_.updateKeyPem);
        if (!signer_) warnings_.push_back("the update key is no Ed25519 private key; upgrades are served unsigned");
    }
}

void DataService::setBaseUrl(const std::string& base) {
    std::lock_guard lock(mutex_);
    base_ = base;
}

std::string DataService::baseUrl() const {
    std::lock_guard lock(mutex_);
    return base_;
}

DataService::Snapshot DataService::snapshot() const {
    std::lock_guard lock(mutex_);
    return {base_,
            options_.config,
            options_.versionText,
            options_.upgradeBytes,
            upgradeSignatureOverride_,
            signer_,
            options_.today ? *options_.today : localToday(),
            options_.historyIncludesToday,
            options_.plainIntradayBars,
            options_.exchangeIntradayBars,
            withheld_,
            withholdAll_,
            pageFor_,
            withholdMode_};
}

Reply DataService::handle(const std::string& target) {
    {
        std::lock_guard lock(mutex_);
        if (requestLog_.size() >= kRequestLogLimit) requestLog_.erase(requestLog_.begin(), requestLog_.begin() + kRequestLogLimit / 2);
        // Long targets are kept shortened: the log's memory stays bounded whatever clients send.
        requestLog_.push_back(target.size() > kRequestLogTarget ? target.substr(0, kRequestLogTarget) : target);
    }
    std::size_t q = target.find('?');
    auto path = decode(target.substr(0, q), false);
    auto params = parseQuery(q == std::string::npos ? std::string() : target.substr(q + 1));
    if (!path || !params) return badRequest("malformed escape");
    try {
        return route(*path, *params, snapshot());
    } catch (const std::exception& e) {
        return {500, "text/plain", std::string("Internal Server Error: ") + e.what() + "\n"};
    }
}

void DataService::prepare(const std::string& target, std::function<void()> done) {
    if (!upstream_) return done();
    std::size_t q = target.find('?');
    auto path = decode(target.substr(0, q), false);
    auto params = parseQuery(q == std::string::npos ? std::string() : target.substr(q + 1));
    if (!path || !params) return done();
    store_->prepare(seriesSymbols(*path, *params), today(), std::move(done));
}

void DataService::waitForUpstream() {
    if (upstream_) upstream_->waitIdle();
}

std::vector<std::string> DataService::seriesSymbols(const std::string& path, const QueryParams& params) const {
    static const std::set<std::string> oneSymbol = {"/data/daily", "/data/history", "/data/sameday",
                                                    "/data/intraday/plain", "/data/intraday/exchange", "/q",
                                                    "/q/bc", "/chart/image"};
    std::vector<std::string> symbols;
    const std::string* s = param(params, "s");
    if (oneSymbol.count(path)) {
        if (s && isValidSymbol(*s)) symbols.push_back(text::upper(*s));
    } else if (path == "/data/quote") {
        if (!s) return symbols;
        std::string current;
        for (char c : *s + " ") {
            if (c == ' ' || c == ',' || c == '+') {
                if (isValidSymbol(current)) symbols.push_back(text::upper(current));
                current.clear();
                if (symbols.size() > kMaxQuoteSymbols) return {};  // refused when answered
            } else {
                current += c;
            }
        }
    } else if (path == "/mnvl" || path == "/mnpg" || path == "/mnpl") {
        static const std::map<std::string, std::string> exchanges = {{"O", "NASDAQ"}, {"AQ", "AMEX"}, {"NQ", "NYSE"}};
        const std::string* e = param(params, "e");
        if (auto it = e ? exchanges.find(*e) : exchanges.end(); it != exchanges.end())
            for (const auto& listing : exchangeListings(it->second)) symbols.push_back(listing.symbol);
    } else {
        const IndexComponents* index = nullptr;
        if (path == "/othProd/prodInf/OpPiIndComp.jsp") {
            if (const std::string* key = param(params, "Product_Symbol")) index = findIndexComponents(ComponentStyle::Amex, *key);
        } else if (path == "/Common/PageViewer.asp") {
            if (const std::string* key = param(params, "FILE")) index = findIndexComponents(ComponentStyle::Cboe, *key);
        } else if (path.rfind("/products/sectors/", 0) == 0) {
            index = findIndexComponents(ComponentStyle::Phlx, path.substr(path.rfind('/') + 1));
        }
        if (index)
            for (const char* member : index->members) symbols.push_back(member);
    }
    return symbols;
}

Reply DataService::route(const std::string& path, const QueryParams& params, const Snapshot& s) {
    using Handler = Reply (DataService::*)(const std::string&, const QueryParams&, const Snapshot&);
    static const std::vector<std::pair<std::string, Handler>> routes = {
        {"/cgi-bin/lc.cgi", &DataService::configuration},
        {"/cgi-bin/link.cgi", &DataService::libraryList},
        {"/cgi-bin/banner2.cgi", &DataService::makersFile},
        {"/download/marothversion.htm", &DataService::makersFile},
        {"/download/maroth2", &DataService::makersFile},
        {"/download/maroth2.sig", &DataService::makersFile},
        {"/", &DataService::makersFile},
        {"/help.htm", &DataService::makersFile},
        {"/data/daily", &DataService::dailyHistory},
        {"/data/history", &DataService::historicalTable},
        {"/data/sameday", &DataService::sameDay},
        {"/data/quote", &DataService::quotes},
        {"/data/intraday/plain", &DataService::intraday},
        {"/data/intraday/exchange", &DataService::intraday},
        {"/data/lookup", &DataService::lookup},
        {"/q", &DataService::quotePageFor},
        {"/q/bc", &DataService::quotePageFor},
        {"/chart/image", &DataService::chartImage},
        {"/othProd/prodInf/OpPiIndComp.jsp", &DataService::indexComponents},
        {"/Common/PageViewer.asp", &DataService::indexComponents},
        {"/mnvl", &DataService::marketActivity},
        {"/mnpg", &DataService::marketActivity},
        {"/mnpl", &DataService::marketActivity},
    };
    for (const auto& [routePath, handler] : routes) {
        if (path == routePath) return (this->*handler)(path, params, s);
    }
    const std::string startPrefix = "/start/";
    if (path.rfind(startPrefix, 0) == 0) {
        std::string name = path.substr(startPrefix.size());
        std::optional<std::string> page;
        if (name == "home.htm") page = startPage(0);
        else if (name.size() == 7 && name.rfind("pu", 0) == 0 && name.substr(3) == ".htm") page = startPage(name[2] - '0');
        return page ? html(*page) : notFound();
    }
    if (path.rfind("/products/sectors/", 0) == 0) return indexComponents(path, params, s);
    if (path.size() > 1) {
        if (auto page = infoPage(path.substr(1))) return html(*page);
    }
    return notFound();
}

bool DataService::isWithheld(const std::string& symbol, const Snapshot& s) const {
    return s.withholdAll || s.withheld.count(seriesKey(symbol)) > 0;
}

Reply DataService::withheldReply(const Snapshot& s) const {
    if (s.withholdMode == WithholdMode::ServerError) return {503, "text/plain", "Service Unavailable\n"};
    return text("");
}

Reply DataService::unavailableReply(const std::string& key, const Snapshot& s) const {
    Reply reply = withheldReply(s);
    if (upstream_) reply.noDataReason = upstream_->problem(key);
    else reply.noDataReason = options_.upstream.unusable;  // the chosen source cannot be used
    return reply;
}

Reply DataService::libraryList(const std::string&, const QueryParams& params, const Snapshot& s) {
    return param(params, "msft") ? text(systemLibraryList(s.base)) : badRequest("missing msft");
}

Reply DataService::makersFile(const std::string& path, const QueryParams&, const Snapshot& s) {
    if (path == "/cgi-bin/banner2.cgi") return text(bannerScript(), "application/javascript");
    if (path == "/download/marothversion.htm") return text(s.versionText);
    if (path == "/download/maroth2") return text(s.upgradeBytes, "application/octet-stream");
    if (path == "/download/maroth2.sig") {
        if (!s.upgradeSignature.empty()) return text(s.upgradeSignature);
        return s.signer ? text(signatureText(s.signer->sign(s.upgradeBytes))) : notFound();
    }
    if (path == "/help.htm") return html(helpPage());
    return html(homePage());
}

Reply DataService::configuration(const std::string&, const QueryParams& params, const Snapshot& s) {
    const std::string* a1 = param(params, "a1");
    const std::string* a2 = param(params, "a2");
    const std::string* a8 = param(params, "a8");
    if (!a1 || *a1 != "QX" || !a2 || a2->empty() || !a8 || a8->empty()) return badRequest("expected a1=QX, a2 and a8");
    return text(configReply(s.config, s.base));
}

DataService::HistoryBars DataService::historyBars(const QueryParams& params, const Snapshot& s) {
    HistoryBars out;
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) {
        out.refusal = badRequest(error);
        return out;
    }
    auto from = dateParam(params, "a", "b", "c", kEarliest, error);
    auto to = dateParam(params, "d", "e", "f", s.today, error);
    if (!from || !to) {
        out.refusal = badRequest(error);
        return out;
    }
    if (isWithheld(*symbol, s)) {
        out.refusal = withheldReply(s);
        return out;
    }
    auto series = store_->series(*symbol, s.today);
    if (!series->available) {
        out.refusal = unavailableReply(series->key, s);
        return out;
    }
    out.bars = barsInRange(series->bars, *from, *to);
    out.sample = series->sample;
    out.adjusted = series->adjusted;
    if (!s.historyIncludesToday && !out.bars.empty() && out.bars.back().date >= s.today) out.bars.pop_back();
    out.decimals = series->decimals;
    return out;
}

Reply DataService::dailyHistory(const std::string&, const QueryParams& params, const Snapshot& s) {
    const std::string* y = param(params, "y");
    const std::string* z = param(params, "z");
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

Reply DataService::historicalTable(const std::string&, const QueryParams& params, const Snapshot& s) {
    const std::string* g = param(params, "g");
    char period = 'd';
    if (g) {
        std::string p = text::upper(*g);
        if (p != "D" && p != "W" && p != "M") return badRequest("period g must be d, w or m");
        period = static_cast<char>(p[0] - 'A' + 'a');
    }
    HistoryBars history = historyBars(params, s);
    if (history.refusal) return *history.refusal;
    const std::string* symbol = param(params, "s");
    if (s.pageFor.count(seriesKey(*symbol)) > 0)
        return html("<html><head><title>Symbol Lookup</title></head>\n<body>\n<p>No historical quotes for " +
                    text::upper(*symbol) + "</p>\n</body></html>\n");
    return prices(historyTable(periodBars(history.bars, period), history.decimals), history.sample, history.adjusted);
}

Reply DataService::sameDay(const std::string&, const QueryParams& params, const Snapshot& s) {
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) return badRequest(error);
    if (isWithheld(*symbol, s)) return withheldReply(s);
    auto series = store_->series(*symbol, s.today);
    if (!series->available) return unavailableReply(series->key, s);
    if (series->bars.empty()) return text("");
    const auto& bars = series->bars;
    const DailyBar* before = bars.size() > 1 ? &bars[bars.size() - 2] : nullptr;
    return prices(sameDayQuote(*symbol, bars.back(), before, series->decimals), series->sample, series->adjusted);
}

Reply DataService::quotes(const std::string&, const QueryParams& params, const Snapshot& s) {
    const std::string* list = param(params, "s");
    if (!list) return badRequest("missing symbol");
    std::vector<std::string> symbols;
    std::string current;
    for (char c : *list + " ") {
        if (c == ' ' || c == ',' || c == '+') {
            if (!current.empty()) symbols.push_back(text::upper(current));
            current.clear();
        } else {
            current += c;
        }
        // Each symbol may cost a whole price series: a list is bounded.
        if (symbols.size() > kMaxQuoteSymbols) return badRequest("at most 100 symbols in a quote list");
    }
    bool anyValid = false;
    std::string body;
    for (const auto& symbol : symbols) {
        if (!isValidSymbol(symbol)) continue;  // one bad name in a list does not spoil the others
        anyValid = true;
        if (isWithheld(symbol, s)) continue;
        auto series = store_->series(symbol, s.today);
        if (series->bars.empty()) continue;
        const auto& bars = series->bars;
        body += quoteLine(symbol, bars.back(), bars.size() > 1 ? &bars[bars.size() - 2] : nullptr, series->decimals);
    }
    if (!anyValid) return badRequest("no well-formed symbol");
    if (body.empty()) return withheldReply(s);
    return text(std::move(body));
}

Reply DataService::intraday(const std::string& path, const QueryParams& params, const Snapshot& s) {
    const bool exchangeForm = path == "/data/intraday/exchange";
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) return badRequest(error);
    const std::string* i = param(params, "i");
    auto minutes = i ? intervalMinutes(*i) : std::nullopt;
    if (!minutes) return badRequest("interval i must be 5, 10, 15, 30, 60 or D");
    if (isWithheld(*symbol, s)) return withheldReply(s);
    auto series = store_->series(*symbol, s.today);
    if (!series->available) return unavailableReply(series->key, s);
    int count = exchangeForm ? s.exchangeIntradayBars : s.plainIntradayBars;
    auto bars = intradaySeries(series->key, series->bars, *minutes, count, series->decimals);
    return prices(exchangeForm ? exchangeIntraday(bars, series->decimals) : plainIntraday(bars, series->decimals),
                  series->sample, series->adjusted);
}

Reply DataService::lookup(const std::string&, const QueryParams& params, const Snapshot& s) {
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) return badRequest(error);
    if (isWithheld(*symbol, s)) return withheldReply(s);
    return html(lookupPage(*symbol, exchangeOf(*symbol)));
}

Reply DataService::quotePageFor(const std::string& path, const QueryParams& params, const Snapshot& s) {
    const bool chartOnly = path == "/q/bc";
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) return badRequest(error);
    if (isWithheld(*symbol, s)) return withheldReply(s);
    auto series = store_->series(*symbol, s.today);
    if (!series->available) return unavailableReply(series->key, s);
    StockRow row = stockRow(*symbol, *series);
    if (chartOnly) {
        return html("<html><head><title>" + row.symbol + " Chart</title></head><body><img src=\"/chart/image?s=" +
                    row.symbol + "&amp;p=d\"></body></html>\n");
    }
    Reply reply = html(quotePage(row, series->sample));
    reply.samplePrices = series->sample;
    return reply;
}

Reply DataService::chartImage(const std::string&, const QueryParams& params, const Snapshot& s) {
    std::string error;
    auto symbol = symbolParam(params, error);
    if (!symbol) return badRequest(error);
    const std::string* p = param(params, "p");
    std::string period = p ? *p : "d";
    const std::string* z = param(params, "z");
    bool small = z && *z == "small";
    if (period != "d" && period != "w" && period != "60") return badRequest("period p must be d, w or 60");
    if (isWithheld(*symbol, s)) return withheldReply(s);
    auto series = store_->series(*symbol, s.today);
    if (!series->available) return unavailableReply(series->key, s);
    std::vector<double> closes;
    std::string caption;
    if (period == "60") {
        caption = "60 minutes";
        for (const auto& bar : intradaySeries(series->key, series->bars, 60, 120, series->decimals)) closes.push_back(bar.close);
    } else {
        caption = period == "w" ? "weekly" : "daily";
        auto bars = periodBars(series->bars, period[0]);
        std::size_t keep = period == "w" ? 104 : 120;
        for (std::size_t k = bars.size() > keep ? bars.size() - keep : 0; k < bars.size(); ++k) closes.push_back(bars[k].close);
    }
    if (series->sample) caption += " - SAMPLE PRICES, generated";
    Reply reply = text(chartSvg(*symbol, caption, closes, small), "image/svg+xml");
    reply.samplePrices = series->sample;
    return reply;
}

Reply DataService::indexComponents(const std::string& path, const QueryParams& params, const Snapshot& s) {
    const IndexComponents* index = nullptr;
    if (path == "/othProd/prodInf/OpPiIndComp.jsp") {
        const std::string* key = param(params, "Product_Symbol");
        if (!key) return badRequest("missing Product_Symbol");
        index = findIndexComponents(ComponentStyle::Amex, *key);
    } else if (path == "/Common/PageViewer.asp") {
        const std::string* key = param(params, "FILE");
        if (!key) return badRequest("missing FILE");
        index = findIndexComponents(ComponentStyle::Cboe, *key);
    } else {
        index = findIndexComponents(ComponentStyle::Phlx, path.substr(path.rfind('/') + 1));
    }
    if (!index) return notFound();
    std::vector<StockRow> members;
    for (const char* member : index->members) {
        if (isWithheld(member, s)) continue;
        auto series = store_->series(member, s.today);
        if (!series->available) continue;
        members.push_back(stockRow(member, *series));
    }
    return html(indexComponentPage(*index, members));
}

Reply DataService::marketActivity(const std::string& path, const QueryParams& params, const Snapshot& s) {
    static const std::vector<std::pair<std::string, std::string>> kExchanges = {
        {"O", "NASDAQ"}, {"AQ", "AMEX"}, {"NQ", "NYSE"}};
    const std::string* e = param(params, "e");
    if (!e) return badRequest("missing exchange e");
    auto exchange = std::find_if(kExchanges.begin(), kExchanges.end(), [&](const auto& x) { return x.first == *e; });
    if (exchange == kExchanges.end()) return badRequest("exchange e must be O, AQ or NQ");
    ActivityKind kind = path == "/mnvl" ? ActivityKind::VolumeLeaders
                        : path == "/mnpg" ? ActivityKind::Gainers
                                          : ActivityKind::Losers;
    std::vector<StockRow> rows;
    for (const auto& listing : exchangeListings(exchange->second)) {
        if (isWithheld(listing.symbol, s)) continue;
        auto series = store_->series(listing.symbol, s.today);
        if (series->bars.empty()) continue;
        StockRow row = stockRow(listing.symbol, *series);
        row.company = listing.company;
        rows.push_back(std::move(row));
    }
    return html(marketActivityPage(kind, exchange->second, std::move(rows)));
}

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

void DataService::setUpgradeSignatureOverride(const std::string& signature) {
    std::lock_guard lock(mutex_);
    upgradeSignatureOverride_ = signature;
}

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

Date DataService::today() const {
    std::lock_guard lock(mutex_);
    return options_.today ? *options_.today : localToday();
}

void DataService::setHistoryIncludesToday(bool include) {
    std::lock_guard lock(mutex_);
    options_.historyIncludesToday = include;
}

void DataService::withhold(const std::string& symbol) {
    std::lock_guard lock(mutex_);
    withheld_.insert(seriesKey(symbol));
}

void DataService::release(const std::string& symbol) {
    std::lock_guard lock(mutex_);
    withheld_.erase(seriesKey(symbol));
}

void DataService::withholdAll(bool on) {
    std::lock_guard lock(mutex_);
    withholdAll_ = on;
}

void DataService::answerPageFor(const std::string& symbol) {
    std::lock_guard lock(mutex_);
    pageFor_.insert(seriesKey(symbol));
}

void DataService::setWithholdMode(WithholdMode mode) {
    std::lock_guard lock(mutex_);
    withholdMode_ = mode;
}

void DataService::putSeries(const std::string& symbol, std::vector<DailyBar> bars) {
    store_->put(symbol, std::move(bars));
}

std::vector<std::string> DataService::requestLog() const {
    std::lock_guard lock(mutex_);
    return requestLog_;
}

void DataService::clearRequestLog() {
    std::lock_guard lock(mutex_);
    requestLog_.clear();
}

}  // namespace tavrix::dataserver
