// The series cache: least recently used symbols give way first, within a
// symbol and a bar bound, and a cached answer is the answer made afresh.
// The upstream's address forms, column maps and cache file text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dataserver/calendar.h"
#include "dataserver/csv_prices.h"
#include "dataserver/data_service.h"
#include "dataserver/price_series.h"
#include "dataserver/series_store.h"
#include "dataserver/upstream_cache.h"
#include "dataserver/upstream_source.h"
#include "quotes/price_file.h"

namespace tavrix::dataserver {
namespace {

// Dereferences makeDate's optional result, so it suits only valid dates such as the ones used
// here.
Date d(int y, int m, int day) { return *makeDate(y, m, day); }

// The store's limits are {symbols, bars}. With room for 3: AAA, BBB and CCC fill it, using AAA
// again makes it the newest, and DDD then pushes out BBB, the least recently used.
TEST(SeriesCache, LeastRecentlyUsedGiveWayFirst) {
    const Date today = d(2024, 3, 15);
    SeriesStore store({}, nullptr, {3, 1000000});
    for (const char* s : {"AAA", "BBB", "CCC", "AAA", "DDD"}) store.series(s, today);
    EXPECT_EQ(store.cachedSymbols(), 3u);
    EXPECT_TRUE(store.isCached("AAA", today));
    EXPECT_FALSE(store.isCached("BBB", today));
    EXPECT_TRUE(store.isCached("CCC", today));
    EXPECT_TRUE(store.isCached("DDD", today));
    // Another day makes the series again.
    EXPECT_FALSE(store.isCached("AAA", d(2024, 3, 18)));
    EXPECT_EQ(store.series("AAA", d(2024, 3, 18))->bars.back().date, d(2024, 3, 18));
}

// A bar bound of two series plus 10 holds two of the three. AAA, used first, is the one that gives
// way.
TEST(SeriesCache, TheBarBoundKeepsTheNewestSeries) {
    const Date today = d(2024, 3, 15);
    const std::size_t oneSeries = generateDailySeries("AAA", today).size();
    SeriesStore store({}, nullptr, {5000, oneSeries * 2 + 10});
    for (const char* s : {"AAA", "BBB", "CCC"}) store.series(s, today);
    EXPECT_EQ(store.cachedSymbols(), 2u);
    EXPECT_FALSE(store.isCached("AAA", today));
    // A series larger than the whole bound is still served (and kept alone).
    SeriesStore tiny({}, nullptr, {5000, 10});
    EXPECT_EQ(tiny.series("AAA", today)->bars.size(), oneSeries);
    EXPECT_EQ(tiny.cachedSymbols(), 1u);
}

TEST(SeriesCache, FarMoreSymbolsThanItHoldsKeepItsMemoryWithinTheBound) {
    // The bound is on the bars the cache holds in memory, not only on those it serves.
    const Date today = d(2024, 3, 15);
    const std::size_t oneSeries = generateDailySeries("AAA", today).size();
    const std::size_t bound = oneSeries * 10;
    // The bound allows ten series' worth of bars, while sixty symbols are asked for.
    SeriesStore store({}, nullptr, {5000, bound});
    for (int i = 0; i < 60; ++i) store.series("S" + std::to_string(i), today);
    EXPECT_LE(store.heldBars(), bound);
    EXPECT_GE(store.cachedSymbols(), 9u);
    EXPECT_LE(store.cachedSymbols(), 10u);
}

// warm answers each target once to fill its caches. Each second answer from warm must then equal a
// new service's first answer for the same target.
TEST(SeriesCache, CachedAnswersAreTheAnswersMadeAfresh) {
    DataServerOptions options;
    options.today = d(2024, 3, 15);
    DataService warm(options);
    const char* targets[] = {"/data/daily?s=MSFT&a=0&b=1&c=2023&d=2&e=15&f=2024&g=d&y=0&z=200", "/data/sameday?s=IBM",
                             "/data/quote?s=MSFT+IBM+XOM", "/data/intraday/plain?s=MSFT&i=5",
                             "/data/history?s=IBM&a=0&b=1&c=2020&d=2&e=15&f=2024&g=w"};
    for (const char* t : targets) warm.handle(t);
    for (const char* t : targets) {
        DataService fresh(options);
        EXPECT_EQ(warm.handle(t).body, fresh.handle(t).body) << t;
    }
}

// The key "K&Y" shows encoding: in a query it becomes K%26Y, while tiingo's header takes it
// unchanged. With no from date, stooq asks from 19000101. The preset name is matched whatever its
// case, as "Stooq" shows. premium switches alphavantage's outputsize from compact to full.
TEST(UpstreamSource, PresetAddressesAndSymbols) {
    struct Case {
        const char* preset;
        const char* symbol;
        std::optional<Date> from;
        bool premium;
        const char* url;
        const char* authorization;  // the key's header, where the source takes it so
    };
    // clang-format off
    const Case cases[] = {
        {"stooq", "IBM", std::nullopt, false, "https://stooq.com/q/d/l/?s=ibm.us&i=d&d1=19000101&d2=20240315&apikey=K%26Y", ""},
        {"stooq", "COMP", d(2024, 3, 1), false, "https://stooq.com/q/d/l/?s=^ndq&i=d&d1=20240301&d2=20240315&apikey=K%26Y", ""},
        {"Stooq", "BCE.TO", std::nullopt, false, "https://stooq.com/q/d/l/?s=bce.to&i=d&d1=19000101&d2=20240315&apikey=K%26Y", ""},
        {"alphavantage", "IBM", std::nullopt, false,
         "https://www.alphavantage.co/query?function=TIME_SERIES_DAILY&symbol=IBM&outputsize=compact&datatype=csv&apikey=K%26Y", ""},
        {"alphavantage", "IBM", std::nullopt, true,
         "https://www.alphavantage.co/query?function=TIME_SERIES_DAILY&symbol=IBM&outputsize=full&datatype=csv&apikey=K%26Y", ""},
        {"tiingo", "BRK-B", d(2024, 3, 1), false,
         "https://api.tiingo.com/tiingo/daily/brk-b/prices?startDate=2024-03-01&endDate=2024-03-15&format=csv"
         "&resampleFreq=daily",
         "Token K&Y"},
    };
    // clang-format on
    for (const auto& c : cases) {
        std::string error;
        auto source = upstreamSource(c.preset, error);
        ASSERT_TRUE(source) << error;
        EXPECT_EQ(upstreamUrl(*source, c.symbol, c.from, d(2024, 3, 15), "K&Y", c.premium), c.url) << c.preset;
        const auto headers = upstreamHeaders(*source, "K&Y");
        // A source that sends no header compares as "", meaning no key header.
        EXPECT_EQ(headers.empty() ? "" : headers.front().second, c.authorization) << c.preset;
    }
    // A key cannot add a header line of its own.
    std::string error;
    const auto tiingo = upstreamSource("tiingo", error);
    ASSERT_TRUE(tiingo);
    // The CR and LF are removed from the key, so "k\r\nX-Other: 1" stays inside the one header's
    // value as "Token kX-Other: 1".
    EXPECT_EQ(upstreamHeaders(*tiingo, "k\r\nX-Other: 1").front().second, "Token kX-Other: 1");
}

TEST(UpstreamSource, MalformedSourcesAndColumnMapsSayWhy) {
    // clang-format off
    const std::pair<const char*, const char*> sources[] = {
        {"yahoo", "unknown upstream \"yahoo\""},
        {"ftp://example.com/{symbol}", "must start with http:// or https://"},
        {"https://example.com/prices", "names no {symbol}"},
        {"https://example.com/{symbol}?from={from}", "only one of {from} and {to}"},
    };
    // clang-format on
    for (const auto& [text, why] : sources) {
        std::string error;
        EXPECT_FALSE(upstreamSource(text, error)) << text;
        EXPECT_THAT(error, testing::HasSubstr(why)) << text;
    }
    // clang-format off
    const std::pair<const char*, const char*> maps[] = {
        {"Date=timestamp,Price=close", "names \"Price\""},
        {"Close=", "gives Close no source column"},
        {"Close", "gives Close no source column"},
    };
    // clang-format on
    for (const auto& [text, why] : maps) {
        std::string error;
        EXPECT_FALSE(parseColumnMap(text, error)) << text;
        EXPECT_THAT(error, testing::HasSubstr(why)) << text;
    }
    std::string error;
    // Blanks around names and around "=" are ignored.
    auto columns = parseColumnMap(" date = Day , close=adjClose ", error);
    ASSERT_TRUE(columns) << error;
    // The source's own "close" is set aside for the mapped one.
    const tavrix::PriceFile file =
        tavrix::readPriceText("\"Day\",open,high,low,close,adjClose\r\n2024-03-14,1,2,0.5,1.5,1.4\r\n", {},
                              tavrix::PriceReadOptions{*columns});
    ASSERT_TRUE(file.ok()) << file.errors[0].what;
    // The quoted "Day" heading becomes Date, the source's own close is renamed "unused close", and
    // adjClose takes the Close heading.
    EXPECT_EQ(file.header, "Date,open,high,low,unused close,Close");
    ASSERT_EQ(file.bars.size(), 1u);
    // Close is read from adjClose (1.4), while the row's text is kept as the source sent it.
    EXPECT_EQ(file.bars[0].close, 1.4);
    EXPECT_EQ(file.bars[0].text, "2024-03-14,1,2,0.5,1.5,1.4");
}

TEST(UpstreamCacheFile, WritesNumbersThatReadBackExactly) {
    // 0.1 + 0.2, 1e-6 and 12345678901 need many digits, or an exponent, to read back as the same
    // double; EXPECT_EQ below demands exact equality.
    const std::vector<DailyBar> bars = {{d(2024, 3, 13), 0.1 + 0.2, 185.125, 1e-6, 184.3, 12345678901.0},
                                        {d(2024, 3, 14), 3.0, 3.5, 2.75, 3.25, 0}};
    const std::string text = priceFileText(bars);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Date,Open,High,Low,Close,Volume");
    CsvParseResult back = parseCsvPrices(text);
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.bars.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.bars[i].date, bars[i].date);
        EXPECT_EQ(back.bars[i].open, bars[i].open);
        EXPECT_EQ(back.bars[i].high, bars[i].high);
        EXPECT_EQ(back.bars[i].low, bars[i].low);
        EXPECT_EQ(back.bars[i].close, bars[i].close);
        EXPECT_EQ(back.bars[i].volume, bars[i].volume);
    }
}

}  // namespace
}  // namespace tavrix::dataserver
