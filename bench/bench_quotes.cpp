// Speed of the signal chart pipeline: the chart computation over a full table and
// the daily loader turning an answer into the table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "fakes.h"
#include "quotes/chart_loaders.h"
#include "quotes/number_text.h"
#include "quotes/price_file.h"
#include "quotes/quote_table.h"
#include "quotes/source_date.h"
#include "strategy/chart_data.h"

namespace {

using namespace tavrix;

// 530 bars of a smooth deterministic price path.
QuoteTable fullTable() {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    // Bar i gets this day plus i days, so bar 1 is 2 Jan 2002 and the dates rise one calendar day
    // per bar.
    auto day = std::chrono::sys_days{std::chrono::year{2002} / 1 / 1};
    for (int i = 1; i <= kMaxBars; ++i) {
        // The two sines keep base within 37..63, and open and close stay within 0.3 of it. High
        // and low add and subtract 0.5, so every bar's low is at least 36.2 and its high at most
        // 63.8.
        float base = 50.0f + 10.0f * std::sin(i * 0.07f) + 3.0f * std::sin(i * 0.31f);
        float open = base + 0.3f * std::sin(i * 1.7f), close = base + 0.3f * std::cos(i * 1.3f);
        t.setRow(i, formatDayMonYear(day + std::chrono::days{i}) + "," + shortestText(round5(open)) + "," +
                        shortestText(round5(std::max(open, close) + 0.5f)) + "," +
                        shortestText(round5(std::min(open, close) - 0.5f)) + "," + shortestText(round5(close)) + "," +
                        std::to_string(100000 + 37 * i));
    }
    // barCount is set only after all rows are written, so the computation sees all kMaxBars rows.
    t.barCount = kMaxBars;
    return t;
}

// The eight slots: SMA 13, 25, 50, EMA 20, 50, 100, BBAND 20/2, MACD 12/26/9, with rules.
Strategy eightSlots() {
    Strategy s;
    // These are the slots in the order the comment above lists them. SMA and EMA take one period
    // with empty second and third parameters, while BBAND and MACD fill in their own. Source 4 is
    // the same value slotOf sets.
    const IndicatorSlot slots[8] = {{3, "13", "", "", 4},     {3, "25", "", "", 4},    {3, "50", "", "", 4},
                                    {2, "20", "", "", 4},     {2, "50", "", "", 4},    {2, "100", "", "", 4},
                                    {4, "20", "2", "---", 4}, {10, "12", "26", "9", 4}};
    for (int k = 0; k < 8; ++k) s.indicatorSlots[static_cast<std::size_t>(k)] = slots[k];
    s.bullRules[0] = {1, 7, 1, 1};  // close above SMA 13
    s.bearRules[0] = {1, 7, 2, 1};  // close below it
    s.buyRules[0] = {8, 1, 1, 2};   // MACD crosses its signal up
    s.sellRules[0] = {8, 1, 2, 2};  // and down
    return s;
}

// Every slot with three lines: SMA 13/25/50, EMA 20/50/100, BBAND 20/2 and MACD 12/26/9, twice.
Strategy fullSlots() {
    Strategy s;
    const IndicatorSlot four[] = {
        {3, "13", "25", "50", 4}, {2, "20", "50", "100", 4}, {4, "20", "2", "---", 4}, {10, "12", "26", "9", 4}};
    // k % 4 repeats the four entries, so slots 4..7 equal slots 0..3, and slot 7, which runCompute
    // reads, is the MACD.
    for (int k = 0; k < 8; ++k) s.indicatorSlots[static_cast<std::size_t>(k)] = four[k % 4];
    s.bullRules[0] = {1, 1, 1, 2};
    s.bearRules[0] = {1, 1, 2, 2};
    s.buyRules[0] = {4, 1, 1, 2};
    s.sellRules[0] = {4, 1, 2, 2};
    return s;
}

// The same table is reused on every iteration, so each call recomputes its columns over
// already-filled rows. Reading slot 7's first line at the last bar keeps the result in use.
void runCompute(benchmark::State& state, const Strategy& strategy) {
    QuoteTable table = fullTable();
    test::CountingEventPump events;
    for (auto _ : state) {
        computeChartData(table, strategy, events);
        benchmark::DoNotOptimize(table.cellValue(kMaxBars, table.slotColumn(7, 1)));
    }
}

void BM_ComputeChartData(benchmark::State& state) { runCompute(state, eightSlots()); }
BENCHMARK(BM_ComputeChartData)->Unit(benchmark::kMicrosecond);

void BM_ComputeChartDataThreeLinesEach(benchmark::State& state) { runCompute(state, fullSlots()); }
BENCHMARK(BM_ComputeChartDataThreeLinesEach)->Unit(benchmark::kMicrosecond);

// A daily page: header and `lines` lines newest first, as the daily source writes them.
std::string dailyPage(int lines, std::chrono::sys_days newest) {
    // Line i is dated newest minus i days, so 400 lines cover 400 consecutive days that end on
    // newest.
    std::string page = "Date,Open,High,Low,Close,Volume\n";
    for (int i = 0; i < lines; ++i) {
        float c = 40.0f + 5.0f * std::sin(i * 0.05f);
        page += formatDayMonYear(newest - std::chrono::days{i}) + "," + shortestText(round5(c - 0.2f)) + "," +
                shortestText(round5(c + 0.6f)) + "," + shortestText(round5(c - 0.7f)) + "," + shortestText(round5(c)) +
                "," + std::to_string(2345600 + 1000 * i) + "\n";
    }
    return page;
}

struct DailyRig {
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::ManualClock clock;
    test::SequenceRandom random;
    RemoteConfig config;
    QuoteTable table;

    // tm_year counts from 1900 and tm_mon from zero, so 104 and 11 make the clock read 10 Dec
    // 2004. The pages below end on 9 Dec 2004, the day before the clock's day.
    DailyRig() {
        clock.local.tm_year = 104;
        clock.local.tm_mon = 11;
        clock.local.tm_mday = 10;
        // The template carries y=0. The two-page test answers with its older page only for a URL
        // containing y=200.
        config.SHI = "http://d/daily?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=d&y=0";
    }
    bool load() {
        // A fresh environment is built on each call, but it refers to the rig's own members, so
        // the fetcher's handler and the clock set above apply.
        LoadEnvironment env{fetcher, events, clock, random, config, kDailyFrequency, false};
        return loadDailySeries(table, env, "MSFT");
    }
};

void BM_DailyLoader400Lines(benchmark::State& state) {
    DailyRig rig;
    const auto yesterday = std::chrono::sys_days{std::chrono::year{2004} / 12 / 9};
    // The page is built once and captured by value, and every request gets the same 400 lines.
    rig.fetcher.handler = [page = dailyPage(400, yesterday)](const std::string&) { return page; };
    for (auto _ : state) {
        bool ok = rig.load();
        benchmark::DoNotOptimize(ok);
        // Any result other than exactly 400 bars counts as a failed load.
        if (!ok || rig.table.barCount != 400) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_DailyLoader400Lines)->Unit(benchmark::kMicrosecond);

void BM_DailyLoaderTwoPages(benchmark::State& state) {
    DailyRig rig;
    const auto yesterday = std::chrono::sys_days{std::chrono::year{2004} / 12 / 9};
    // page2 starts 200 days before yesterday, so the two 200-line pages meet without overlap:
    // yesterday back 199 days, then the 200 days before that.
    const std::string page1 = dailyPage(200, yesterday), page2 = dailyPage(200, yesterday - std::chrono::days{200});
    // Capturing by reference works because page1 and page2 outlive the loop.
    rig.fetcher.handler = [&](const std::string& url) {
        return url.find("y=200") != std::string::npos ? page2 : page1;
    };
    for (auto _ : state) {
        bool ok = rig.load();
        benchmark::DoNotOptimize(ok);
        if (!ok || rig.table.barCount != 400) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_DailyLoaderTwoPages)->Unit(benchmark::kMicrosecond);

}  // namespace

// "12,345.67": a price as download sites write it.
std::string grouped(double price) {
    // For 12345.67, thousands is 12 and the remainder 345.67, which gives "12,345.67". %06.2f pads
    // a remainder of 5.5 to "005.50".
    const int thousands = static_cast<int>(price / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%d,%06.2f", thousands, price - thousands * 1000.0);
    return text;
}

// A long daily file as a data folder or an import holds it: 6,800 lines since
// 1999, plain or in a download site's form (quoted thousands, month-first
// dates, K volumes).
std::string longPriceFile(bool downloadSiteForm) {
    std::string text = downloadSiteForm ? "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n"
                                        : "Date,Open,High,Low,Close,Volume\n";
    auto day = std::chrono::sys_days{std::chrono::year{1999} / 1 / 1};
    for (int i = 0; i < 6800; ++i, day += std::chrono::days{1}) {
        // Close is rounded to cents and stays within 11000..13000. Open, high and low lie within a
        // few units of it, so grouped always has a thousands part.
        const double close = std::round((12000 + 1000 * std::sin(i * 0.01)) * 100) / 100;
        const double open = close - 1, high = close + 2, low = close - 3;
        const std::chrono::year_month_day d(day);
        char line[200];
        // The download-site form puts Price (the close) before Open, High and Low, as its header
        // does. Its volume runs 12.50K..18.50K in a cycle of seven, and %% writes the literal
        // percent sign.
        if (downloadSiteForm)
            std::snprintf(line, sizeof line, "\"%02u/%02u/%04d\",\"%s\",\"%s\",\"%s\",\"%s\",\"%.2fK\",\"0.10%%\"\n",
                          static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), static_cast<int>(d.year()),
                          grouped(close).c_str(), grouped(open).c_str(), grouped(high).c_str(), grouped(low).c_str(),
                          12.5 + i % 7);
        else
            std::snprintf(line, sizeof line, "%04d-%02u-%02u,%s,%s,%s,%s,%d\n", static_cast<int>(d.year()),
                          static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()), shortestText(open).c_str(),
                          shortestText(high).c_str(), shortestText(low).c_str(), shortestText(close).c_str(),
                          100000 + i);
        text += line;
    }
    return text;
}

// The price-file reader over a long file: checked whole, the newest 530 kept.
void BM_ReadPriceFile(benchmark::State& state) {
    // Argument 0 reads the plain file and argument 1 the download-site form.
    const std::string text = longPriceFile(state.range(0) == 1);
    for (auto _ : state) {
        PriceFile file = readPriceText(text, {.keep = kMaxBars});
        // Only the first error's text is reported.
        if (!file.ok()) state.SkipWithError(file.errors[0].what.c_str());
        benchmark::DoNotOptimize(file);
    }
    // Items count every line of the file, not just the 530 kept, so the rate is lines read per
    // second.
    state.SetItemsProcessed(state.iterations() * 6800);
}
BENCHMARK(BM_ReadPriceFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
