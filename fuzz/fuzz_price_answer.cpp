// A server's daily price answer, checked and loaded as a chart loads it: the
// checker's verdict on the answer, then the daily loader over the same answer
// (and a same-day quote answer after it).
//
// Input: the history answer, then optionally a line "@@@" and the same-day
// quote answer.
//
// Property: a load that succeeds charts only sound bars (every price positive,
// within the checker's limit, open and close within low to high), and only from
// an answer the checker accepted; a refused answer leaves no bar.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "loader_surroundings.h"
#include "quotes/chart_loaders.h"
#include "quotes/price_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    const std::string_view input = fuzz::asText(data, size);
    constexpr std::string_view kSeparator = "\n@@@\n";
    const std::size_t at = input.find(kSeparator);
    const std::string history(input.substr(0, at));
    const std::string sameDay(at == std::string_view::npos ? std::string_view() : input.substr(at + kSeparator.size()));

    const auto problem = priceAnswerProblem(history);

    RemoteConfig config;
    config.SHI = "http://127.0.0.1/data/daily?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=d&y=0";
    config.SDY = sameDay.empty() ? "" : "http://127.0.0.1/data/sameday?s=(symbol)";
    fuzz::LoaderSurroundings around;
    int fetches = 0;
    around.fetcher.handler = [&](const std::string&) { return fetches++ == 0 ? history : sameDay; };
    LoadEnvironment env = around.environment(config, kDailyFrequency, false);
    QuoteTable table;
    const bool loaded = loadDailySeries(table, env, "MSFT");

    if (loaded && problem) std::abort();                          // a refused answer was charted
    if (loaded && loadedBarsProblem(table)) std::abort();         // a bar the checker would refuse was charted
    if (!loaded && problem && table.barCount != 0) std::abort();  // a refusal left bars behind
    return 0;
}
