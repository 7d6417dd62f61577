// tavrix-cli history against the local data service: files in the saved or the
// given layout, a failing symbol, a page that is no table, a long history cut
// to its newest lines and a missing output folder.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dataserver/data_server.h"
#include "platform/files.h"
#include "platform/qt/qt_settings_store.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using namespace std::chrono;
using Lines = std::vector<std::string>;

const year_month_day kToday{year{2024}, March, day{15}};  // a Friday

struct CliRun {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

class HistoryCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataserver::DataServerOptions options;
        options.today = kToday;
        server = std::make_unique<dataserver::DataServer>(options);
        ASSERT_TRUE(server->start());
    }

    CliRun run(const std::string& arguments) {
        const std::string errFile = folder.file("stderr.txt");
        // Each test has settings of its own.
        const std::string command = "XDG_CONFIG_HOME=" + folder.file("config") + " " + std::string(TAVRIX_CLI_PROGRAM) +
                                    " history --server " + server->baseUrl() + " " + arguments + " 2> " + errFile;
        CliRun r;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
        const int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = folder.read("stderr.txt").value_or("");
        return r;
    }

    Lines lines(const std::string& path) {
        return files::readTextLines(path, files::FileKind::Prices).value_or(Lines{"<no file>"});
    }

    test::TempFolder folder;
    std::unique_ptr<dataserver::DataServer> server;
};

TEST_F(HistoryCliTest, DefaultLayoutOldestFirstWithTheSameDayLine) {
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    CliRun r = run("--symbol IBM --symbol 'MSFT BRK*A' --from 2023-03-15 --to 2024-03-15 --out " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out + "/D_IBM.txt\n" + out + "/D_MSFT.txt\n" + out + "/D_BRK_A.txt\n");
    EXPECT_NE(r.err.find("3 of 3 files written"), std::string::npos) << r.err;

    Lines ibm = lines(out + "/D_IBM.txt");
    ASSERT_GT(ibm.size(), 250u);
    EXPECT_EQ(ibm[0], "Date,Open,High,Low,Close,Volume");
    EXPECT_EQ(ibm[1].substr(0, 9), "20230315,");
    EXPECT_EQ(ibm.back().substr(0, 9), "20240315,");  // the same-day quote: the history ends the day before
    EXPECT_EQ(ibm[ibm.size() - 2].substr(0, 9), "20240314,");
    for (std::size_t i = 2; i < ibm.size(); ++i) {
        ASSERT_LT(ibm[i - 1].substr(0, 8), ibm[i].substr(0, 8)) << i;
        ASSERT_EQ(std::count(ibm[i].begin(), ibm[i].end(), ','), 5) << ibm[i];
    }
    // CR LF line ends.
    auto bytes = files::readFile(out + "/D_IBM.txt", files::FileKind::Prices);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(31, 2), "\r\n");
}

TEST_F(HistoryCliTest, AFailingSymbolExitsWithOneAndTheOthersAreWritten) {
    server->service().withhold("BAD");
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    CliRun r = run("--symbol IBM --symbol BAD --symbol MSFT --from 2024-01-01 --to 2024-03-15 --out " + out);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("failed: BAD"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("BAD: no file: the server has no prices for this symbol\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("2 of 3 files written"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/D_IBM.txt"));
    EXPECT_TRUE(std::filesystem::exists(out + "/D_MSFT.txt"));
    EXPECT_FALSE(std::filesystem::exists(out + "/D_BAD.txt"));
}

TEST_F(HistoryCliTest, TheSavedLayoutAndTheOptionsThatReplaceIt) {
    {
        int argc = 1;
        char name[] = "settings";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        QtSettingsStore saved(folder.file("config/kelvane/kelvane.ini"));
        saved.set("HistQT", "period", "1");
        saved.set("HistQT", "dateformat", "YYYY-MM-DD");
        saved.set("HistQT", "1fheader", "6");
        saved.set("HistQT", "1theader", "Ticker");
        saved.set("HistQT", "2fheader", "8");
        saved.set("HistQT", "fileextension", "csv");
        saved.set("HistQT", "filelocation", folder.file("saved/"));
    }
    std::filesystem::create_directory(folder.file("saved"));
    folder.write("mine.wch", "IBM  MSFT\r\nDELL\r\n");
    CliRun r = run("--list " + folder.file("mine.wch") + " --from 2024-01-01 --to 2024-03-15");
    ASSERT_EQ(r.status, 0) << r.err;
    Lines ibm = lines(folder.file("saved/W_IBM.csv"));
    ASSERT_GT(ibm.size(), 5u);
    EXPECT_EQ(ibm[0], "Date,Ticker");
    EXPECT_EQ(ibm[1], "2024-01-01,IBM");  // weekly lines carry the week's first trading day
    EXPECT_TRUE(std::filesystem::exists(folder.file("saved/W_DELL.csv")));

    const std::string out = folder.file("opt");
    std::filesystem::create_directory(out);
    r =
        run("--symbol ibm --period m --fields Close,Date,00 --date-format MM/DD/YY --no-header --ext prn "
            "--from 2023-01-01 --to 2023-12-31 --out " +
            out);
    ASSERT_EQ(r.status, 0) << r.err;
    Lines monthly = lines(out + "/M_IBM.prn");
    ASSERT_EQ(monthly.size(), 12u);
    EXPECT_EQ(monthly[0].substr(monthly[0].find(','), 13), ",01/02/23,00");
    EXPECT_EQ(monthly[11].substr(monthly[11].find(','), 13), ",12/01/23,00");

    // A field the list does not have is refused.
    EXPECT_NE(run("--symbol IBM --fields Date,Price --out " + out).status, 0);
}

TEST_F(HistoryCliTest, APageIsNoFile) {
    server->service().answerPageFor("ZZZ");
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    CliRun r = run("--symbol ZZZ --symbol IBM --from 2024-01-01 --to 2024-03-15 --out " + out);
    // A page that is no table is no file: the run says why and fails.
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(out + "/D_ZZZ.txt"));
    EXPECT_TRUE(std::filesystem::exists(out + "/D_IBM.txt"));
    EXPECT_NE(r.err.find("ZZZ: no file: the server's answer is not a valid price table: line 1: "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("failed: ZZZ"), std::string::npos) << r.err;
}

// Over 2,800 days of history: the newest 2000 are kept unless --max-lines says
// otherwise, and a cut file is named on standard error with where it begins.
TEST_F(HistoryCliTest, MaxLinesKeepsTheNewestAndNamesTheCutFile) {
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    const std::string range = " --from 2000-01-01 --to 2010-12-31 --out " + out;
    const CliRun all = run("--symbol IBM --max-lines 0" + range);
    ASSERT_EQ(all.status, 0) << all.err;
    const Lines every = lines(out + "/D_IBM.txt");
    ASSERT_GT(every.size(), 2800u);
    EXPECT_EQ(all.err.find("the newest"), std::string::npos) << all.err;
    const std::size_t days = every.size() - 1;  // without the header (no same-day line: the range ended long ago)
    EXPECT_EQ(every[1].substr(0, 4), "2000");

    struct Case {
        std::string option;
        std::size_t kept;
    } cases[] = {{"", 2000}, {" --max-lines 10", 10}, {" --max-lines 2500", 2500}};
    for (const Case& c : cases) {
        const CliRun r = run("--symbol IBM" + c.option + range);
        ASSERT_EQ(r.status, 0) << c.option << r.err;
        const Lines cut = lines(out + "/D_IBM.txt");
        ASSERT_EQ(cut.size(), c.kept + 1) << c.option;
        EXPECT_EQ(cut[1], every[every.size() - c.kept]) << c.option;  // the newest lines, the oldest kept first
        EXPECT_EQ(cut.back(), every.back()) << c.option;
        const std::string from = cut[1].substr(0, 4) + "-" + cut[1].substr(4, 2) + "-" + cut[1].substr(6, 2);
        EXPECT_NE(r.err.find("D_IBM.txt: the newest " + std::to_string(c.kept) + " of " + std::to_string(days) +
                             " days, from " + from + "\n"),
                  std::string::npos)
            << c.option << "\n"
            << r.err;
    }
    for (const char* bad : {"-1", "many"})
        EXPECT_NE(run("--symbol IBM --max-lines " + std::string(bad) + range).status, 0) << bad;
}

// --out makes a missing folder with its parents; one that cannot be made
// stops the run before anything is asked for. A saved location that is gone is
// said as the window says it.
TEST_F(HistoryCliTest, TheOutputFolderIsMadeWhenMissing) {
    const std::string out = folder.file("new/deeper/out");
    CliRun r = run("--symbol IBM --symbol MSFT --from 2024-01-01 --to 2024-03-15 --out " + out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/D_IBM.txt"));
    EXPECT_TRUE(std::filesystem::exists(out + "/D_MSFT.txt"));

    folder.write("plain", "a file, not a folder");
    server->service().clearRequestLog();
    r = run("--symbol IBM --out " + folder.file("plain/out"));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("tavrix-cli history: --out: cannot create " + folder.file("plain/out")), std::string::npos)
        << r.err;
    EXPECT_TRUE(server->service().requestLog().empty());

    {
        int argc = 1;
        char name[] = "settings";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        QtSettingsStore saved(folder.file("config/kelvane/kelvane.ini"));
        saved.set("HistQT", "filelocation", folder.file("gone/"));
    }
    r = run("--symbol IBM --symbol MSFT --from 2024-01-01 --to 2024-03-15");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("File Location not correct Please make sure the file location directory exist"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("failed: IBM MSFT"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("gone")));
}

// A list that is no file, or too large, is refused before anything is asked
// for; a list of binary bytes gives no file with a binary name; the
// temporaries of a killed run are removed from the output folder.
TEST_F(HistoryCliTest, ListsThatCannotBeReadAndSymbolsThatAreNoText) {
    const std::string out = folder.file("out");
    std::filesystem::create_directory(out);
    folder.write("big.wch", "");
    ASSERT_EQ(::truncate(folder.file("big.wch").c_str(), (off_t(16) << 20) + 1), 0);
    ASSERT_EQ(::mkfifo(folder.file("pipe.wch").c_str(), 0600), 0);
    struct Case {
        std::string list;
        std::string reason;
        // clang-format off
    } cases[] = {
        {"/dev/zero", "a device, not a file; not read"},
        {folder.file("pipe.wch"), "a pipe (FIFO), not a file; not read"},
        {folder.path(), "a folder, not a file; not read"},
        {folder.file("big.wch"), "larger than 16 MB; not read"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CliRun r = run("--list " + c.list + " --out " + out);
        EXPECT_EQ(r.status, 2) << c.list;
        EXPECT_NE(r.err.find("tavrix-cli history: " + c.list + ": " + c.reason + "\n"), std::string::npos) << r.err;
    }

    folder.write("out/.D_IBM.txt.tmp4242", "left by a killed run");
    folder.write("binary.wch", std::string("IBM \x01\x02\x03 \xff\xfe\n\x80\x00Z", 14));
    const CliRun r = run("--list " + folder.file("binary.wch") + " --from 2024-01-01 --to 2024-03-15 --out " + out);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, out + "/D_IBM.txt\n");
    for (const char* shown : {"\\x01\\x02\\x03", "\\xFF\\xFE", "\\x80\\x00Z"})
        EXPECT_NE(r.err.find(std::string(shown) + ": no file: the symbol is not printable text\n"), std::string::npos)
            << shown << "\n"
            << r.err;
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator(out)) written.push_back(e.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{"D_IBM.txt"});
}

}  // namespace
}  // namespace tavrix
