// One symbol's file and batches of them, over a scripted fetcher into a temp folder.
#include "histqt/history_download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "fakes.h"
#include "histqt/history_batch.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using Lines = std::vector<std::string>;

// History URL template whose parenthesised placeholders historyUrl fills in. The first test shows
// the symbol lower-cased and the month index passed through unchanged, so 2 stands for March in
// these requests and 0 gives "a=0".
constexpr const char* kHis = "http://h/hist?s=(symbol)&a=(m1)&b=(d1)&c=(y1)&d=(m2)&e=(d2)&f=(y2)&g=(period)";
constexpr const char* kSdy = "http://h/sdy?s=(symbol)";

// Newest first, as the source sends it.
constexpr const char* kTable =
    "Date,Open,High,Low,Close,Volume\n"
    "12-Mar-24,10.5,11,10,10.8,1200\n"
    "11-Mar-24,10.1,10.6,9.9,10.5,1100\n"
    "8-Mar-24,10,10.2,9.8,10.1,1000\n";

// Builds a one-line same-day answer. The second field, 11.1, becomes the Close; open, 11.2 and
// 10.7 become Open, High and Low; 1300 is the Volume. An added line therefore reads
// "20240313,10.9,11.2,10.7,11.1,1300". Open is a parameter so a case can put a non-number there.
std::string sameDay(const std::string& date, const std::string& open = "10.9") {
    return "\"IBM\",11.1,\"" + date + "\",\"4:00pm\",+0.3," + open + ",11.2,10.7,1300\r\n";
}

// Each test gets a fresh temp folder, scripted fetcher and event pump. The downloader is declared
// last because it is built from fetcher and events, and members are initialised in declaration
// order.
class HistoryDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this and reads history and sdyAnswer at call time, so a test
        // changes the answers by assigning those fields between downloads instead of replacing the
        // handler.
        fetcher.handler = [this](const std::string& url) {
            // rfind with position 0 matches only at the start, which makes this a prefix test.
            if (url.rfind("http://h/sdy", 0) == 0) return sdyAnswer;
            return history;
        };
    }

    // IBM-style request: 8 Mar 2023 to the end date, in March 2024.
    std::string download(const std::string& symbol, int endDay = 12, char period = 'd') {
        // Months are passed as 2 (March) on both ends. The return value is the written file's full
        // path, or "" when nothing was written, and that is what the tests compare against.
        return downloader.downloadHistory(symbol, 2023, 2, 8, 2024, 2, endDay, period, folder.path());
    }

    Lines fileLines(const std::string& name) {
        auto bytes = folder.read(name);
        // A sentinel line makes a missing file fail the comparison with a readable value instead
        // of an empty list.
        if (!bytes) return {"<no file>"};
        // The file must hold no doubled CR, as an incoming CR LF written out with another CR LF
        // line end would give.
        EXPECT_EQ(bytes->find("\r\r"), std::string::npos);
        return files::splitLines(*bytes);
    }

    // Counts requests to the same-day URL; each bool adds 0 or 1.
    int sameDayRequests() const {
        int n = 0;
        for (const auto& r : fetcher.requests) n += r.rfind("http://h/sdy", 0) == 0;
        return n;
    }

    test::TempFolder folder;
    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    std::string history = kTable;
    std::string sdyAnswer;
    // Both templates are given, so daily downloads may ask for a same-day quote. A later test
    // builds a downloader with an empty same-day template to show that then none is asked.
    HistoryDownloader downloader{fetcher, events, kHis, kSdy};
};

TEST_F(HistoryDownloadTest, TheUrlHasItsSevenPlaceholdersWithoutLeadingZeros) {
    // Trace: 2023, month 0 and day 5 become c=2023, a=0 and b=5 with no zero padding. The asterisk
    // survives in the URL, though it becomes "_" in a file name.
    EXPECT_EQ(historyUrl(kHis, "BRK*A", 2023, 0, 5, 2024, 11, 31, 'w'),
              "http://h/hist?s=brk*a&a=0&b=5&c=2023&d=11&e=31&f=2024&g=w");
    download("IBM");
    ASSERT_FALSE(fetcher.requests.empty());
    // The history request comes first. With end day 12 equal to the table's newest date, no
    // same-day request is made here.
    EXPECT_EQ(fetcher.requests[0], "http://h/hist?s=ibm&a=2&b=8&c=2023&d=2&e=12&f=2024&g=d");
}

TEST_F(HistoryDownloadTest, LayoutsOfTheFile) {
    using F = FieldItem;
    struct Case {
        const char* what;
        std::string symbol;
        // Eight field positions. A Finish ends the line there, so nothing after it is written: the
        // second case drops Volume, Zeros and High after the Finish at 3, and the fourth case,
        // with Finish at 0, leaves four empty lines.
        std::array<F, 8> fields;
        // Header texts per position, cut at the same Finish as the fields; empty texts fill
        // positions that are never reached.
        std::array<std::string, 8> headers;
        bool header;
        std::string dateFormat;
        std::string extension;
        // Expected file name: the period letter, an underscore, the symbol as given (lower case
        // kept, "*" turned to "_") and the extension.
        std::string fileName;
        // Expected lines, oldest date first although the source sends newest first. Zeros writes
        // "00", and Symbol writes the symbol as passed.
        Lines expected;
        // clang-format off
    } cases[] = {
        {"default layout", "IBM",
         {F::Date, F::Open, F::High, F::Low, F::Close, F::Volume, F::Finish, F::Finish},
         {"Date", "Open", "High", "Low", "Close", "Volume", "Finish", "Finish"}, true, "YYYYMMDD", "txt", "D_IBM.txt",
         {"Date,Open,High,Low,Close,Volume", "20240308,10,10.2,9.8,10.1,1000", "20240311,10.1,10.6,9.9,10.5,1100",
          "20240312,10.5,11,10,10.8,1200"}},
        {"Symbol at 1 and Finish at 3", "ibm",
         {F::Date, F::Symbol, F::Open, F::Finish, F::Close, F::Volume, F::Zeros, F::High},
         {"Date", "Symbol", "Open", "Finish", "Close", "Volume", "00", "High"}, true, "YYYYMMDD", "txt", "D_ibm.txt",
         {"Date,Symbol,Open", "20240308,ibm,10", "20240311,ibm,10.1", "20240312,ibm,10.5"}},
        {"an asterisk in the symbol", "BRK*A",
         {F::Date, F::Close, F::Finish, F::Finish, F::Finish, F::Finish, F::Finish, F::Finish},
         {"Day", "Last", "", "", "", "", "", ""}, true, "MM/DD/YYYY", "csv", "D_BRK_A.csv",
         {"Day,Last", "03/08/2024,10.1", "03/11/2024,10.5", "03/12/2024,10.8"}},
        {"Finish at 0", "IBM",
         {F::Finish, F::Open, F::High, F::Low, F::Close, F::Volume, F::Finish, F::Finish},
         {"Date", "Open", "High", "Low", "Close", "Volume", "Finish", "Finish"}, true, "YYYYMMDD", "txt", "D_IBM.txt",
         {"", "", "", ""}},
        {"all eight positions, no header", "IBM",
         {F::Volume, F::Zeros, F::Date, F::Symbol, F::Open, F::High, F::Low, F::Close},
         {"a", "b", "c", "d", "e", "f", "g", "h"}, false, "yy-mm-dd", "prn", "D_IBM.prn",
         {"1000,00,24-03-08,IBM,10,10.2,9.8,10.1", "1100,00,24-03-11,IBM,10.1,10.6,9.9,10.5",
          "1200,00,24-03-12,IBM,10.5,11,10,10.8"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // layout() hands out a reference, so settings carry over to later cases and downloads.
        // Each case sets all five fields so that none leaks from the case before.
        HistLayout& layout = downloader.layout();
        layout.fields = c.fields;
        layout.headers = c.headers;
        layout.includeHeader = c.header;
        layout.dateFormat = c.dateFormat;
        layout.extension = c.extension;
        EXPECT_EQ(download(c.symbol), folder.file(c.fileName));
        EXPECT_EQ(fileLines(c.fileName), c.expected);
        // A good table leaves the error text empty, which is what lets a batch go on.
        EXPECT_TRUE(downloader.errorText().empty());
    }
}

TEST_F(HistoryDownloadTest, TheSameDayLineIsAddedOnlyWhenNewerAndNotAfterTheEndDate) {
    struct Case {
        const char* what;
        int endDay;
        char period;
        std::string answer;
        // Whether any same-day request is made. Only daily files ask, and only when the end date
        // lies after the newest table date (13 or 20 against 12).
        bool asked;
        // Whether the quote becomes the last line. Its date must be after 12 Mar and not after the
        // end date, and both its date and its open must parse.
        bool added;
        // clang-format off
    } cases[] = {
        {"newer, on the end date", 13, 'd', sameDay("3/13/2024"), true, true},
        {"newer, before the end date", 20, 'd', sameDay("3/13/2024"), true, true},
        {"end date is the newest line's date", 12, 'd', sameDay("3/13/2024"), false, false},
        {"not newer than the newest line", 13, 'd', sameDay("3/12/2024"), true, false},
        {"after the end date", 13, 'd', sameDay("3/14/2024"), true, false},
        {"open is not a number", 13, 'd', sameDay("3/13/2024", "N/A"), true, false},
        {"not a date", 13, 'd', sameDay("N/A"), true, false},
        {"blank answer", 13, 'd', "\r\n", true, false},
        {"weekly files have none", 13, 'w', sameDay("3/13/2024"), false, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that sameDayRequests counts only this case's download.
        fetcher.requests.clear();
        sdyAnswer = c.answer;
        // The period letter picks the file prefix: D for daily, W for weekly.
        const std::string name = c.period == 'd' ? "D_IBM.txt" : "W_IBM.txt";
        // ASSERT so that a missing file ends the case before its lines are read.
        ASSERT_EQ(download("IBM", c.endDay, c.period), folder.file(name));
        EXPECT_EQ(sameDayRequests() > 0, c.asked);
        Lines lines = fileLines(name);
        // Four lines are the header and three table rows. The added quote makes five and is placed
        // last, as the newest.
        ASSERT_EQ(lines.size(), c.added ? 5u : 4u);
        EXPECT_EQ(lines.back(), c.added ? "20240313,10.9,11.2,10.7,11.1,1300" : "20240312,10.5,11,10,10.8,1200");
    }
    // Without an SDY template there is no same-day line.
    HistoryDownloader noSameDay{fetcher, events, kHis, ""};
    fetcher.requests.clear();
    sdyAnswer = sameDay("3/13/2024");
    // End day 13 is after the newest date, so only the empty same-day template keeps the quote
    // out. noSameDay shares the fixture's fetcher, so its requests are counted too.
    noSameDay.downloadHistory("IBM", 2023, 2, 8, 2024, 2, 13, 'd', folder.path());
    EXPECT_EQ(sameDayRequests(), 0);
    EXPECT_EQ(fileLines("D_IBM.txt").size(), 4u);
}

TEST_F(HistoryDownloadTest, AnswersThatAreNotASixFieldTable) {
    // An answer the price checker refuses writes nothing and says why.
    struct Refused {
        const char* what;
        std::string answer;
        const char* reason;
    };
    // clang-format off
    const Refused refused[] = {
        {"a web page", "<html><body>\nNo such symbol\n</body></html>\n", "line 1: "},
        {"a short row", "Date,Open,High,Low,Close,Volume\r\n12-Mar-24,1,2,0.5,1.5,10\r\nbad,row\r\n", "line 3: "},
        {"a negative close", "Date,Open,High,Low,Close,Volume\n12-Mar-24,1,2,0.5,-1.5,10\n", "line 2: the Close value is negative"},
        {"a high of 1e308", "Date,Open,High,Low,Close,Volume\n12-Mar-24,1,1e308,0.5,1.5,10\n", "line 2: the High value \"1e308\" is too large"},
        {"dates out of order", "Date,Open,High,Low,Close,Volume\n12-Mar-24,1,2,0.5,1.5,10\n8-Mar-24,1,2,0.5,1.5,10\n"
                               "11-Mar-24,1,2,0.5,1.5,10\n", "line 4: the date 2024-03-11 is out of order"},
    };
    // clang-format on
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        history = r.answer;
        // A refused answer returns "" and leaves no file.
        EXPECT_EQ(download("XYZ"), "");
        EXPECT_FALSE(folder.exists("D_XYZ.txt"));
        // Compared as a prefix only, since the text after the reason is not fixed here.
        EXPECT_EQ(downloader.refusalText().rfind(
                      std::string("the server's answer is not a valid price table: ") + r.reason, 0),
                  0u)
            << downloader.refusalText();
        // refusalText is kept apart from errorText, and only errorText stops a batch.
        EXPECT_TRUE(downloader.errorText().empty());  // the next symbol is still fetched
    }

    // A header alone writes nothing and leaves an earlier file as it was.
    folder.write("D_OLD.txt", "good\r\n");
    history = "Date,Open,High,Low,Close,Volume\n";
    EXPECT_EQ(download("OLD"), "");
    // The earlier file is neither truncated nor replaced, so a header-only answer leaves what is
    // already on disk.
    EXPECT_EQ(folder.read("D_OLD.txt"), "good\r\n");

    // An empty answer is tried three times and writes nothing; it is no error.
    fetcher.requests.clear();
    history = "";
    EXPECT_EQ(download("NONE"), "");
    // Three requests in all: three tries for the history and no same-day request after them.
    EXPECT_EQ(fetcher.requests.size(), 3u);
    EXPECT_FALSE(folder.exists("D_NONE.txt"));
    EXPECT_TRUE(downloader.errorText().empty());

    // Lines after the first empty one are not part of the table.
    history =
        "Date,Open,High,Low,Close,Volume\r\n12-Mar-24,1,2,0.5,1.5,10\r\n8-Mar-24,1,1,1,1,1\r\n\r\n"
        "7-Mar-24,9,9,9,9,9\r\nbad,row\r\n";
    download("CUT");
    // Rows come out oldest first, with dates rewritten as YYYYMMDD under the default layout's
    // header.
    EXPECT_EQ(fileLines("D_CUT.txt"),
              (Lines{"Date,Open,High,Low,Close,Volume", "20240308,1,1,1,1,1", "20240312,1,2,0.5,1.5,10"}));
}

TEST_F(HistoryDownloadTest, TheNewest2000LinesOfALongerSourceAreKept) {
    // 2,500 lines, newest first: day 2500 down to day 1 after 1 Jan 2000.
    history = "Date,Open,High,Low,Close,Volume\n";
    // Line i is dated i days after 1 Jan 2000 and carries i as Open, High, Low and Close, so a
    // line's value tells its day.
    const std::chrono::sys_days first = std::chrono::sys_days{std::chrono::year{2000} / 1 / 1};
    for (int i = 2500; i >= 1; --i) {
        const std::chrono::year_month_day d{first + std::chrono::days{i}};
        char line[64];
        // Dates are written as M/D/YYYY without leading zeros.
        std::snprintf(line, sizeof line, "%u/%u/%d,%d,%d,%d,%d,1\n", static_cast<unsigned>(d.month()),
                      static_cast<unsigned>(d.day()), static_cast<int>(d.year()), i, i, i, i);
        history += line;
    }
    download("LONG");
    Lines lines = fileLines("D_LONG.txt");
    // 2001 lines: the header plus the 2000 kept rows.
    ASSERT_EQ(lines.size(), 2001u);
    // Keeping the newest 2000 of 2500 leaves days 501 to 2500, so the value after the date on the
    // first row must be 501.
    EXPECT_EQ(lines[1].substr(lines[1].find(',') + 1, 4), "501,");         // the oldest kept
    // Rows run oldest first, so the last one holds day 2500.
    EXPECT_EQ(lines[2000].substr(lines[2000].find(',') + 1, 5), "2500,");  // the newest
}

TEST_F(HistoryDownloadTest, AFileIsReplacedWhole) {
    // 100,000 bytes without a line end. If any tail of them survived, the file would not split
    // into exactly four lines.
    folder.write("D_IBM.txt", std::string(100000, 'x'));
    download("IBM");
    EXPECT_EQ(fileLines("D_IBM.txt").size(), 4u);
    // Nothing but the file is left in the folder.
    int entries = 0;
    // directory_iterator lists the folder's entries, so no temporary may remain beside the written
    // file.
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) entries += e.exists();
    EXPECT_EQ(entries, 1);
}

TEST_F(HistoryDownloadTest, AMissingFolderStopsTheBatch) {
    // A subfolder of the temp folder that does not exist, so the first write fails.
    HistoryRange range{2023, 2, 8, 2024, 2, 12, 'd', folder.file("nowhere/")};
    BatchObserver quiet;
    BatchResult result = runHistoryBatch(downloader, {"A", "B", "C"}, range, quiet);
    EXPECT_EQ(result.error, "File Location not correct\nPlease make sure the file location directory exist");
    EXPECT_EQ(downloader.errorText(), result.error);
    // A was fetched but could not be written, so it counts as no data; B and C are never started.
    EXPECT_EQ(result.noData, Lines{"A"});
    EXPECT_EQ(result.skipped, (Lines{"B", "C"}));
    // Only A's history request is made; end day 12 asks for no same-day quote.
    EXPECT_EQ(fetcher.requests.size(), 1u);  // the later symbols are not even fetched
    // While the error text is set a call returns at once.
    EXPECT_EQ(downloadHistory(downloader, "D", range), "");
    EXPECT_EQ(fetcher.requests.size(), 1u);

    // The next batch starts afresh.
    range.folder = folder.path();
    // A new batch clears the error, so both files are written into the folder that now exists.
    result = runHistoryBatch(downloader, {"A", "B"}, range, quiet);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.written, (Lines{folder.file("D_A.txt"), folder.file("D_B.txt")}));
}

TEST_F(HistoryDownloadTest, OtherWriteErrorsGiveTheSystemsDescriptionAndStopTheBatch) {
    // A folder at the path of B's file makes that write fail with the system's is-a-directory
    // error.
    std::filesystem::create_directory(folder.file("D_B.txt"));  // a folder where the file should go
    HistoryRange range{2023, 2, 8, 2024, 2, 12, 'd', folder.path()};
    BatchObserver quiet;
    BatchResult result = runHistoryBatch(downloader, {"A", "B", "C"}, range, quiet);
    // The batch error is the system's own message for that error code.
    EXPECT_EQ(result.error, std::make_error_code(std::errc::is_a_directory).message());
    EXPECT_EQ(result.written, Lines{folder.file("D_A.txt")});
    // A is written, B fails and stops the batch, and C is skipped and gets no file.
    EXPECT_EQ(result.skipped, Lines{"C"});
    EXPECT_FALSE(folder.exists("D_C.txt"));
    // This generic-category code is formatted as "Error #" and its number instead of a system
    // description.
    EXPECT_EQ(writeErrorText(std::error_code(98765, std::generic_category())), "Error #98765");
}

TEST_F(HistoryDownloadTest, AnEmptyAnswerLetsTheBatchGoOnAndAStopKeepsWhatWasWritten) {
    fetcher.handler = [](const std::string& url) {
        // Each URL carries the lower-cased symbol followed by "&", so only B's history request
        // gets an empty answer and every other request gets the table.
        return url.find("s=b&") != std::string::npos ? std::string() : std::string(kTable);
    };
    struct StopAtThird : BatchObserver {
        std::vector<std::string> seen;
        // Called before each symbol, with k counting from 1 and total the list length. Returning
        // false at k 4 stops the batch before D is fetched.
        bool starting(int k, int total, const std::string& symbol) override {
            seen.push_back(std::to_string(k) + "/" + std::to_string(total) + " " + symbol);
            return k < 4;
        }
    } observer;
    HistoryRange range{2023, 2, 8, 2024, 2, 12, 'd', folder.path()};
    // symbolsOfList splits at blanks, tabs, CR and LF, skips runs of them and upper-cases, so this
    // text yields A, B, C, D and E.
    BatchResult result = runHistoryBatch(downloader, symbolsOfList("  a b\nc\r\n\td  e "), range, observer);
    EXPECT_EQ(observer.seen, (Lines{"1/5 A", "2/5 B", "3/5 C", "4/5 D"}));
    EXPECT_EQ(result.written, (Lines{folder.file("D_A.txt"), folder.file("D_C.txt")}));
    // B's empty answer, retried and still empty, counts as no data without stopping the batch.
    EXPECT_EQ(result.noData, Lines{"B"});
    // D was announced to the observer but stopped before any fetch, so it is skipped along with E.
    EXPECT_EQ(result.skipped, (Lines{"D", "E"}));
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.error, "");
}

// A stop that lands while a request is in flight cancels it, asks for nothing
// more (no further try, no same-day quote, no later symbol) and writes nothing
// for the interrupted symbol.
TEST_F(HistoryDownloadTest, AStopDuringAFetchCancelsItAndEndsTheBatch) {
    struct Case {
        const char* what;
        std::string stopAt;  // the request during which Stop is pressed; empty: in the events before B's
        Lines requests;
        // Expected number of cancelled requests: one when Stop lands inside a request, none when
        // it lands between requests.
        int cancels;
        // clang-format off
    } cases[] = {
        {"during the history", "http://h/hist?s=b&",
         {"http://h/hist?s=a&", "http://h/sdy?s=a", "http://h/hist?s=b&"}, 1},
        {"during the same-day quote", "http://h/sdy?s=b",
         {"http://h/hist?s=a&", "http://h/sdy?s=a", "http://h/hist?s=b&", "http://h/sdy?s=b"}, 1},
        {"in the events just before the request", "", {"http://h/hist?s=a&", "http://h/sdy?s=a"}, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Every case gets its own folder, fetcher, pump and downloader, so a stop from one case
        // does not carry into the next.
        test::TempFolder out;
        test::ScriptedFetcher slow;
        test::CountingEventPump pump;
        HistoryDownloader stoppable{slow, pump, kHis, kSdy};
        // The pump runs between steps. In the empty-stopAt case it stops once A's file exists,
        // which lands the stop after A's same-day request and before B's history request.
        pump.onEvents = [&] {
            if (c.stopAt.empty() && !stoppable.stopped() && std::filesystem::exists(out.file("D_A.txt")))
                stoppable.stop();
        };
        slow.handler = [&](const std::string& url) {
            if (!c.stopAt.empty() && url.rfind(c.stopAt, 0) == 0) {
                slow.busy = true;  // the request is still running when Stop comes
                stoppable.stop();
                return std::string();  // what a cancelled fetch returns
            }
            // Other requests succeed. The same-day answer is dated 12 Mar, not after the table's
            // newest date, so A's file gets no extra line.
            return url.rfind("http://h/sdy", 0) == 0 ? sameDay("12-Mar-24") : std::string(kTable);
        };
        // End day 15 lies after 12 Mar, so each daily download also asks for a same-day quote,
        // giving an sdy request after each history request.
        HistoryRange range{2023, 2, 8, 2024, 2, 15, 'd', out.path()};
        BatchObserver quiet;
        const BatchResult result = runHistoryBatch(stoppable, Lines{"A", "B", "C"}, range, quiet);
        EXPECT_TRUE(result.stopped) << c.what;
        EXPECT_EQ(result.written, Lines{out.file("D_A.txt")}) << c.what;
        EXPECT_EQ(result.skipped, (Lines{"B", "C"})) << c.what;
        // The cancelled fetch returned "". Even so, the symbol counts neither as no data nor as
        // refused, and it is not retried.
        EXPECT_TRUE(result.noData.empty()) << c.what;
        EXPECT_TRUE(result.refused.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(out.file("D_B.txt"))) << c.what;
        EXPECT_EQ(slow.cancels, c.cancels) << c.what;
        ASSERT_EQ(slow.requests.size(), c.requests.size()) << c.what;
        // Only URL prefixes are compared, since the history URLs also carry the date fields.
        for (std::size_t i = 0; i < c.requests.size(); ++i)
            EXPECT_EQ(slow.requests[i].rfind(c.requests[i], 0), 0u) << c.what << ": " << slow.requests[i];
        // The next batch starts afresh.
        pump.onEvents = nullptr;
        // After a stop, the next runHistoryBatch runs normally and writes B, so the stop does not
        // persist into the following batch.
        slow.handler = [](const std::string& url) { return url.rfind("http://h/sdy", 0) == 0 ? "" : kTable; };
        EXPECT_EQ(runHistoryBatch(stoppable, Lines{"B"}, range, quiet).written, Lines{out.file("D_B.txt")}) << c.what;
    }
}

// Every symbol without a file says why.
TEST_F(HistoryDownloadTest, EverySymbolWithoutAFileHasItsReason) {
    const std::string page = "<html><body>No such symbol</body></html>\n";
    // clang-format off
    const std::map<std::string, std::string> answers = {
        {"ok", kTable}, {"empty", ""}, {"header", "Date,Open,High,Low,Close,Volume\n"}, {"page", page},
        {"zz@@9", ""}};
    const std::string refusedWords = "the server answered 400 Bad Request: malformed symbol";
    // Clears failure on each call, so the server's reason is set only during zz@@9's request and
    // does not cling to later symbols.
    fetcher.handler = [&](const std::string& url) {
        fetcher.failure.clear();
        // Returned before the parse below, which expects an "&" after the symbol.
        if (url.rfind("http://h/sdy", 0) == 0) return std::string();
        // The lower-cased symbol sits between "s=" and the first "&", matching the keys of
        // answers.
        const std::string symbol = url.substr(url.find("s=") + 2, url.find('&') - url.find("s=") - 2);
        if (symbol == "zz@@9") fetcher.failure = refusedWords;
        return answers.at(symbol);
    };
    // clang-format on
    HistoryRange range{2023, 2, 8, 2024, 2, 12, 'd', folder.path()};
    BatchObserver quiet;
    const BatchResult result =
        runHistoryBatch(downloader, Lines{"OK", "EMPTY", "HEADER", "PAGE", "ZZ@@9"}, range, quiet);
    EXPECT_EQ(result.written, Lines{folder.file("D_OK.txt")});
    // Four symbols are refused, in batch order: EMPTY, HEADER, PAGE, ZZ@@9.
    ASSERT_EQ(result.refused.size(), 4u);
    // The server's own reason where the fetcher knows it.
    EXPECT_EQ(result.refused[3], (RefusedSymbol{"ZZ@@9", refusedWords}));
    EXPECT_EQ(result.refused[0], (RefusedSymbol{"EMPTY", "no data from the server"}));
    EXPECT_EQ(result.refused[1].symbol, "HEADER");
    // A header-only answer has a reason, but its wording is not fixed here.
    EXPECT_FALSE(result.refused[1].reason.empty());
    EXPECT_EQ(result.refused[2].symbol, "PAGE");
    EXPECT_EQ(result.refused[2].reason.rfind("the server's answer is not a valid price table: ", 0), 0u)
        << result.refused[2].reason;
    // The summary gives the count, then each refused symbol with its reason, joined by "; ".
    EXPECT_EQ(batchSummary(result).rfind("Finished: 1 of 5 files written; EMPTY: no data from the server; HEADER: ", 0),
              0u)
        << batchSummary(result);
    // An empty answer was asked for three times before it counted as none.
    EXPECT_EQ(std::count_if(fetcher.requests.begin(), fetcher.requests.end(),
                            [](const std::string& r) { return r.rfind("http://h/hist?s=empty&", 0) == 0; }),
              3);
}

// The newest lines are kept up to the limit; a cut file says how many of how
// many and from which date.
TEST_F(HistoryDownloadTest, TheLineLimitKeepsTheNewestAndSaysWhereTheFileBegins) {
    struct Case {
        int maxLines;
        char period;
        std::size_t fileLines;  // with the header
        std::optional<HistoryCut> cut;
        // Text of cutNote, ending in "days", "weeks" or "months" by period. Limits of 3 or 0 cut
        // nothing in this three-row table.
        std::string note;
        // clang-format off
    } cases[] = {
        {2, 'd', 3, HistoryCut{"D_IBM.txt", 'd', 2, 3, "2024-03-11"}, "D_IBM.txt: the newest 2 of 3 days, from 2024-03-11"},
        {1, 'w', 2, HistoryCut{"W_IBM.txt", 'w', 1, 3, "2024-03-12"}, "W_IBM.txt: the newest 1 of 3 weeks, from 2024-03-12"},
        {1, 'm', 2, HistoryCut{"M_IBM.txt", 'm', 1, 3, "2024-03-12"}, "M_IBM.txt: the newest 1 of 3 months, from 2024-03-12"},
        {3, 'd', 4, std::nullopt, ""},
        {0, 'd', 4, std::nullopt, ""},  // 0 keeps every line
    };
    // clang-format on
    for (const Case& c : cases) {
        // The limit persists across downloads until it is set again.
        downloader.setMaxLines(c.maxLines);
        // End day 12 is the newest table date, so no same-day line adds to the count.
        const std::string path = download("IBM", 12, c.period);
        ASSERT_FALSE(path.empty()) << c.maxLines;
        // The period changes the file's prefix, so the name is taken from the returned path.
        const Lines lines = fileLines(std::filesystem::path(path).filename().string());
        EXPECT_EQ(lines.size(), c.fileLines) << c.maxLines << c.period;
        // lastCut is nullopt after an uncut download even when the case before made a cut, so each
        // download resets it.
        EXPECT_EQ(downloader.lastCut(), c.cut) << c.maxLines << c.period;
        if (c.cut) {
            EXPECT_EQ(cutNote(*c.cut), c.note);
        }
    }
    // The oldest line kept is the one the note names.
    downloader.setMaxLines(2);
    download("IBM");
    // With a limit of 2, the rows kept are 11 and 12 Mar. The first row after the header therefore
    // starts 20240311, the date the note gives.
    EXPECT_EQ(fileLines("D_IBM.txt")[1].substr(0, 8), "20240311");
}

TEST(HistoryBatchSummary, SaysWhatWasWrittenWhatFailedAndWhatWasCut) {
    // Kept 2000 of 6783 daily lines, the oldest kept dated 2 Jan 2019.
    const HistoryCut cut{"D_IBM.txt", 'd', 2000, 6783, "2019-01-02"};
    const std::string cutText = "D_IBM.txt: the newest 2000 of 6783 days, from 2019-01-02";
    std::vector<RefusedSymbol> twelve;
    std::string twelveText = "Finished: 0 of 12 files written";
    for (int i = 0; i < 12; ++i) {
        twelve.push_back({"S" + std::to_string(i), "no data from the server"});
        // Only the first kNamedFailures refused symbols are named. The literal "and 2 more" below
        // makes this case hold only when kNamedFailures is ten.
        if (i < kNamedFailures) twelveText += "; S" + std::to_string(i) + ": no data from the server";
    }
    twelveText += "; and 2 more";
    struct Case {
        const char* what;
        int total;
        std::size_t written;
        std::vector<RefusedSymbol> refused;
        std::vector<HistoryCut> cut;
        bool stopped;
        std::string text;
        // clang-format off
    } cases[] = {
        {"all written", 2, 2, {}, {}, false, "Historical Quote Download Finished Successfully"},
        {"all written, one cut", 2, 2, {}, {cut}, false, "Historical Quote Download Finished Successfully\n" + cutText},
        {"one failed", 60, 59, {{"ZZ@@9", "no data from the server"}}, {}, false,
         "Finished: 59 of 60 files written; ZZ@@9: no data from the server"},
        {"a symbol that is no text is shown escaped", 1, 0, {{"A\x01", "the symbol is not printable text"}}, {}, false,
         "Finished: 0 of 1 files written; A\\x01: the symbol is not printable text"},
        {"stopped", 60, 3, {}, {}, true, "Stopped: 3 of 60 files written"},
        {"stopped after a failure and a cut", 5, 1, {{"B", "no data from the server"}}, {cut}, true,
         "Stopped: 1 of 5 files written; B: no data from the server\n" + cutText},
        {"more failures than are named", 12, 0, twelve, {}, false, twelveText},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Built by hand: written gets c.written copies of a dummy path, and noData mirrors the
        // refused symbols, as the hostile-symbol batch test shows runHistoryBatch doing.
        BatchResult result;
        result.total = c.total;
        result.written.assign(c.written, "file");
        result.refused = c.refused;
        for (const RefusedSymbol& r : c.refused) result.noData.push_back(r.symbol);
        result.cut = c.cut;
        result.stopped = c.stopped;
        // A stopped batch begins "Stopped:" instead of "Finished:", and each cut follows on its
        // own line. With nothing refused and no stop, the text is the success message.
        EXPECT_EQ(batchSummary(result), c.text) << c.what;
    }
}

TEST(HistoryFileName, OrdinarySymbolsKeepTheirNamesAndUnsafeCharactersBecomeUnderscores) {
    using namespace std::string_literals;
    struct Case {
        std::string symbol;
        char period;
        std::string extension;
        // Expected name: the period letter upper-cased, "_", then the symbol and extension with
        // "/", "\\", "*", ":", NUL and control bytes turned to "_", while ".", "^", "-" and
        // non-ASCII text stay. An empty extension keeps the dot, and a leading "." becomes "_".
        std::string name;
        // clang-format off
    } cases[] = {
        {"IBM", 'd', "txt", "D_IBM.txt"},
        {"^GSPC", 'd', "txt", "D_^GSPC.txt"},
        {"BRK-B", 'w', "csv", "W_BRK-B.csv"},
        {"BCE.TO", 'm', "prn", "M_BCE.TO.prn"},
        {"BRK*A", 'd', "txt", "D_BRK_A.txt"},
        {"ibm", 'd', "txt", "D_ibm.txt"},
        {"NESTLÉ", 'd', "txt", "D_NESTLÉ.txt"},
        {"X:Y", 'd', "txt", "D_X_Y.txt"},  // programPath made ":" a "_" already
        {"X/../../ESC", 'd', "txt", "D_X_.._.._ESC.txt"},
        {"A\\B", 'd', "txt", "D_A_B.txt"},
        {"AB\0CD"s, 'd', "txt", "D_AB_CD.txt"},
        {"\x1b[31mRED\x7f", 'd', "txt", "D__[31mRED_.txt"},
        {"..", 'd', "txt", "D_...txt"},
        {"IBM", 'd', "../x", "D_IBM..._x"},
        {"/etc/passwd", 'd', "", "D__etc_passwd."},
        {"x", '.', "txt", "__x.txt"},  // a name that would begin with "."
    };
    // clang-format on
    for (const Case& c : cases) {
        // shownSymbol in the message keeps control bytes and NUL from reaching the test log raw.
        EXPECT_EQ(historyFileName(c.symbol, c.period, c.extension), c.name) << shownSymbol(c.symbol);
        // Whatever the symbol or extension, the name joined to "/out/" by programPath must name a
        // direct entry of that folder.
        EXPECT_TRUE(
            insideFolder(files::programPath("/out/", historyFileName(c.symbol, c.period, c.extension)), "/out/"))
            << shownSymbol(c.symbol);
    }
}

TEST(HistoryFileName, SymbolsThatAreNoTextAreRefused) {
    using namespace std::string_literals;
    struct Case {
        std::string symbol;
        bool refused;
        // Expected display: each byte outside printable ASCII becomes "\x" with two upper-case hex
        // digits, even in accepted text such as NESTLÉ.
        std::string shown;
        // clang-format off
    } cases[] = {
        {"IBM", false, "IBM"},
        {"^GSPC", false, "^GSPC"},
        {"NESTLÉ", false, "NESTL\\xC3\\x89"},
        {"X/../../ESC", false, "X/../../ESC"},  // text: its file name is made safe instead
        {"AB\0CD"s, true, "AB\\x00CD"},
        {"\x1b[31m", true, "\\x1B[31m"},
        {"A\x7f", true, "A\\x7F"},
        {"\xff\xfe", true, "\\xFF\\xFE"},
        {"\xc3", true, "\\xC3"},              // cut short
        {"\xc0\xaf", true, "\\xC0\\xAF"},      // an overlong "/"
        {"\xc2\x85", true, "\\xC2\\x85"},      // a C1 control character
        {"\xed\xa0\x80", true, "\\xED\\xA0\\x80"},  // a surrogate
        {"\xf4\x90\x80\x80", true, "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
    };
    // clang-format on
    for (const Case& c : cases) {
        // Accepted symbols give an empty problem. Path characters are accepted here and are dealt
        // with by the file name instead.
        EXPECT_EQ(historySymbolProblem(c.symbol), c.refused ? "the symbol is not printable text" : "") << c.shown;
        EXPECT_EQ(shownSymbol(c.symbol), c.shown);
    }
}

// insideFolder holds only for a path naming an entry directly in the folder. A doubled slash, or a
// folder given with or without its trailing slash, still counts; "..", a subfolder, a final "." or
// "..", and the folder itself do not.
TEST(HistoryFileName, APathIsInsideItsFolderOnlyWhenItNamesAnEntryOfIt) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
        // clang-format off
    } cases[] = {
        {"/a/b/D_X.txt", "/a/b/", true},     {"/a/b//D_X.txt", "/a/b", true},   {"./D_X.txt", "./", true},
        {"/a/b/../D_X.txt", "/a/b/", false}, {"/a/b/x/D.txt", "/a/b/", false}, {"/a/b/D_X/../../E.txt", "/a/b/", false},
        {"/a/b/.", "/a/b/", false},          {"/a/b/..", "/a/b/", false},       {"/a/b/", "/a/b/", false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(insideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

// Hostile symbols in a batch: every file lands in the output folder under a
// safe name, symbols that are no text are refused before anything is fetched,
// and the temporaries of a killed run are cleared first.
TEST_F(HistoryDownloadTest, HostileSymbolsWriteNothingOutsideTheFolder) {
    using namespace std::string_literals;
    namespace fs = std::filesystem;
    // A nested output folder, so that a name taken as a path with ".." parts could climb to
    // one/two or to the temp folder itself.
    const std::string out = folder.file("one/two/out/");
    // With D_X present, "D_X/../../ESC.txt" taken as a path would resolve to one/two/ESC.txt. The
    // final listing shows no such file.
    fs::create_directories(out + "D_X");  // a folder an earlier symbol could have made
    // A leftover temporary named after a history file, such as a killed run leaves behind; it is
    // removed before the batch runs.
    folder.write("one/two/out/.D_IBM.txt.tmp123", "half a file");
    // A temporary under another name, which must survive: removedTemporaries counts one, and the
    // listing still holds this file.
    folder.write("one/two/out/.notes.txt.tmp77", "another program's");
    HistoryRange range{2023, 2, 8, 2024, 2, 12, 'd', out};
    BatchObserver quiet;
    const Lines symbols{"X/../../ESC", "IBM", "A\\B", "AB\0CD"s, "\xff\xfe\x01"};
    const BatchResult result = runHistoryBatch(downloader, symbols, range, quiet);

    // Path characters in text symbols become "_" in the file name, so every file lands directly in
    // out.
    EXPECT_EQ(result.written, (Lines{out + "D_X_.._.._ESC.txt", out + "D_IBM.txt", out + "D_A_B.txt"}));
    EXPECT_EQ(result.error, "");
    // Refused symbols are listed as no data too, with their reasons in refused.
    EXPECT_EQ(result.noData, (Lines{"AB\0CD"s, "\xff\xfe\x01"}));
    EXPECT_EQ(result.refused, (std::vector<RefusedSymbol>{{"AB\0CD"s, "the symbol is not printable text"},
                                                          {"\xff\xfe\x01", "the symbol is not printable text"}}));
    // One history request per accepted symbol; end day 12 asks for no same-day quote.
    EXPECT_EQ(fetcher.requests.size(), 3u);  // the refused symbols were never asked for
    EXPECT_EQ(result.removedTemporaries, 1);

    Lines everything;
    // Only files are listed, so the D_X folder made above does not appear. Paths are taken
    // relative to the temp folder and sorted for a stable comparison.
    for (const auto& e : fs::recursive_directory_iterator(folder.path()))
        if (!e.is_directory()) everything.push_back(fs::relative(e.path(), folder.path()).string());
    std::sort(everything.begin(), everything.end());
    EXPECT_EQ(everything, (Lines{"one/two/out/.notes.txt.tmp77", "one/two/out/D_A_B.txt", "one/two/out/D_IBM.txt",
                                 "one/two/out/D_X_.._.._ESC.txt"}));
}

}  // namespace
}  // namespace tavrix
