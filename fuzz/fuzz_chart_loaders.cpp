// The chart data loaders reading the data sources' answers: daily history
// (with the same-day quote), exchange intraday (with the exchange look-up),
// plain intraday, and the real-time quote that updates the newest bar.
//
// Input: a first line "L R F SYMBOL|SF3|RT3" (L loader: D daily, E exchange
// intraday, P plain intraday; R real time: 1 on; F frequency position 0-5),
// then the answers, one per fetch in request order, separated by lines
// "@@@". Fetches past the last answer get an empty answer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "loader_surroundings.h"
#include "quotes/chart_loaders.h"

namespace {

std::vector<std::string> splitAnswers(std::string_view input) {
    std::vector<std::string> answers;
    constexpr std::string_view kSeparator = "\n@@@\n";
    while (true) {
        std::size_t at = input.find(kSeparator);
        answers.emplace_back(input.substr(0, at));
        if (at == std::string_view::npos) return answers;
        input.remove_prefix(at + kSeparator.size());
    }
}

std::string_view field(std::string_view& text) {
    std::size_t bar = text.find('|');
    std::string_view f = text.substr(0, bar);
    text.remove_prefix(bar == std::string_view::npos ? text.size() : bar + 1);
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    std::string_view input = fuzz::asText(data, size);
    std::string_view control = fuzz::takeLine(input);
    auto at = [&](std::size_t i) { return i < control.size() ? control[i] : '\0'; };
    const char loader = at(0);
    const bool realTime = at(2) == '1';
    const int frequency = at(4) >= '0' && at(4) <= '9' ? at(4) - '0' : kDailyFrequency;
    std::string_view rest = control.size() > 6 ? control.substr(6) : std::string_view();
    const std::string symbol(field(rest));
    const std::string sf3(field(rest));
    const std::string rt3(field(rest));

    RemoteConfig config;
    config.YRT = "http://127.0.0.1/data/quote?s=";
    config.SHI = "http://127.0.0.1/data/daily?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=d&y=0";
    config.SDY = "http://127.0.0.1/data/sameday?s=(symbol)";
    config.SH2 = "http://127.0.0.1/data/lookup?s=(symbol)";
    config.SF3 = sf3.empty() ? "DATE,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME" : sf3;
    config.RT3 = rt3.empty() ? "0" : rt3;
    config.SRC = loader == 'P' ? "2" : "1";
    config.SH3 = loader == 'P' ? "http://127.0.0.1/data/intraday/plain?s=(symbol)&i=(interval)&r=(random)&realTime=true"
                               : "http://127.0.0.1/data/intraday/exchange?s=(symbol)&i=(interval)&r=(random)";

    std::vector<std::string> answers = splitAnswers(input);
    std::size_t next = 0;
    fuzz::LoaderSurroundings around;
    around.fetcher.handler = [&](const std::string&) {
        return next < answers.size() ? answers[next++] : std::string();
    };
    LoadEnvironment env = around.environment(config, frequency, realTime);
    QuoteTable table;
    switch (loader) {
        case 'D':
            (void)loadDailySeries(table, env, symbol);
            break;
        case 'E':
            (void)loadExchangeIntradaySeries(table, env, symbol);
            break;
        case 'P':
            (void)loadPlainIntradaySeries(table, env, symbol);
            break;
        default:
            (void)loadSeriesForFrequency(table, env, symbol);
            break;
    }
    (void)responseLines(input);
    return 0;
}
