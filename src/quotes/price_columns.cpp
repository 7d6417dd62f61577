/*
 * Maps the header texts of price files to PriceColumn values and back, and reads a user's column
 * map. columnNamed trims and lower-cases a header, strips one pair of angle brackets and looks the
 * result up in a fixed table of spellings. columnName indexes a name array by the enum's value.
 * parseColumnMap splits comma-separated "ours=theirs" pairs, checks our side against the mappable
 * names and stores each pair under the program's own spelling.
 */
#include "quotes/price_columns.h"

#include <array>

#include "platform/text_util.h"

namespace tavrix {

namespace {

struct HeaderName {
    std::string_view name;  // lower case
    PriceColumn column;
};

// Every spelling met in real files, lower case.
// clang-format off
constexpr HeaderName kHeaderNames[] = {
    {"date", PriceColumn::Date},          {"timestamp", PriceColumn::Date},
    {"data", PriceColumn::Date},          {"datum", PriceColumn::Date},
    {"day", PriceColumn::Date},           {"dtyyyymmdd", PriceColumn::Date},
    {"trade date", PriceColumn::Date},    {"open", PriceColumn::Open},
    {"otwarcie", PriceColumn::Open},      {"open price", PriceColumn::Open},
    {"opening price", PriceColumn::Open}, {"high", PriceColumn::High},
    {"najwyzszy", PriceColumn::High},     {"najwy\xC5\xBCszy", PriceColumn::High},
    {"high price", PriceColumn::High},    {"low", PriceColumn::Low},
    {"najnizszy", PriceColumn::Low},      {"najni\xC5\xBCszy", PriceColumn::Low},
    {"low price", PriceColumn::Low},      {"close", PriceColumn::Close},
    {"close*", PriceColumn::Close},       {"close/last", PriceColumn::Close},
    {"zamkniecie", PriceColumn::Close},   {"zamkni\xC4\x99" "cie", PriceColumn::Close},
    {"close price", PriceColumn::Close},  {"closing price", PriceColumn::Close},
    {"price", PriceColumn::Price},        {"last", PriceColumn::Price},
    {"last price", PriceColumn::Price},   {"adj close", PriceColumn::AdjClose},
    {"adj close*", PriceColumn::AdjClose}, {"adj close**", PriceColumn::AdjClose},
    {"adj. close", PriceColumn::AdjClose}, {"adj. close**", PriceColumn::AdjClose},
    {"adjclose", PriceColumn::AdjClose},  {"adj_close", PriceColumn::AdjClose},
    {"adjusted_close", PriceColumn::AdjClose}, {"adjusted close", PriceColumn::AdjClose},
    {"volume", PriceColumn::Volume},      {"vol", PriceColumn::Volume},
    {"vol.", PriceColumn::Volume},        {"wolumen", PriceColumn::Volume},
    {"volumen", PriceColumn::Volume},     {"adjvolume", PriceColumn::AdjVolume},
    {"split_coefficient", PriceColumn::SplitFactor}, {"splitfactor", PriceColumn::SplitFactor},
    // German and Portuguese exports (the first letter of a name may be a capital one of UTF-8).
    {"er\xC3\xB6" "ffnung", PriceColumn::Open}, {"eroeffnung", PriceColumn::Open}, {"hoch", PriceColumn::High},
    {"tief", PriceColumn::Low},                {"schluss", PriceColumn::Close},     {"schlusskurs", PriceColumn::Close},
    {"abertura", PriceColumn::Open},           {"m\xC3\xA1xima", PriceColumn::High}, {"m\xC3\xADnima", PriceColumn::Low},
    {"fechamento", PriceColumn::Close},        {"\xC3\xBAltimo", PriceColumn::Price}, {"\xC3\x9Altimo", PriceColumn::Price},
};
// clang-format on

constexpr std::array<const char*, kPriceColumns> kNames = {"Date",   "Open",      "High",      "Low",          "Close",
                                                           "Volume", "Adj Close", "adjVolume", "Split Factor", "Price"};

// The program's names a column map may use.
constexpr std::array<PriceColumn, 7> kMappable = {PriceColumn::Date,    PriceColumn::Open,  PriceColumn::High,
                                                  PriceColumn::Low,     PriceColumn::Close, PriceColumn::Volume,
                                                  PriceColumn::AdjClose};

}  // namespace

const char* columnName(PriceColumn column) {
    // None has no slot in kNames, because its value equals kPriceColumns, the array's size, so it
    // is answered before indexing.
    return column == PriceColumn::None ? "" : kNames[static_cast<std::size_t>(column)];
}

PriceColumn columnNamed(std::string_view headerName) {
    // Trim, then lower case, then brackets: " <VOL> " becomes "<vol>", then "vol", which is
    // Volume.
    std::string name = text::lower(text::trimView(headerName));
    if (name.size() >= 2 && name.front() == '<' && name.back() == '>') name = name.substr(1, name.size() - 2);
    // The search is linear over the table; an unlisted spelling gives None.
    for (const HeaderName& h : kHeaderNames)
        if (name == h.name) return h.column;
    return PriceColumn::None;
}

std::optional<PriceColumnMap> parseColumnMap(const std::string& text, std::string& error) {
    PriceColumnMap columns;
    for (const std::string& piece : text::split(text, ',')) {
        const std::string pair = text::trim(piece);
        // Empty pieces, as in "Date=a,,Close=b" or after a trailing comma, are skipped rather than
        // refused.
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        // Without "=" the whole piece is our name and the source is empty, which is refused below
        // with the NAME hint.
        const std::string ours = eq == std::string::npos ? pair : text::trim(pair.substr(0, eq));
        const std::string theirs = eq == std::string::npos ? std::string() : text::trim(pair.substr(eq + 1));
        const char* known = nullptr;
        for (PriceColumn c : kMappable)
            if (text::equalsNoCase(columnName(c), ours)) known = columnName(c);
        if (!known) {
            error = "the column map names \"" + ours + "\"; it maps Date, Open, High, Low, Close, Volume and Adj Close";
            return std::nullopt;
        }
        if (theirs.empty()) {
            error = "the column map gives " + std::string(known) + " no source column (write " + known + "=NAME)";
            return std::nullopt;
        }
        // A repeated name replaces the earlier source: "Close=a,Close=b" maps Close to b.
        columns[known] = theirs;
    }
    return columns;
}

}  // namespace tavrix
