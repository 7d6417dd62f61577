// The data service as a caching proxy of a daily-price source: a stand-in of
// each preset source on loopback serves recorded answers in its own format.
#include <httplib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "dataserver/calendar.h"
#include "dataserver/data_server.h"
#include "dataserver/data_service.h"
#include "dataserver/http_fetch.h"
#include "dataserver/price_import.h"
#include "dataserver/upstream_answer.h"
#include "dataserver/upstream_cache.h"
#include "fake_upstream.h"
#include "route_samples.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace tavrix::dataserver {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// Every fixture() name is taken relative to this folder, including the "answers/" subfolder the
// refusal test reads from. TAVRIX_SOURCE_DIR is fixed at build time, so the tests read the
// recordings from the source tree.
const std::string kFixtures = std::string(TAVRIX_SOURCE_DIR) + "/tests/dataserver/fixtures/upstream/";

// The result of makeDate is dereferenced without a check, so callers pass only real calendar
// dates.
Date d(int y, int m, int day) { return *makeDate(y, m, day); }

// The read result is dereferenced without a check, so the named fixture must exist. Each caller
// passes a name that is under kFixtures.
std::string fixture(const std::string& name) { return *files::readFile(kFixtures + name, files::FileKind::Page); }

// The daily history of a symbol, newest first, as the program asks for it.
std::string daily(const std::string& symbol) {
    // The symbol goes in unchanged, so the service, not this helper, must treat "ibm" and "IBM"
    // alike; the first test compares the two answers.
    return "/data/daily?s=" + symbol + "&a=0&b=1&c=2024&d=2&e=31&f=2024&g=d&y=0&z=200";
}

// Splits on '\n' and drops the separators. A final newline adds no empty element, because the loop
// stops once start reaches the size. An empty line inside the text does give an empty string. For
// example, "a\nb\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and empty text gives an empty
// vector.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Gathers the lines the service reports through its log callback. The fetches can run on other
// threads, so the optionsFor callback appends under the mutex. all() joins under the same lock and
// ends every line with '\n', so HasSubstr can look for a phrase anywhere in the log.
struct Log {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::string all() {
        std::lock_guard lock(mutex);
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
};

// Each test gets a fresh fake_, its own temporary cache_ folder and an empty log_. The services
// these tests build log through a lambda that captures this, so none of them may outlive the
// fixture.
class UpstreamTest : public testing::Test {
protected:
    // Runs once before the suite's first test and overwrites any value already set. The presets
    // read their keys from these variables. The tests check the exact values in addresses and
    // headers, and check that "-test-key" never reaches the log.
    static void SetUpTestSuite() {
        setenv("STOOQ_API_KEY", "stooq-test-key", 1);
        setenv("ALPHAVANTAGE_API_KEY", "av-test-key", 1);
        setenv("TIINGO_API_KEY", "tiingo-test-key", 1);
    }
    // A service of the source's stand-in on loopback, its log kept in log_.
    DataServerOptions optionsFor(const std::string& source, const std::string& cacheDir, Date today) {
        DataServerOptions options;
        options.today = today;
        options.upstream.source = source;
        options.upstream.cacheDir = cacheDir;
        options.upstream.origin = fake_.origin();
        // The lock matters because the lines can arrive from fetch threads while the test thread
        // reads log_.all().
        options.upstream.log = [this](const std::string& line) {
            std::lock_guard lock(log_.mutex);
            log_.lines.push_back(line);
        };
        return options;
    }
    // Builds a service on the fixture's own cache_ and fake_. retry and premium go into the
    // upstream options unchanged. Callers that want a failing source to leave the cache in use
    // pass five minutes.
    std::unique_ptr<DataService> service(const std::string& source, Date today,
                                         std::chrono::milliseconds retry = std::chrono::milliseconds(0),
                                         bool premium = false) {
        DataServerOptions options = optionsFor(source, cache_.path(), today);
        options.upstream.premium = premium;
        options.upstream.retryAfterFailure = retry;
        auto s = std::make_unique<DataService>(options);
        // If the preset could not be set up, the first load warning goes into the failure message,
        // so the reason shows up in the test output.
        EXPECT_TRUE(s->hasUpstream()) << (s->loadWarnings().empty() ? "" : s->loadWarnings().front());
        return s;
    }
    // "(none)" tells a missing file apart from an empty one. This lets the before-and-after
    // comparisons catch a file that a failure created or deleted.
    std::string cached(const std::string& key) { return cache_.read(key + ".csv").value_or("(none)"); }

    test::FakeUpstream fake_;
    test::TempFolder cache_;
    Log log_;
};

// Runs the same sequence for each preset on one fake: the first fetch, same-day answers from the
// cache, the refresh on the next trading day, then no second fetch that day.
TEST_F(UpstreamTest, EachPresetFetchesStoresServesAndRefreshesOncePerTradingDay) {
    struct Case {
        const char* preset;
        const char* spelled;  // the symbol as the source spells it
        const char* recording;
        bool range;          // the source takes a date range: a refresh asks for the missing days only
        const char* newest;  // the newest and oldest bars as the cache file keeps them
        const char* oldest;
        const char* next;       // the next day's answer line
        bool adjusted = false;  // served as adjusted prices
    };
    // Stooq and Alpha Vantage share these raw values. Tiingo's case carries its adjusted ones
    // instead, because that preset serves adjusted prices.
    constexpr const char* kRawNewest = "2024-03-14,169.56,171.66,168.65,170.86,7328124";
    constexpr const char* kRawOldest = "2024-01-02,162.53,165.07,161.66,164.19,5801208";
    constexpr const char* kRawNext = "15-Mar-24,169.99,171.16,169.03,170.65,5144247";
    // A cache line as the daily page writes it: "2024-03-14" is "14-Mar-24".
    const auto served = [](std::string line) {
        static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Rewrites an ISO date into the daily page's form and keeps the rest of the line. For
        // example, "2024-03-14,169.56,..." becomes substr(8,2) "14", then months[3-1] "Mar", then
        // substr(2,2) "24", then substr(10) ",169.56,...". The result is "14-Mar-24,169.56,...".
        return line.substr(8, 2) + "-" + months[std::stoi(line.substr(5, 2)) - 1] + "-" + line.substr(2, 2) +
               line.substr(10);
    };
    // clang-format off
    const Case cases[] = {
        {"stooq", "ibm.us", "stooq_ibm.csv", true, kRawNewest, kRawOldest, kRawNext},
        {"alphavantage", "IBM", "alphavantage_ibm.csv", false, kRawNewest, kRawOldest, kRawNext},
        // Tiingo's adjusted columns (a dividend since): the prices as charting programs show them.
        {"tiingo", "ibm", "tiingo_ibm.csv", true, "2024-03-14,164.4732,166.5102,163.5905,165.7342,7328124",
         "2024-01-02,157.6541,160.1179,156.8102,159.2643,5801208", "15-Mar-24,164.8903,166.0252,163.9591,165.5305,5144247",
         true},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Each failure message names the preset, because all cases run in one test body.
        SCOPED_TRACE(c.preset);
        // A separate folder per preset, so every case starts with an empty cache and its first
        // request must fetch.
        test::TempFolder cache;
        fake_.record(c.spelled, fixture(c.recording));
        // The refresh step later moves this to 2024-03-15 and expects exactly one more line. So
        // the answer ends at the day set here.
        fake_.setLatest("2024-03-14");
        // fake_ keeps its counts across cases, so each case measures its own calls from this
        // starting value.
        const int before = fake_.calls(c.spelled);
        DataServerOptions options;
        // 2024-03-15 is a Friday. A request that day has 2024-03-14 as its latest complete day,
        // which the recording already holds.
        options.today = d(2024, 3, 15);
        options.upstream.source = c.preset;
        options.upstream.cacheDir = cache.path();
        options.upstream.retryAfterFailure = std::chrono::milliseconds(0);
        options.upstream.fetchThreads = 4;
        options.upstream.log = [](const std::string&) {};
        options.upstream.origin = fake_.origin();
        // The service is built from these options rather than through service(), because it needs
        // the per-case folder and four fetch threads.
        DataService s(options);

        // First request: one fetch, the file stored, the recorded prices served.
        const Reply firstReply = s.handle(daily("IBM"));
        // Only the Tiingo case expects adjustedPrices to be true.
        EXPECT_EQ(firstReply.adjustedPrices, c.adjusted);
        auto first = lines(firstReply.body);
        // Exactly one call reaches the source for the symbol's first request.
        EXPECT_EQ(fake_.calls(c.spelled), before + 1);
        // ASSERT rather than EXPECT, so the indexing below never runs on a short answer. Three
        // lines means a header plus at least two distinct bars.
        ASSERT_GE(first.size(), 3u);
        EXPECT_EQ(first[0], "Date,Open,High,Low,Close,Volume");
        // The answer lists the newest bar first and the oldest last, in the dd-Mon-yy form that
        // served() produces from the cache form.
        EXPECT_EQ(first[1], served(c.newest));
        EXPECT_EQ(first.back(), served(c.oldest));
        const std::string stored = cache.read("IBM.csv").value_or("");
        // The newlines on both sides make this a whole-line match. The cache file keeps ISO dates
        // and the values as the case lists them.
        EXPECT_THAT(stored, HasSubstr("\n" + std::string(c.newest) + "\n"));

        // Same day, every answer of the symbol: from the cache.
        EXPECT_EQ(s.handle(daily("ibm")).body, s.handle(daily("IBM")).body);
        EXPECT_EQ(s.handle("/data/sameday?s=IBM").status, 200);
        EXPECT_EQ(fake_.calls(c.spelled), before + 1);

        // The next trading day: fetched again, the new day served.
        fake_.setLatest("2024-03-15");
        // 2024-03-18 is the Monday after, so the latest trading day becomes the 15th. That is
        // newer than the cached 14th, so the request must fetch.
        s.setToday(d(2024, 3, 18));
        auto next = lines(s.handle(daily("IBM")).body);
        EXPECT_EQ(fake_.calls(c.spelled), before + 2);
        ASSERT_GE(next.size(), 2u);
        EXPECT_EQ(next[1], c.next);
        // One more line than before: the 15th is added and no cached day is lost.
        EXPECT_EQ(next.size(), first.size() + 1);
        // The refresh was the last request the fake saw, so its address is the one to check.
        const std::string refresh = fake_.targets().back();
        // The cached days before the 15th are 14, 13, 12, 11 and then 8, because the 9th and 10th
        // fall on a weekend. The fifth-newest day is the 8th. Stooq writes it as d1=20240308 and
        // Tiingo as startDate=2024-03-08.
        if (c.range) {
            // From the fifth-newest cached day: the source's prices of those days are compared.
            EXPECT_THAT(refresh, testing::AnyOf(HasSubstr("d1=20240308"), HasSubstr("startDate=2024-03-08")));
        } else {
            // Alpha Vantage takes no date range, so its address must not name the new day.
            EXPECT_THAT(refresh, Not(HasSubstr("2024-03-15")));
        }
        // A second request on the same Monday is served from the refreshed cache, so the count
        // stays at two.
        s.handle(daily("IBM"));
        EXPECT_EQ(fake_.calls(c.spelled), before + 2);
    }
}

// Each failure kind is arranged on a fresh symbol while IBM and a hand-written MSFT file sit in
// the cache. Every route must answer 200 with an empty body and leave the files as they were.
TEST_F(UpstreamTest, FailuresLeaveTheCacheAsItWasAndAnswerNoData) {
    fake_.record("ibm.us", fixture("stooq_ibm.csv"));
    fake_.setLatest("2024-03-14");
    // Written directly into the cache, not fetched. After every failure its bytes are compared, to
    // show that other symbols' files stay untouched.
    cache_.write("MSFT.csv",
                 "Date,Open,High,Low,Close,Volume\n2024-03-13,400,405,399,404,100\n2024-03-14,404,406,401,405,100\n");
    const std::string html = "<!DOCTYPE html>\n<html><body>Service unavailable</body></html>\n";
    std::string cut = fixture("stooq_ibm.csv");
    // Dropping the last nine characters leaves the final line without its end.
    cut = cut.substr(0, cut.size() - 9);  // the last line loses its end
    struct Case {
        const char* name;
        std::string symbol;  // as asked
        std::function<void()> arrange;
        const char* logged;
    };
    // clang-format off
    const Case cases[] = {
        {"429", "XOM", [&] { fake_.fail("xom.us", {429, "Too Many Requests", false}); }, "too many requests (429)"},
        {"HTML page", "GE", [&] { fake_.fail("ge.us", {200, html, false}); }, kWebPageAnswer},
        {"cut-off CSV line", "ORCL", [&] { fake_.fail("orcl.us", {200, cut, false}); }, "not a valid price table: line 55"},
        {"body cut short", "INTC", [&] { fake_.fail("intc.us", {200, fixture("stooq_ibm.csv"), true}); }, "ended early"},
        {"unknown symbol", "ZZZZ", [] {}, "has no prices for this symbol"},
        {"404", "QCOM", [&] { fake_.fail("qcom.us", {404, "Not Found", false}); }, "no such symbol (404)"},
    };
    // clang-format on
    auto s = service("stooq", d(2024, 3, 15));
    // ASSERT, so the later refresh test starts from a real cached IBM file.
    ASSERT_THAT(s->handle(daily("IBM")).body, HasSubstr("14-Mar-24"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each failure is set on the Stooq spelling of its symbol, which is the lowercase form
        // plus ".us". "ZZZZ" has no recording at all, so it needs no setup.
        c.arrange();
        // Sorted so that the comparison ignores the order in which the directory lists its
        // entries. Any file created, deleted or renamed shows up as a difference.
        const auto listing = [&] {
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(cache_.path())) names.push_back(e.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        };
        const auto before = listing();
        const std::string msft = cached("MSFT");
        // No data is an empty body with status 200 on every route, never an error status.
        for (const std::string& target : {daily(c.symbol), "/data/sameday?s=" + c.symbol,
                                          "/data/intraday/plain?s=" + c.symbol + "&i=5", "/q?s=" + c.symbol}) {
            Reply reply = s->handle(target);
            EXPECT_EQ(reply.status, 200) << target;
            EXPECT_EQ(reply.body, "") << target;
        }
        // A quote list leaves the symbol out.
        EXPECT_THAT(s->handle("/data/quote?s=IBM+" + c.symbol).body, Not(HasSubstr(c.symbol)));
        EXPECT_EQ(listing(), before);
        EXPECT_EQ(cached("MSFT"), msft);
        // The log line starts with the symbol as asked, followed by ": ", and then the reason this
        // case expects.
        EXPECT_THAT(log_.all(), HasSubstr(c.symbol + std::string(": ")));
        EXPECT_THAT(log_.all(), HasSubstr(c.logged));
    }
    // A refresh that fails keeps the earlier file and serves it.
    const std::string ibm = cached("IBM");
    ASSERT_THAT(ibm, HasSubstr("2024-03-14"));
    fake_.fail("ibm.us", {429, "Too Many Requests", false});
    s->setToday(d(2024, 3, 18));
    // The old bars are still served even though the refresh failed.
    EXPECT_THAT(s->handle(daily("IBM")).body, HasSubstr("14-Mar-24,169.56"));
    EXPECT_EQ(cached("IBM"), ibm);

    // An upstream that cannot be reached.
    DataServerOptions options;
    options.today = d(2024, 3, 15);
    options.upstream.source = "stooq";
    options.upstream.cacheDir = cache_.path();
    // Loopback port 1, where the test expects no listener, so the connection itself fails.
    options.upstream.origin = "http://127.0.0.1:1";
    options.upstream.log = [this](const std::string& line) { log_.lines.push_back(line); };
    DataService unreachable(options);
    EXPECT_EQ(unreachable.handle(daily("CSCO")).body, "");
    // Nothing is stored for a symbol the source never answered.
    EXPECT_FALSE(fs::exists(cache_.file("CSCO.csv")));
    EXPECT_THAT(log_.all(), HasSubstr("CSCO: the upstream cannot be reached"));
}

// For each preset, checks the last request's address and Authorization header: where the key goes,
// and which output size a paid key asks for.
TEST_F(UpstreamTest, PresetsAskAsTheSourcesWantTheirKeys) {
    struct Case {
        const char* preset;
        bool premium;
        const char* spelled;
        std::vector<std::string> inAddress, notInAddress;
        const char* authorization;
    };
    // clang-format off
    const Case cases[] = {
        {"stooq", false, "ibm.us", {"apikey=stooq-test-key"}, {}, ""},
        {"alphavantage", false, "IBM", {"outputsize=compact", "apikey=av-test-key"}, {"outputsize=full"}, ""},
        {"alphavantage", true, "IBM", {"outputsize=full"}, {"outputsize=compact"}, ""},
        {"tiingo", false, "ibm", {"/daily/ibm/prices"}, {"token", "tiingo-test-key"}, "Token tiingo-test-key"},
    };
    // clang-format on
    fake_.record("ibm.us", fixture("stooq_ibm.csv"));
    fake_.record("IBM", fixture("alphavantage_ibm.csv"));
    fake_.record("ibm", fixture("tiingo_ibm.csv"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + (c.premium ? " (paid key)" : ""));
        // A fresh folder per case, so every service fetches instead of reading a file an earlier
        // case stored.
        test::TempFolder cache;
        DataServerOptions options = optionsFor(c.preset, cache.path(), d(2024, 3, 15));
        options.upstream.premium = c.premium;
        DataService s(options);
        EXPECT_THAT(s.handle(daily("IBM")).body, HasSubstr("14-Mar-24"));
        // The request just made was the last one the fake saw.
        const std::string target = fake_.targets().back();
        for (const auto& part : c.inAddress) EXPECT_THAT(target, HasSubstr(part));
        for (const auto& part : c.notInAddress) EXPECT_THAT(target, Not(HasSubstr(part)));
        // Empty for the presets that put the key in the address. Tiingo instead sends it as a
        // "Token" header and keeps it out of the address.
        EXPECT_EQ(fake_.authorizations().back(), c.authorization);
    }
}

// Each case answers IBM's first fetch with a refusal. The reply's noDataReason and the log must
// start with the same named reason, the key must not appear, and no file may be stored.
TEST_F(UpstreamTest, RefusalsOfTodaysKindsAreNamedInTheLogAndTheAnswer) {
    const std::string checkPage =
        "<!DOCTYPE html>\n<html><head><title>Just a moment...</title></head>"
        "<body><noscript>Enable JavaScript and cookies to continue</noscript></body></html>\n";
    using Failure = test::FakeUpstream::Failure;
    // Reads a saved JSON answer from the answers/ subfolder and labels it as JSON, so the refusal
    // is judged by its body rather than by its status.
    const auto json = [&](int status, const std::string& name) {
        Failure f{status, fixture("answers/" + name), false};
        f.contentType = "application/json";
        return f;
    };
    // The same page comes with status 200 and 403 and two content types. Both cases expect the
    // web-page reason.
    Failure htmlPage{200, checkPage, false};
    htmlPage.contentType = "text/html";
    Failure forbiddenPage{403, checkPage, false};
    forbiddenPage.contentType = "text/html; charset=UTF-8";
    // The daily limit's text as it comes for a key: the key is quoted back.
    Failure keyQuoted{
        200,
        R"({"Information": "We have detected your API key as av-test-key and our standard API rate limit is 25 requests per day."})",
        false};
    // reason is only the start of what the service says. The check below is a prefix match.
    struct Case {
        const char* preset;
        const char* spelled;
        Failure failure;
        std::string reason;  // the start of the reason
    };
    // clang-format off
    const Case cases[] = {
        {"stooq", "ibm.us", htmlPage, kWebPageAnswer},
        {"stooq", "ibm.us", forbiddenPage, kWebPageAnswer},
        {"alphavantage", "IBM", json(200, "av_premium_full.json"), "premium only: \"Thank you for using Alpha Vantage! The outputsize=full"},
        {"alphavantage", "IBM", json(200, "av_rate_limit_day.json"), "rate limited: \"Thank you for using Alpha Vantage! Our standard API rate limit"},
        {"alphavantage", "IBM", json(200, "av_note_per_minute.json"), "rate limited: \"Thank you for using Alpha Vantage! Our standard API call frequency"},
        {"alphavantage", "IBM", json(200, "av_key_missing.json"), "the key was refused: \"the parameter apikey is invalid"},
        {"alphavantage", "IBM", keyQuoted, "rate limited: \"We have detected your API key as *** and"},
        {"tiingo", "ibm", json(401, "tiingo_invalid_token.json"), "the key was refused: \"Invalid token.\" (401)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + ": " + c.reason);
        // Cleared per case, so HasSubstr only sees this case's lines.
        log_.lines.clear();
        fake_.fail(c.spelled, c.failure);
        test::TempFolder cache;
        DataService s(optionsFor(c.preset, cache.path(), d(2024, 3, 15)));
        const Reply reply = s.handle(daily("IBM"));
        EXPECT_EQ(reply.body, "");
        // rfind with start 0 returns 0 only when noDataReason begins with the expected reason.
        EXPECT_EQ(reply.noDataReason.rfind(c.reason, 0), 0u) << reply.noDataReason;
        EXPECT_THAT(log_.all(), HasSubstr("IBM: " + c.reason));
        // All three configured keys end in "-test-key", so this one check covers every preset.
        EXPECT_THAT(log_.all(), Not(HasSubstr("-test-key")));
        EXPECT_FALSE(fs::exists(cache.file("IBM.csv")));
        // The same spellings come back in later cases, so the failure is lifted before the next
        // one.
        fake_.heal(c.spelled);
    }
}

// mergeBars must take the answer's prices on the days it covers and keep every cached day it
// leaves out. sameOverlap tells whether the shared days agree.
TEST(UpstreamMerge, TheAnswerWinsOnItsDaysAndNoCachedDayIsLost) {
    // One bar per day of March 2024. The date is followed by the close in each of the next four
    // positions and 100 in the last.
    const auto bars = [](std::vector<std::pair<int, double>> days) {
        std::vector<DailyBar> out;
        for (auto [day, close] : days) out.push_back({d(2024, 3, day), close, close, close, close, 100});
        return out;
    };
    struct Case {
        const char* name;
        std::vector<DailyBar> cached, answer, merged;
        bool same;  // the days both have carry the same prices
    };
    // clang-format off
    const Case cases[] = {
        {"new days after the cache", bars({{4, 10}, {5, 11}}), bars({{5, 11}, {6, 12}}), bars({{4, 10}, {5, 11}, {6, 12}}), true},
        {"a stale answer ending before the cache", bars({{4, 10}, {5, 11}, {6, 12}, {7, 13}}), bars({{4, 10}, {5, 11}}),
         bars({{4, 10}, {5, 11}, {6, 12}, {7, 13}}), true},
        {"an answer inside the cache", bars({{4, 10}, {5, 11}, {6, 12}}), bars({{5, 11}}), bars({{4, 10}, {5, 11}, {6, 12}}), true},
        {"a changed day", bars({{4, 10}, {5, 11}}), bars({{5, 5.5}, {6, 6}}), bars({{4, 10}, {5, 5.5}, {6, 6}}), false},
        {"days missing from the cache", bars({{4, 10}, {7, 13}}), bars({{5, 11}, {6, 12}}), bars({{4, 10}, {5, 11}, {6, 12}, {7, 13}}), true},
        {"an empty cache", {}, bars({{5, 11}}), bars({{5, 11}}), true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the "a changed day" case: cached {4:10, 5:11} and answer {5:5.5, 6:6} give {4:10,
        // 5:5.5, 6:6}. The answer wins on day 5, and that disagreement makes sameOverlap false.
        const auto merged = mergeBars(c.cached, c.answer);
        ASSERT_EQ(merged.size(), c.merged.size());
        for (std::size_t i = 0; i < merged.size(); ++i) {
            // Only the date and the close are compared, because bars() puts the same value in
            // every price position.
            EXPECT_EQ(merged[i].date, c.merged[i].date);
            EXPECT_EQ(merged[i].close, c.merged[i].close);
        }
        // With an empty cache no day is shared, and the expected result is true.
        EXPECT_EQ(sameOverlap(c.cached, c.answer), c.same);
    }
}

// Two refresh outcomes. An Alpha Vantage answer that ends early must not drop March. A Stooq
// answer whose cached days changed must trigger a fetch of the whole history.
TEST_F(UpstreamTest, AStaleAnswerKeepsLaterCachedDaysAndChangedPricesBringTheWholeHistory) {
    // Alpha Vantage answers whole series: one that ends a month early keeps March.
    fake_.record("IBM", fixture("alphavantage_ibm.csv"));
    fake_.setLatest("2024-03-14");
    auto av = service("alphavantage", d(2024, 3, 15));
    ASSERT_THAT(av->handle(daily("IBM")).body, HasSubstr("14-Mar-24"));
    // The next answer ends on 2024-02-15, a month before the cache's newest day.
    fake_.setLatest("2024-02-15");
    av->setToday(d(2024, 3, 18));
    EXPECT_THAT(av->handle(daily("IBM")).body, HasSubstr("14-Mar-24,169.56"));
    EXPECT_THAT(cached("IBM"), HasSubstr("\n2024-03-14,169.56,"));
    // Destroyed before the fake's IBM recordings are reused below.
    av.reset();

    // Stooq's prices halved by a split since the last fetch: the refresh
    // sees the changed days and asks for the whole history again.
    const std::string original = fixture("stooq_ibm.csv");
    std::string halved;
    for (const std::string& line : lines(original)) {
        if (line.empty()) continue;
        if (line.rfind("Date", 0) == 0) {
            halved += line + "\n";
            continue;
        }
        std::vector<std::string> f;
        std::stringstream in(line);
        for (std::string field; std::getline(in, field, ',');) f.push_back(field);
        halved += f[0];
        for (int i = 1; i <= 4; ++i) halved += "," + std::to_string(std::stod(f[i]) / 2);
        halved += "," + f[5] + "\n";
    }
    // A fresh folder, so Stooq starts from its own first fetch rather than the Alpha Vantage file.
    test::TempFolder cache;
    fake_.record("ibm.us", original);
    fake_.setLatest("2024-03-14");
    DataService stooq(optionsFor("stooq", cache.path(), d(2024, 3, 15)));
    ASSERT_THAT(stooq.handle(daily("IBM")).body, HasSubstr("02-Jan-24,162.53"));
    const int before = fake_.calls("ibm.us");
    fake_.record("ibm.us", halved);
    fake_.setLatest("2024-03-15");
    stooq.setToday(d(2024, 3, 18));
    const std::string body = stooq.handle(daily("IBM")).body;
    // Two calls on the 18th. The range refresh compares the days it shares with the cache and
    // finds them changed. A second request then asks for the full history.
    EXPECT_EQ(fake_.calls("ibm.us"), before + 2);
    // d1=19000101 is the start date of a whole-history request, the same date the template test
    // expects for a first fetch.
    EXPECT_THAT(fake_.targets().back(), HasSubstr("d1=19000101"));
    // An early day is replaced too: 162.53/2 = 81.265. The new day comes from the halved
    // recording: 169.99/2 = 84.995.
    EXPECT_THAT(body, HasSubstr("02-Jan-24,81.265"));
    EXPECT_THAT(body, HasSubstr("15-Mar-24,84.995"));
    EXPECT_THAT(log_.all(), HasSubstr("IBM: the source's prices of days already cached changed"));
}

// Through the real HTTP server: ten clients ask for a held symbol while a cached one must keep
// answering. The source sees only one request for the held symbol.
TEST_F(UpstreamTest, ConcurrentRequestsForOneSymbolMakeOneFetchAndOthersAreNotHeldUp) {
    fake_.record("ibm.us", fixture("stooq_ibm.csv"));
    fake_.record("msft.us", fixture("stooq_ibm.csv"));
    fake_.setLatest("2024-03-14");
    DataServerOptions options;
    options.today = d(2024, 3, 15);
    options.upstream.source = "stooq";
    options.upstream.cacheDir = cache_.path();
    options.upstream.origin = fake_.origin();
    options.upstream.log = [](const std::string&) {};
    DataServer server(options);
    ASSERT_TRUE(server.start());
    // One request first puts MSFT in the cache, so the later MSFT requests need no source.
    const std::string msftAnswer = [&] {
        httplib::Client client("127.0.0.1", server.port());
        auto r = client.Get(daily("MSFT").c_str());
        return r ? r->body : std::string();
    }();
    ASSERT_THAT(msftAnswer, HasSubstr("14-Mar-24"));

    // Ten requests for IBM while the source holds its answer back.
    fake_.hold("ibm.us");
    std::vector<std::future<std::string>> answers;
    for (int i = 0; i < 10; ++i) {
        // A 60-second read timeout, so the clients keep waiting while the fake holds IBM's answer.
        answers.push_back(std::async(std::launch::async, [&] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_read_timeout(60, 0);
            auto r = client.Get(daily("IBM").c_str());
            return r ? r->body : std::string("(failed)");
        }));
    }
    while (fake_.waiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Meanwhile a symbol in the cache is answered, more times than the server has threads.
    for (int i = 0; i < 12; ++i) {
        httplib::Client client("127.0.0.1", server.port());
        auto r = client.Get(daily("MSFT").c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body, msftAnswer);
    }
    // Ten concurrent requests are still only one request waiting at the source.
    EXPECT_EQ(fake_.waiting(), 1);
    fake_.releaseHeld();
    for (auto& answer : answers) EXPECT_THAT(answer.get(), HasSubstr("14-Mar-24,169.56"));
    // After release, every client got the one answer, and the source was called once in total.
    EXPECT_EQ(fake_.calls("ibm.us"), 1);
}

// For every sample route, prepare() must fetch all symbols the answer needs. The following
// handle() must then make no source call.
TEST_F(UpstreamTest, EveryRouteFetchesFirstEverySymbolItsAnswerReads) {
    // The source has prices for any symbol; the route table's symbols are fetched
    // by prepare(), so the answer itself fetches nothing more.
    fake_.setUnknownAnswer(fixture("stooq_ibm.csv"));
    fake_.setLatest("2024-03-14");
    auto s = service("stooq", d(2024, 3, 15));
    for (const auto& sample : tavrix::test::routeSamples()) {
        // One promise per sample. The test waits up to 60 seconds for the callback, so a prepare
        // that never settles fails that sample instead of hanging.
        std::promise<void> settled;
        s->prepare(sample.target, [&] { settled.set_value(); });
        ASSERT_EQ(settled.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready) << sample.target;
        // The count after prepare. Any call during handle() means the route read a symbol it did
        // not name.
        const int prepared = fake_.totalCalls();
        // The one sample route expected to answer 404. Every other route answers 200.
        EXPECT_EQ(s->handle(sample.target).status, sample.route == std::string("/download/maroth2.sig") ? 404 : 200)
            << sample.target;
        EXPECT_EQ(fake_.totalCalls(), prepared) << sample.target << " read a symbol it did not name";
    }
    // The pages that read prices did fetch them.
    EXPECT_GE(fake_.calls("msft.us"), 1);
}

// Twenty held symbols against four fetch threads. A fetch of IBM must still finish while all
// twenty hang.
TEST_F(UpstreamTest, StalledSymbolsDoNotHoldUpAFetchOfAnother) {
    // More stalled symbols than the service has fetch threads.
    constexpr int kStalled = 20;
    fake_.record("ibm.us", fixture("stooq_ibm.csv"));
    fake_.setLatest("2024-03-14");
    DataServerOptions options = optionsFor("stooq", cache_.path(), d(2024, 3, 15));
    options.upstream.fetchThreads = 4;
    // Longer than the test's waits, so no held fetch ends by timing out before the release.
    options.upstream.fetchDeadline = std::chrono::seconds(120);  // the stalls last until released
    DataService s(options);
    std::vector<std::string> stalled;  // STA, STB, ... as asked; sta.us, stb.us, ... as the source spells them
    for (int i = 0; i < kStalled; ++i) {
        const char letter = static_cast<char>('a' + i);
        // Index i becomes a letter. For i=0 the symbol is "STA" and its Stooq spelling is
        // "sta.us".
        stalled.push_back("ST" + std::string(1, static_cast<char>('A' + i)));
        fake_.record("st" + std::string(1, letter) + ".us", fixture("stooq_ibm.csv"));
        fake_.hold("st" + std::string(1, letter) + ".us");
    }
    std::atomic<int> settled{0};
    for (const auto& symbol : stalled) s.prepare(daily(symbol), [&] { ++settled; });
    // Asked again while its fetch is under way, a symbol is waited for, not fetched twice.
    s.prepare(daily(stalled.front()), [&] { ++settled; });
    // A single deadline bounds both the wait for the stalls and the wait for IBM, so a failure
    // ends instead of hanging.
    const auto safety = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fake_.waiting() < kStalled && std::chrono::steady_clock::now() < safety)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // All twenty must be waiting at the source at once, even though fetchThreads is four.
    EXPECT_EQ(fake_.waiting(), kStalled) << "every stalled symbol's fetch reaches the source at once";

    // A symbol the source answers is answered while all of them still hang.
    auto good = std::async(std::launch::async, [&] { return s.handle(daily("IBM")).body; });
    const bool answered = good.wait_until(safety) == std::future_status::ready;
    // Taken before the release, because these values describe what happened while everything still
    // hung.
    const int stillHanging = fake_.waiting();
    const int settledMeanwhile = settled;
    fake_.releaseHeld();
    ASSERT_TRUE(answered) << "the good symbol waited for the stalled ones";
    EXPECT_THAT(good.get(), HasSubstr("14-Mar-24,169.56"));
    // No prepare callback may run before its fetch ends.
    EXPECT_EQ(settledMeanwhile, 0);
    EXPECT_EQ(stillHanging, kStalled);

    s.waitForUpstream();
    // 21 callbacks, because the repeated STA prepare also settles. But STA reached the source only
    // once.
    EXPECT_EQ(settled, kStalled + 1);
    EXPECT_EQ(fake_.calls("sta.us"), 1);
    EXPECT_THAT(s.handle(daily(stalled.back())).body, HasSubstr("14-Mar-24,169.56"));
}

// Drives the cache directly with a 50-symbol bound. It checks that remembered state is trimmed
// while files and recent results are kept.
TEST_F(UpstreamTest, WhatIsKeptPerSymbolStaysWithinItsBound) {
    std::string error;
    // A template with only {symbol}, so each symbol goes into the address unchanged.
    const auto source = upstreamSource(fake_.origin() + "/q/d/l/?s={symbol}&i=d", error);
    ASSERT_TRUE(source) << error;
    // Only S5 has a recording. The expected problem for S299 shows that the other answers fail to
    // parse as price tables.
    fake_.record("S5", fixture("stooq_ibm.csv"));
    fake_.setLatest("2024-03-14");
    UpstreamOptions options;
    options.cacheDir = cache_.path();
    options.trackedSymbols = 50;
    options.log = [](const std::string&) {};
    UpstreamCache cache(*source, "", options);
    const Date today = d(2024, 3, 15);
    // 300 symbols in turn, each waited for, so the bound is crossed about six times over.
    for (int i = 0; i < 300; ++i) cache.refreshAndWait("S" + std::to_string(i), today);
    EXPECT_LE(cache.trackedSymbols(), 50u);
    // One call per symbol. Forgetting a symbol does not make an earlier one fetch again during
    // this loop.
    EXPECT_EQ(fake_.totalCalls(), 300);
    // The newest symbols are still known: a failure's reason, and no second fetch the same day.
    EXPECT_THAT(cache.problem("S299"), HasSubstr("not a valid price table"));
    // S299 failed today and is still remembered, so it is not fetched again the same day.
    EXPECT_FALSE(cache.needsFetch("S299", today));
    // A forgotten symbol's file is served as before, and its series made again.
    const unsigned long forgotten = cache.stamp("S5");
    EXPECT_NE(forgotten, 0u);
    ASSERT_TRUE(cache.stored("S5"));
    EXPECT_EQ(cache.stored("S5")->back().date, d(2024, 3, 14));
}

// A 300 ms limit against a held answer. The request must end with no data, a logged reason and no
// stored file.
TEST_F(UpstreamTest, AFetchThatOutlastsItsTimeLimitIsNoData) {
    fake_.record("ibm.us", fixture("stooq_ibm.csv"));
    fake_.hold("ibm.us");
    DataServerOptions options;
    options.today = d(2024, 3, 15);
    options.upstream.source = "stooq";
    options.upstream.cacheDir = cache_.path();
    options.upstream.origin = fake_.origin();
    options.upstream.fetchDeadline = std::chrono::milliseconds(300);
    options.upstream.log = [this](const std::string& line) { log_.lines.push_back(line); };
    DataService s(options);
    EXPECT_EQ(s.handle(daily("IBM")).body, "");
    EXPECT_THAT(log_.all(), HasSubstr("IBM: the upstream cannot be reached: no answer within the time limit"));
    EXPECT_FALSE(fs::exists(cache_.file("IBM.csv")));
    // Lets the held request finish, so nothing keeps waiting on the fake when the test ends.
    fake_.releaseHeld();
}

// A custom address template with a column map, and a key read from TAVRIX_UPSTREAM_KEY. The key
// may appear in the request but never in the log.
TEST_F(UpstreamTest, TemplateWithColumnMapAndAKeyThatNeverReachesTheLog) {
    setenv("TAVRIX_UPSTREAM_KEY", "s3cret-KEY-19", 1);
    // A source whose header names differ: Day, First, Top, Bottom, Last, Shares.
    std::string recording = "Day,First,Top,Bottom,Last,Shares\n";
    recording += "2024-03-13,10.5,11,10,10.75,1000\n2024-03-14,10.75,11.25,10.5,11.125,1200\n";
    fake_.record("IBM", recording);
    // A second symbol that fails, so the log has a line that could expose the key.
    fake_.fail("XOM", {429, "slow down", false});
    DataServerOptions options;
    options.today = d(2024, 3, 15);
    // {from:%Y%m%d} is formatted with the given pattern, while {to} gets ISO form. The expected
    // target shows a first fetch going from 19000101 to today.
    options.upstream.source = fake_.origin() + "/prices?symbol={symbol}&from={from:%Y%m%d}&to={to}&apikey={key}";
    // Each pair maps a program column to the source's header name.
    options.upstream.columns = "Date=Day,Open=First,High=Top,Low=Bottom,Close=Last,Volume=Shares";
    options.upstream.cacheDir = cache_.path();
    options.upstream.log = [this](const std::string& line) { log_.lines.push_back(line); };
    DataService s(options);
    ASSERT_TRUE(s.hasUpstream());
    // Served with three decimals: 10.75 becomes "10.750", and 11.125 keeps all three.
    EXPECT_EQ(lines(s.handle(daily("IBM")).body)[1], "14-Mar-24,10.750,11.250,10.500,11.125,1200");
    EXPECT_EQ(s.handle(daily("XOM")).body, "");
    // This test's fake saw exactly the two requests, IBM first.
    ASSERT_EQ(fake_.targets().size(), 2u);
    EXPECT_EQ(fake_.targets()[0], "/prices?symbol=IBM&from=19000101&to=2024-03-15&apikey=s3cret-KEY-19");
    EXPECT_THAT(log_.all(), HasSubstr("XOM"));
    EXPECT_THAT(log_.all(), Not(HasSubstr("s3cret")));

    // Without the key in the environment there is no upstream, and the warning says where it goes.
    unsetenv("TAVRIX_UPSTREAM_KEY");
    DataService keyless(options);
    EXPECT_FALSE(keyless.hasUpstream());
    ASSERT_FALSE(keyless.loadWarnings().empty());
    EXPECT_THAT(keyless.loadWarnings().front(), HasSubstr("TAVRIX_UPSTREAM_KEY"));
}

// importPriceFile writes checked bars into the cache under the symbol's uppercase name. The
// service then serves those files while the source fails, with their adjusted flag kept across
// services.
TEST_F(UpstreamTest, ImportedFilesAreCheckedAndServedFromTheCache) {
    test::TempFolder mine;
    mine.write("aapl.csv",
               "Date,Open,High,Low,Close,Volume\n2024-03-12,170,172,169,171,900\n2024-03-13,171,173,170,abc,800\n"
               "2024-03-14,172,174,171,173.5,700\n");
    mine.write("notes.txt.csv", "hello\n");
    // The bad "abc" line is left out and reported. The other two bars are imported, and the target
    // name is uppercase.
    ImportResult ok = importPriceFile(mine.file("aapl.csv"), cache_.path());
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.bars, 2);
    EXPECT_EQ(ok.target, cache_.file("AAPL.csv"));
    ASSERT_EQ(ok.refused.size(), 1u);
    EXPECT_EQ(ok.refused[0], "line 3: the Close value \"abc\" is not a number");
    // The refused line is left out, and the kept lines are written exactly as they were in the
    // source file.
    EXPECT_EQ(cached("AAPL"),
              "Date,Open,High,Low,Close,Volume\n2024-03-12,170,172,169,171,900\n2024-03-14,172,174,171,173.5,700\n");
    // The symbol a downloaded file's name stands for.
    const std::pair<const char*, const char*> names[] = {
        {"/x/aapl_us_d.csv", "AAPL"}, {"aapl.us.txt", "AAPL"},  {"AAPL.csv", "AAPL"},  {"^GSPC.csv", "^GSPC"},
        {"brk-b_us_w.csv", "BRK-B"},  {"bce.to.csv", "BCE.TO"}, {"my prices.csv", ""},
    };
    // A name with a space gives no symbol. The program test then refuses such a file unless
    // --symbol is given.
    for (const auto& [name, symbol] : names) EXPECT_EQ(symbolOfFileName(name), symbol) << name;
    ImportResult bad = importPriceFile(mine.file("notes.txt.csv"), cache_.path());
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());

    // Served from the cache while the source is down.
    fake_.fail("aapl.us", {503, "down", false});
    // A five-minute retry with a failing source, so the answer must come from the imported file.
    auto s = service("stooq", d(2024, 3, 15), std::chrono::minutes(5));
    const Reply aapl = s->handle(daily("AAPL"));
    // Served with two decimals. No "Adj Close" column means not adjusted.
    EXPECT_EQ(lines(aapl.body)[1], "14-Mar-24,172.00,174.00,171.00,173.50,700");
    EXPECT_FALSE(aapl.adjustedPrices);

    // A file with an adjusted close is served adjusted, and said to be, in
    // this run and the next; imported again without one, it no longer is.
    mine.write("msft.csv",
               "Date,Open,High,Low,Close,Adj Close,Volume\n2024-03-13,400,410,390,405,202.5,100\n"
               "2024-03-14,405,415,400,410,205,100\n");
    ASSERT_TRUE(importPriceFile(mine.file("msft.csv"), cache_.path()).ok);
    fake_.fail("msft.us", {503, "down", false});
    // A new service in each run, so the adjusted flag must come back from the cache, not from
    // memory.
    for (int run = 0; run < 2; ++run) {
        auto again = service("stooq", d(2024, 3, 15), std::chrono::minutes(5));
        const Reply msft = again->handle(daily("MSFT"));
        EXPECT_EQ(lines(msft.body)[1], "14-Mar-24,202.50,207.50,200.00,205.00,100") << run;
        EXPECT_TRUE(msft.adjustedPrices) << run;
    }
    // The new import has no adjusted column, so the next service serves unadjusted prices.
    mine.write("msft.csv", "Date,Open,High,Low,Close,Volume\n2024-03-14,405,415,400,410,100\n");
    ASSERT_TRUE(importPriceFile(mine.file("msft.csv"), cache_.path()).ok);
    EXPECT_FALSE(service("stooq", d(2024, 3, 15), std::chrono::minutes(5))->handle(daily("MSFT")).adjustedPrices);
}

// httpGet against a local httplib server: redirects, a body limit, bad schemes, unreachable ports,
// and an Authorization header that must follow only same-host redirects.
TEST(HttpGet, RedirectsLimitsAndAddresses) {
    httplib::Server server;
    server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/prices?s=x"); });
    server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server.Get("/prices", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("Date,Close\n" + req.get_param_value("s"), "text/csv");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(5000, 'x'), "text/csv");
    });
    server.Get("/auth", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("Authorization"), "text/plain");
    });
    server.Get("/here", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/auth"); });
    int port = 0;
    // Captures port by reference, so it sees the port bound below. It redirects to "localhost", a
    // different host name than the base address uses.
    server.Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://localhost:" + std::to_string(port) + "/auth");
    });
    // Binding before listening gives the port for the base address and for /away.
    port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    // 1000 bytes against /big's 5000, so the body limit must refuse it.
    HttpLimits small;
    small.maxBody = 1000;
    struct Case {
        std::string url;
        HttpLimits limits;
        bool reached;
        int status;
        const char* bodyOrError;
    };
    // clang-format off
    const Case cases[] = {
        {base + "/moved", {}, true, 200, "Date,Close\nx"},
        {base + "/loop", {}, true, 302, ""},  // gives up after a few hops with the last answer
        {base + "/big", small, false, 0, "too large"},
        {"ftp://127.0.0.1/x", {}, false, 0, "not an http:// or https:// address"},
        {"https://127.0.0.1:" + std::to_string(port) + "/prices", {}, false, 0, ""},  // no TLS there: refused
        {"http://127.0.0.1:1/prices", {}, false, 0, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        HttpAnswer answer = httpGet(c.url, c.limits);
        EXPECT_EQ(answer.reached, c.reached) << c.url << " " << answer.error;
        EXPECT_EQ(answer.status, c.status) << c.url;
        if (c.reached) {
            EXPECT_EQ(answer.body, c.bodyOrError) << c.url;
        } else {
            EXPECT_THAT(answer.error, HasSubstr(c.bodyOrError)) << c.url;
            EXPECT_FALSE(answer.error.empty()) << c.url;
        }
    }

    // A key in the headers reaches its own host, through redirects there, and no other.
    const HttpHeaders key = {{"Authorization", "Token k"}};
    for (const auto& [path, seen] :
         std::vector<std::pair<std::string, std::string>>{{"/auth", "Token k"}, {"/here", "Token k"}, {"/away", ""}}) {
        // /auth and /here (a same-host redirect) echo the header. /away goes to another host name,
        // where the echoed header is empty.
        HttpAnswer answer = httpGet(base + path, {}, key);
        ASSERT_TRUE(answer.reached) << path << " " << answer.error;
        EXPECT_EQ(answer.body, seen) << path;
    }
    // The server stops before the join, so listen_after_bind returns.
    server.stop();
    thread.join();
}

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and error
};

// Runs the built program under "timeout 20", so a hung run ends. stderr is merged into output. A
// run not ending through exit, such as one killed by a signal, reports -1.
ProgramRun runProgram(const std::string& arguments) {
    FILE* pipe =
        ::popen(("timeout 20 " + std::string(TAVRIX_DATASERVER_PROGRAM) + " " + arguments + " 2>&1").c_str(), "r");
    ProgramRun r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Exercises the built program's --import command and its argument checks. Import failures exit
// with 1 and refused arguments exit with 2.
TEST(DataServerProgramUpstream, ImportAndRefusedUpstreams) {
    test::TempFolder mine, cache;
    mine.write("IBM.csv", "Date,Open,High,Low,Close\n2024-03-13,1,2,0.5,1.5\n2024-03-14,1,2,0.5,x\n");
    mine.write("EMPTY.csv", "");
    ProgramRun import =
        runProgram("--import " + mine.file("IBM.csv") + " " + mine.file("EMPTY.csv") + " --cache " + cache.path());
    // Exit 1 because EMPTY.csv was not imported, even though IBM.csv was.
    EXPECT_EQ(import.exitCode, 1);  // one file was not imported
    EXPECT_THAT(import.output,
                HasSubstr(mine.file("IBM.csv") + ": refused line 3: the Close value \"x\" is not a number\n"));
    EXPECT_THAT(import.output, HasSubstr(mine.file("IBM.csv") + ": 1 bars into " + cache.file("IBM.csv") + "\n"));
    EXPECT_THAT(import.output, HasSubstr(mine.file("EMPTY.csv") + ": not imported: "));
    EXPECT_TRUE(fs::exists(cache.file("IBM.csv")));
    EXPECT_FALSE(fs::exists(cache.file("EMPTY.csv")));

    // A folder is named as one; a file named as Stooq names its downloads, or
    // given its symbol, is read with the options given (here: day first).
    fs::create_directories(mine.file("folder.csv"));
    // The file is named as Stooq names its downloads, with semicolons and decimal commas.
    // "01.02.2024;400,5" is read day first and becomes 2024-02-01 with 400.5.
    mine.write("msft_us_d.csv", "Date;Close\n01.02.2024;400,5\n02.02.2024;401\n");
    // The name gives no symbol, so this file imports only with --symbol. With dmy, 01/02/2024 is
    // read as 2024-02-01.
    mine.write("my prices.csv", "Date,Close\n01/02/2024,10\n02/02/2024,11\n");
    ProgramRun folder = runProgram("--import " + mine.file("folder.csv") + " --cache " + cache.path());
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_THAT(folder.output, HasSubstr(mine.file("folder.csv") + ": not imported: it is a folder, not a price file"));
    ProgramRun stooqName = runProgram("--import " + mine.file("msft_us_d.csv") + " --cache " + cache.path());
    EXPECT_EQ(stooqName.exitCode, 0) << stooqName.output;
    EXPECT_THAT(*cache.read("MSFT.csv"), HasSubstr("\n2024-02-01,400.5,400.5,400.5,400.5,"));
    ProgramRun named = runProgram("--import \"" + mine.file("my prices.csv") +
                                  "\" --symbol ko --date-order dmy --cache " + cache.path());
    EXPECT_EQ(named.exitCode, 0) << named.output;
    EXPECT_THAT(*cache.read("KO.csv"), HasSubstr("\n2024-02-01,10,10,10,10,"));
    // The same file without --symbol is refused, because the name gives no symbol.
    EXPECT_EQ(runProgram("--import \"" + mine.file("my prices.csv") + "\" --cache " + cache.path()).exitCode, 1);

    // Whatever a folder is named, and whatever is not a regular file: said so, no crash, exit 1.
    fs::create_directories(mine.file("AAPL"));
    fs::create_directories(mine.file("my downloads"));
    // clang-format off
    const std::pair<std::string, std::string> notFiles[] = {
        {mine.file("AAPL"), "it is a folder, not a price file"},
        {mine.file("AAPL") + "/", "it is a folder, not a price file"},
        {"\"" + mine.file("my downloads") + "\"", "it is a folder, not a price file"},
        {"/dev/zero --symbol ZERO", "a device, not a file; not read"},
    };
    // clang-format on
    for (const auto& [path, why] : notFiles) {
        // Each case must report its reason and exit with 1, including /dev/zero, which --symbol
        // gives a symbol that is never used.
        ProgramRun run = runProgram("--import " + path + " --cache " + cache.path());
        EXPECT_EQ(run.exitCode, 1) << path << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(": not imported: " + why)) << path;
    }

    // clang-format off
    const std::pair<std::string, std::string> refused[] = {
        {"--upstream yahoo", "--upstream: unknown upstream \"yahoo\""},
        {"--upstream stooq --columns Price=close", "names \"Price\""},
        {"--cache " + cache.path(), "--cache and --columns go with --upstream"},
    };
    // clang-format on
    for (const auto& [arguments, why] : refused) {
        // "--port 0" plus each bad argument set must exit with 2 and name the problem.
        ProgramRun run = runProgram("--port 0 " + arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments;
        EXPECT_THAT(run.output, HasSubstr(why)) << arguments;
    }
    // Removed from this process's environment, so any test that runs later here sees no Tiingo
    // key.
    unsetenv("TIINGO_API_KEY");
    ProgramRun keyless = runProgram("--port 0 --upstream tiingo");
    EXPECT_EQ(keyless.exitCode, 2);
    EXPECT_THAT(keyless.output, HasSubstr("set its key in the environment variable TIINGO_API_KEY"));
}

}  // namespace
}  // namespace tavrix::dataserver
