/*
 * Resolves the source of daily histories from a preset name or a custom http(s) address template,
 * then builds each request from it. upstreamSource returns either a copy of a row of the
 * function-local static preset table or a checked custom source. The chosen UpstreamSource then
 * drives upstreamSymbol for the spelling of the series key, upstreamUrl for filling the
 * placeholders (fillDate and formatDate handle the dated ones) and upstreamHeaders for a key sent
 * in a header. No mutable state is shared; the preset table is built on first use.
 */
#include "dataserver/upstream_source.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "dataserver/calendar.h"
#include "platform/text_util.h"

namespace tavrix::dataserver {
namespace {

// Public daily-price CSV sources.
const std::vector<UpstreamSource>& presets() {
    // clang-format off
    static const std::vector<UpstreamSource> table = {
        // Stooq's daily CSV download: Date,Open,High,Low,Close,Volume, oldest
        // first. It asks for a free API key since March 2026.
        {"stooq", "https://stooq.com/q/d/l/?s={symbol}&i=d&d1={from:%Y%m%d}&d2={to:%Y%m%d}&apikey={key}",
         "STOOQ_API_KEY", "", "", {}, SymbolStyle::StooqUs, "No data"},
        // Alpha Vantage's daily series as CSV: timestamp,open,high,low,close,volume,
        // newest first. A free key gets the last 100 days ("compact") only.
        {"alphavantage",
         "https://www.alphavantage.co/query?function=TIME_SERIES_DAILY&symbol={symbol}&outputsize={outputsize}"
         "&datatype=csv&apikey={key}",
         "ALPHAVANTAGE_API_KEY", "", "", {{"Date", "timestamp"}}, SymbolStyle::AsKey, ""},
        // Tiingo's end-of-day prices as CSV: date,close,high,low,open,volume,adjClose,...;
        // the token goes in the Authorization header, never in the address.
        {"tiingo",
         "https://api.tiingo.com/tiingo/daily/{symbol}/prices?startDate={from}&endDate={to}&format=csv"
         "&resampleFreq=daily",
         "TIINGO_API_KEY", "Authorization", "Token {key}", {}, SymbolStyle::Lower, ""},
    };
    // clang-format on
    return table;
}

// The first date a source is asked for when the whole history is wanted.
const Date kFarPast{std::chrono::year{1900}, std::chrono::January, std::chrono::day{1}};

// Copies `form` and expands %Y to a zero-padded four-digit year and %m and %d to two digits; for
// 2024-03-05, "%Y%m%d" gives "20240305" and "%Y-%m-%d" gives "2024-03-05".
std::string formatDate(Date date, const std::string& form) {
    char buffer[8];
    std::string out;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // A '%' that ends the form has no letter after it, so it is kept as a plain character.
        if (form[i] != '%' || i + 1 == form.size()) {
            out += form[i];
            continue;
        }
        // The pre-increment consumes the letter, so the loop resumes after the pair.
        const char c = form[++i];
        if (c == 'Y') std::snprintf(buffer, sizeof buffer, "%04d", static_cast<int>(date.year()));
        else if (c == 'm') std::snprintf(buffer, sizeof buffer, "%02u", static_cast<unsigned>(date.month()));
        else if (c == 'd') std::snprintf(buffer, sizeof buffer, "%02u", static_cast<unsigned>(date.day()));
        else {
            // Any other letter keeps both characters, so "%H" stays "%H" in the address.
            out += '%';
            out += c;
            continue;
        }
        out += buffer;
    }
    return out;
}

// Replaces {name} and {name:form} placeholders of a date.
std::string fillDate(std::string url, const std::string& name, Date date) {
    // The prefix "{from" also matches "{from:...}" and longer names such as "{fromage}"; the check
    // on `inside` below tells them apart.
    const std::string open = "{" + name;
    for (std::size_t at = url.find(open); at != std::string::npos; at = url.find(open, at)) {
        const std::size_t close = url.find('}', at);
        // A placeholder with no closing brace ends the scan and leaves the rest of the address as
        // it is.
        if (close == std::string::npos) break;
        const std::string inside = url.substr(at + 1, close - at - 1);
        std::string form = "%Y-%m-%d";
        // "{from}" keeps the default YYYY-MM-DD form, while "{from:%Y%m%d}" takes "%Y%m%d" from
        // after the colon; any other name that only starts with `name` is skipped by moving past
        // its brace.
        if (inside != name) {
            if (inside.rfind(name + ":", 0) != 0) {
                at = close;
                continue;
            }
            form = inside.substr(name.size() + 1);
        }
        const std::string value = formatDate(date, form);
        // The whole placeholder, braces included, is replaced by the formatted date.
        url.replace(at, close - at + 1, value);
        // The search resumes after the inserted date, so the date text itself is never scanned
        // again.
        at += value.size();
    }
    return url;
}

}  // namespace

// Only "{from" is looked for, since upstreamSource refuses a custom template that has only one of
// {from and {to.
bool UpstreamSource::takesRange() const { return urlTemplate.find("{from") != std::string::npos; }

std::string upstreamPresetNames() {
    std::string names;
    // The names are joined in table order, giving "stooq, alphavantage, tiingo".
    for (const auto& p : presets()) names += (names.empty() ? "" : ", ") + p.name;
    return names;
}

// Presets match case-insensitively on the trimmed text, so " Stooq " picks stooq; anything else
// must be an address.
std::optional<UpstreamSource> upstreamSource(const std::string& nameOrTemplate, std::string& error) {
    const std::string text = text::trim(nameOrTemplate);
    for (const auto& preset : presets())
        if (text::lower(text) == preset.name) return preset;
    if (text.find("://") == std::string::npos) {
        error = "unknown upstream \"" + text + "\": a preset (" + upstreamPresetNames() +
                ") or an address template with {symbol}";
        return std::nullopt;
    }
    // This prefix check is case-sensitive and runs on the trimmed text.
    if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
        error = "the upstream template must start with http:// or https://";
        return std::nullopt;
    }
    if (text.find("{symbol}") == std::string::npos) {
        error = "the upstream template names no {symbol}";
        return std::nullopt;
    }
    const bool from = text.find("{from") != std::string::npos, to = text.find("{to") != std::string::npos;
    if (from != to) {
        error = "the upstream template names only one of {from} and {to}";
        return std::nullopt;
    }
    UpstreamSource custom;
    custom.name = "custom";
    custom.urlTemplate = text;
    // The key variable is set only when the template names {key}, so needsKey() is false for a
    // template without one; the symbol style stays AsKey and there is no column map or no-data
    // text.
    if (text.find("{key}") != std::string::npos) custom.keyVariable = kCustomKeyVariable;
    return custom;
}

// With StooqUs, "COMP" gives "^ndq", "IBM" gives "ibm.us" and "BCE.TO" gives "bce.to".
std::string upstreamSymbol(const UpstreamSource& source, const std::string& key) {
    switch (source.symbols) {
        case SymbolStyle::AsKey:
            return key;
        case SymbolStyle::Lower:
            return text::lower(key);
        case SymbolStyle::StooqUs: {
            static const std::map<std::string, std::string> indexes = {
                {"COMP", "^ndq"}, {"SPX", "^spx"}, {"DJI", "^dji"}};
            if (auto it = indexes.find(key); it != indexes.end()) return it->second;
            // Keys with a market suffix (BCE.TO) are left to the source.
            return key.find('.') == std::string::npos ? text::lower(key) + ".us" : text::lower(key);
        }
    }
    // Reached only for a value outside the listed styles.
    return key;
}

std::string upstreamUrl(const UpstreamSource& source, const std::string& key, std::optional<Date> from, Date to,
                        const std::string& apiKey, bool premium) {
    std::string url =
        text::replaceAll(source.urlTemplate, "{symbol}", text::percentEncode(upstreamSymbol(source, key), "^"));
    // Without a start date the range opens at kFarPast, which is 1900-01-01.
    url = fillDate(url, "from", from ? *from : kFarPast);
    url = fillDate(url, "to", to);
    // A template without {outputsize} is left unchanged.
    url = text::replaceAll(url, "{outputsize}", premium ? "full" : "compact");
    // The key is filled in last, so text in it is never taken for one of the earlier placeholders.
    return text::replaceAll(url, "{key}", text::percentEncode(apiKey, "^"));
}

std::vector<std::pair<std::string, std::string>> upstreamHeaders(const UpstreamSource& source,
                                                                 const std::string& apiKey) {
    // A source with no header name sends the key in the address instead, if at all.
    if (source.keyHeader.empty()) return {};
    // Header values end at a line break: a key never adds a header of its own.
    std::string value = text::replaceAll(source.keyHeaderValue, "{key}", apiKey);
    value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
    return {{source.keyHeader, value}};
}

}  // namespace tavrix::dataserver
