#pragma once
// Where the data service takes daily histories from when it has no file for a
// symbol: a preset of a public daily-price CSV source or an address template
// with {symbol} (and {from}, {to} when the source takes a date range), plus a
// map from the columns the service needs to the source's own header names.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dataserver/service_options.h"
#include "quotes/price_columns.h"

namespace tavrix::dataserver {

// How a series key (IBM, COMP, BCE.TO) is spelled in the source's addresses.
enum class SymbolStyle {
    AsKey,    // the key as it is (upper case)
    Lower,    // the key in lower case
    StooqUs,  // lower case with ".us"; the three index families by Stooq's names
};

struct UpstreamSource {
    std::string name;  // the preset's name, or "custom"
    // {symbol}, {from}, {to}, {key} and {outputsize} ("full" with a paid key,
    // else "compact"); a date placeholder may carry its form after a colon:
    // {from:%Y%m%d} (%Y, %m and %d only). {from} alone is YYYY-MM-DD.
    std::string urlTemplate;
    std::string keyVariable;  // the environment variable holding the key; empty: no key
    // A header line that carries the key instead of the address ("Authorization"
    // with the value "Token {key}"); empty: the key goes into the address.
    std::string keyHeader;
    std::string keyHeaderValue;
    PriceColumnMap columns;  // our column name (Date, Close...) -> the source's header name
    SymbolStyle symbols = SymbolStyle::AsKey;
    std::string noDataText;  // the whole answer of the source when it has no prices ("No data")

    bool takesRange() const;  // the template names {from
    bool needsKey() const { return !keyVariable.empty(); }
};

// The environment variable a custom template's {key} is read from.
inline constexpr const char* kCustomKeyVariable = "TAVRIX_UPSTREAM_KEY";

// A preset by name (stooq, alphavantage, tiingo) or a template (it holds "://"
// and {symbol}); nullopt with the reason otherwise.
std::optional<UpstreamSource> upstreamSource(const std::string& nameOrTemplate, std::string& error);

// The names of the presets, for messages.
std::string upstreamPresetNames();

// The symbol as the source spells it.
std::string upstreamSymbol(const UpstreamSource& source, const std::string& key);

// The address of the daily history of a key from `from` (nullopt: as far back
// as the source goes) through `to`, with the key filled in (unless the source
// takes it in a header).
std::string upstreamUrl(const UpstreamSource& source, const std::string& key, std::optional<Date> from, Date to,
                        const std::string& apiKey, bool premium = false);

// The header lines of a request to the source: its key, where it takes it so.
std::vector<std::pair<std::string, std::string>> upstreamHeaders(const UpstreamSource& source,
                                                                 const std::string& apiKey);

}  // namespace tavrix::dataserver
