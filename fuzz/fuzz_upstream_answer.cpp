// Answers of an upstream price source as the cache takes them: the header
// renamed by a column map, checked, merged with the file and written. Checks
// that whatever comes, the cache folder only ever holds a valid price file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "dataserver/calendar.h"
#include "dataserver/upstream_cache.h"
#include "fuzz_support.h"

namespace {

using namespace tavrix::dataserver;

std::string gBody;

UpstreamCache& cache() {
    static std::unique_ptr<UpstreamCache> instance = [] {
        std::string error;
        auto source = upstreamSource("http://127.0.0.1:1/prices?s={symbol}&from={from}&to={to}", error);
        if (!source) std::abort();
        source->columns = {{"Date", "timestamp"}, {"Close", "last"}};
        source->noDataText = "No data";
        UpstreamOptions options;
        options.cacheDir = tavrix::fuzz::scratchFolder() + "cache";
        options.retryAfterFailure = std::chrono::milliseconds(0);
        options.fetchThreads = 1;
        options.log = [](const std::string&) {};
        auto get = [](const std::string&, const HttpLimits&, const HttpHeaders&, HttpDone done) {
            HttpAnswer answer;
            answer.reached = true;
            answer.status = 200;
            answer.body = gBody;
            done(std::move(answer));
        };
        return std::make_unique<UpstreamCache>(*source, "", options, get);
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int day = daysSinceEpoch(*makeDate(2020, 1, 6));
    gBody = std::string(tavrix::fuzz::asText(data, size));
    UpstreamCache& c = cache();
    // A new trading day each time, so every input is fetched; every other one
    // onto an existing file (a range refresh), the others onto none.
    day += 7;
    if (size % 2 == 0) std::filesystem::remove(c.fileOf("FUZZ"));
    c.refreshAndWait("FUZZ", dateFromDays(day));
    if (std::filesystem::exists(c.fileOf("FUZZ")) && !c.stored("FUZZ")) std::abort();
    return 0;
}
