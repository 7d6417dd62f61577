// The local data service under load: daily-history requests over keep-alive
// loopback connections, and the answer generation alone.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "dataserver/calendar.h"
#include "dataserver/data_server.h"
#include "dataserver/data_service.h"

namespace {

using namespace tavrix::dataserver;

DataServerOptions fixedDay() {
    DataServerOptions options;
    options.today = *makeDate(2024, 3, 15);
    return options;
}

const char* const kSymbols[] = {"msft", "ibm", "intc", "csco", "ge", "qcom", "orcl", "xom"};

std::string dailyTarget(int i) {
    return std::string("/data/daily?s=") + kSymbols[i % 8] +
           "&a=2&b=15&c=2022&d=2&e=15&f=2024&g=d&y=" + (i % 2 ? "200" : "0");
}

DataServer& sharedServer() {
    static std::unique_ptr<DataServer> server = [] {
        auto s = std::make_unique<DataServer>(fixedDay());
        if (!s->start()) std::abort();
        return s;
    }();
    return *server;
}

// Requests per second over one keep-alive connection per benchmark thread.
void BM_DailyHistoryOverHttp(benchmark::State& state) {
    DataServer& server = sharedServer();
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    int i = static_cast<int>(state.thread_index()) * 3;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto result = client.Get(dailyTarget(i++).c_str());
        if (!result || result->status != 200 || result->body.size() < 1000) {
            state.SkipWithError("bad answer");
            break;
        }
        bytes += result->body.size();
    }
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DailyHistoryOverHttp)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DailyHistoryOverHttp)->UseRealTime()->MinTime(2.0)->Threads(2);

// The same answers without sockets.
void BM_DailyHistoryAnswer(benchmark::State& state) {
    DataService service(fixedDay());
    int i = 0;
    for (auto _ : state) {
        Reply reply = service.handle(dailyTarget(i++));
        benchmark::DoNotOptimize(reply.body.data());
    }
    state.counters["answers_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DailyHistoryAnswer);

// Answers over 500 symbols in turn: each symbol's series is made once per day
// and kept (the cache holds 5,000), so after the first round no request makes one.
void BM_DailyHistoryAnswer500Symbols(benchmark::State& state) {
    DataService service(fixedDay());
    std::vector<std::string> targets;
    for (int i = 0; i < 500; ++i)
        targets.push_back("/data/daily?s=S" + std::to_string(i) + "&a=2&b=15&c=2022&d=2&e=15&f=2024&g=d&y=0");
    for (const auto& target : targets) service.handle(target);
    std::size_t i = 0;
    for (auto _ : state) {
        Reply reply = service.handle(targets[i++ % targets.size()]);
        benchmark::DoNotOptimize(reply.body.data());
    }
}
BENCHMARK(BM_DailyHistoryAnswer500Symbols);

// A series computed from scratch (what the first request of a symbol costs).
void BM_GenerateSeries(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        DataService service(fixedDay());
        Reply reply = service.handle(dailyTarget(i++));
        benchmark::DoNotOptimize(reply.body.data());
    }
}
BENCHMARK(BM_GenerateSeries);

}  // namespace

BENCHMARK_MAIN();
