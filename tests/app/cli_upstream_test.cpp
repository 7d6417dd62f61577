// The program end to end on real-looking prices: tavrix-cli charts a symbol
// through the local data service, which takes it from a stand-in of Stooq on
// loopback. The chart is the chart of the recorded prices themselves.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "dataserver/calendar.h"
#include "dataserver/data_server.h"
#include "dataserver/fake_upstream.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using namespace dataserver;

const std::string kCli = TAVRIX_CLI_PROGRAM;
const std::string kRecording = std::string(TAVRIX_SOURCE_DIR) + "/tests/dataserver/fixtures/upstream/stooq_ibm.csv";

int run(const std::string& arguments) {
    const int status = std::system((kCli + " " + arguments + " > /dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a run writes to its error stream.
std::string errorsOf(const std::string& arguments) {
    std::string out;
    FILE* pipe = ::popen((kCli + " " + arguments + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
    return out;
}

// The recording moved by whole weeks so that its last day is the newest
// weekday before today: the program asks for the last two years by the clock.
std::string recent(const std::string& csv) {
    const Date last = *makeDate(2024, 3, 15);
    const int weeks = (daysSinceEpoch(localToday()) - 1 - daysSinceEpoch(last)) / 7;
    std::string out;
    std::size_t start = 0;
    while (start < csv.size()) {
        std::size_t end = csv.find('\n', start);
        end = end == std::string::npos ? csv.size() : end + 1;
        std::string line = csv.substr(start, end - start);
        if (auto day = parseCsvDate(line.substr(0, 10)))
            line = formatIso(dateFromDays(daysSinceEpoch(*day) + weeks * 7)) + line.substr(10);
        out += line;
        start = end;
    }
    return out;
}

// Options of a service taking Stooq's prices from its stand-in on loopback.
DataServerOptions stooqOptions(const test::FakeUpstream& stooq, const std::string& cacheDir) {
    DataServerOptions options;
    options.upstream.source = "stooq";
    options.upstream.apiKey = "stooq-test-key";
    options.upstream.cacheDir = cacheDir;
    options.upstream.origin = stooq.origin();
    options.upstream.log = [](const std::string&) {};
    return options;
}

TEST(CliUpstream, ChartOfASymbolDrawsTheRecordedPrices) {
    test::FakeUpstream stooq;
    const std::string recording = recent(*files::readFile(kRecording, files::FileKind::Prices));
    stooq.record("ibm.us", recording);
    test::TempFolder scratch;
    DataServer server(stooqOptions(stooq, scratch.file("cache")));
    ASSERT_TRUE(server.start());

    // Market prices carry no sample mark.
    const std::string errors =
        errorsOf("chart --symbol IBM --server " + server.baseUrl() + " --out " + scratch.file("served"));
    EXPECT_EQ(errors.find("SAMPLE PRICES"), std::string::npos) << errors;
    ASSERT_TRUE(std::filesystem::exists(scratch.file("served/IBM.htm")));
    EXPECT_EQ(stooq.calls("ibm.us"), 1);
    EXPECT_EQ(files::readFile(scratch.file("served/IBM.htm"), files::FileKind::Page)->find("SAMPLE PRICES"),
              std::string::npos);
    const auto served = files::readFile(scratch.file("served/IBM.bmp"), files::FileKind::Image);
    ASSERT_TRUE(served);

    // The same chart from the recording as a price file: the same bars, so the
    // same picture, quote header and its close included.
    std::filesystem::create_directories(scratch.file("recorded"));
    ASSERT_TRUE(files::writeFileAtomic(scratch.file("recorded/IBM.csv"), recording));
    ASSERT_EQ(run("chart --csv " + scratch.file("recorded/IBM.csv") + " --out " + scratch.file("fromfile")), 0);
    EXPECT_TRUE(*served == files::readFile(scratch.file("fromfile/IBM.bmp"), files::FileKind::Image).value_or(""));

    // A different last close draws a different header: the comparison sees it.
    std::string changed = recording;
    const std::size_t lastLine = changed.rfind('\n', changed.size() - 3) + 1;
    const std::string last = changed.substr(lastLine);
    ASSERT_NE(last.find(",170.65,"), std::string::npos) << last;
    changed.replace(lastLine + last.find(",170.65,"), 8, ",170.75,");  // still within the bar's low and high
    ASSERT_TRUE(files::writeFileAtomic(scratch.file("recorded/IBM.csv"), changed));
    ASSERT_EQ(run("chart --csv " + scratch.file("recorded/IBM.csv") + " --out " + scratch.file("changed")), 0);
    EXPECT_FALSE(*served == files::readFile(scratch.file("changed/IBM.bmp"), files::FileKind::Image).value_or(""));
}

// When the source gives no prices the commands say why, in the source's
// terms, not as a lack of history.
TEST(CliUpstream, TheSourcesRefusalIsWhatTheCommandsSay) {
    test::FakeUpstream stooq;
    test::FakeUpstream::Failure checkPage{200, "<!DOCTYPE html><html><body>Checking your browser</body></html>", false};
    checkPage.contentType = "text/html";
    stooq.fail("ibm.us", checkPage);
    test::TempFolder scratch;
    DataServer server(stooqOptions(stooq, scratch.file("cache")));
    ASSERT_TRUE(server.start());
    const std::string said =
        "no prices: the source answered with a web page; it may need an API key or a browser check";
    for (const std::string& command :
         {"chart --symbol IBM --out " + scratch.file("out"), "compute --symbol IBM --out " + scratch.file("ibm.csv")}) {
        const std::string errors = errorsOf(command + " --server " + server.baseUrl());
        EXPECT_NE(errors.find(said), std::string::npos) << command << "\n" << errors;
        EXPECT_EQ(errors.find("Not Enough History"), std::string::npos) << errors;
    }
}

// Without a source of market prices the service generates them: the chart,
// its report and the command's error stream all say so.
TEST(CliUpstream, GeneratedPricesAreSaidToBeSamples) {
    test::TempFolder scratch;
    DataServer server{DataServerOptions{}};
    ASSERT_TRUE(server.start());
    const std::string errors =
        errorsOf("chart --symbol ZZZZ9 --server " + server.baseUrl() + " --out " + scratch.path());
    EXPECT_NE(errors.find("tavrix-cli chart: ZZZZ9: SAMPLE PRICES - generated, not market data"), std::string::npos)
        << errors;
    const auto page = files::readFile(scratch.file("ZZZZ9.htm"), files::FileKind::Page);
    ASSERT_TRUE(page);
    EXPECT_NE(page->find("SAMPLE PRICES - generated, not market data"), std::string::npos);
    const std::string computed =
        errorsOf("compute --symbol ZZZZ9 --server " + server.baseUrl() + " --out " + scratch.file("z.csv"));
    EXPECT_NE(computed.find("SAMPLE PRICES"), std::string::npos) << computed;
}

}  // namespace
}  // namespace tavrix
