// tavrix-cli as a user runs it on files: every malformed price or strategy
// file is refused with the file, the line and what is wrong; outputs respect
// what is there; a chart run killed at any moment leaves whole files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

const std::string kCli = TAVRIX_CLI_PROGRAM;
const std::string kPrices = std::string(TAVRIX_SOURCE_DIR) + "/tests/quotes/fixtures/prices/";
const std::string kStrategies = std::string(TAVRIX_SOURCE_DIR) + "/tests/strategy/fixtures/";

struct CliRun {
    int exitCode = -1;
    std::string out, err;
    // The command's first error line, without "tavrix-cli COMMAND: " (Qt may write its own lines too).
    std::string firstError() const {
        const std::size_t start = err.rfind("tavrix-cli ", 0) == 0 ? 0 : err.find("\ntavrix-cli ");
        if (start == std::string::npos) return err;
        const std::string line =
            err.substr(start == 0 ? 0 : start + 1, err.find('\n', start + 1) - (start == 0 ? 0 : start + 1));
        // Only the first ": " is cut, so later colons in a path or message stay in the result.
        return line.substr(line.find(": ") + 2);
    }
};

CliRun run(const std::string& arguments, const test::TempFolder& scratch) {
    const std::string err = scratch.file("stderr.txt");
    // Standard error goes to a file in the scratch folder, not the pipe, so the pipe carries only
    // standard output.
    FILE* pipe = ::popen((kCli + " " + arguments + " 2> " + err).c_str(), "r");
    CliRun r;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // A run ended by a signal has no exit status, so it reads as -1, the same value as a CliRun
    // that never ran.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The error file is read only after pclose, so it is complete; when it is missing, err is "".
    r.err = files::readFile(err, files::FileKind::Page).value_or("");
    return r;
}

TEST(CliFiles, PriceFilesAreCheckedNotGuessedAt) {
    struct Case {
        const char* file;
        const char* firstError;  // after "PATH: "; "" when the command succeeds
    };
    // clang-format off
    const Case cases[] = {
        {"good_oldest_first.csv", ""},
        {"good_newest_first.csv", ""},
        {"good_cr_only.csv", ""},
        {"zero_volume.csv", ""},
        {"missing_fields.csv", "line 7: it has 4 fields; the header has 6"},
        {"non_numeric_price.csv", "line 9: the Close value \"abc\" is not a number"},
        {"nan_price.csv", "line 5: the High value \"nan\" is not a finite number"},
        {"inf_price.csv", "line 5: the Open value \"inf\" is not a finite number"},
        {"negative_price.csv", "line 10: the Low value is negative"},
        {"zero_price.csv", "line 10: the Close value is zero"},
        {"all_zeros.csv", "line 2: the Open value is zero"},
        {"shuffled_dates.csv",
         "line 5: the date 2024-01-05 is out of order: line 4 has 2024-01-26 and the dates run oldest first"},
        {"duplicated_date.csv", "line 14: the date 2024-01-17 is also on line 13"},
        {"huge_price.csv", "line 11: the High value \"1e308\" is too large"},
        {"invalid_date.csv", "line 6: the date \"2024-02-30\" is not a date"},
        {"five_rows.csv", "5 bars; a signal chart needs at least 30"},
        {"header_only.csv", "the file holds no price lines"},
        {"empty.csv", "the file is empty"},
    };
    // clang-format on
    test::TempFolder scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case writes to the same out.csv, and a failed case must not depend on what an
        // earlier case left there.
        const CliRun r = run("compute --csv " + kPrices + c.file + " --out " + scratch.file("out.csv"), scratch);
        // An empty expected error marks a case that must succeed and print its summary.
        if (!*c.firstError) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_NE(r.out.find("Summary: "), std::string::npos);
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        // The message is the price file's path, ": ", and then the case's own text.
        EXPECT_EQ(r.firstError(), kPrices + c.file + ": " + c.firstError);
    }
    // The harmless case says what was done.
    EXPECT_EQ(run("compute --csv " + kPrices + "zero_volume.csv --out " + scratch.file("out.csv"), scratch).err,
              "warning: " + kPrices + "zero_volume.csv: line 12: the volume is 0; the bar is kept without volume\n");
    // A folder, an endless input (it used to end in std::bad_alloc) and a pipe
    // (which would wait for a writer) are refused before they are opened.
    ASSERT_EQ(::mkfifo(scratch.file("prices.fifo").c_str(), 0600), 0);
    // Each path is a std::string because two of the three are built in the scratch folder at run
    // time.
    const struct {
        std::string path;
        const char* reason;
        // clang-format off
    } notFiles[] = {
        {scratch.path(), "a folder, not a file; not read"},
        {"/dev/zero", "a device, not a file; not read"},
        {scratch.file("prices.fifo"), "a pipe (FIFO), not a file; not read"},
    };
    // clang-format on
    for (const auto& n : notFiles) {
        const CliRun r = run("compute --csv " + n.path + " --out " + scratch.file("out.csv"), scratch);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.firstError(), n.path + ": " + n.reason);
    }
    // The chart command reads price files the same way.
    const CliRun chart = run("chart --csv " + kPrices + "shuffled_dates.csv --out " + scratch.file("charts"), scratch);
    EXPECT_EQ(chart.exitCode, 1);
    EXPECT_EQ(chart.firstError().substr(0, kPrices.size() + 28), kPrices + "shuffled_dates.csv: line 5: ");
}

TEST(CliFiles, StrategyFilesAreCheckedBeforeUse) {
    struct Case {
        const char* file;
        const char* firstError;  // "" when the command succeeds
    };
    // clang-format off
    const Case cases[] = {
        {"sample.SIG", ""},
        {"sample_cr_only.SIG", ""},
        {"parameter_529.SIG", ""},
        {"empty.SIG", "it is not a strategy file: the file is empty"},
        {"truncated.SIG", "it is not a strategy file: line 4 is cut off (it does not end with \";\")"},
        {"garbage.SIG", "it is not a strategy file: line 1 is cut off (it does not end with \";\")"},
        {"seven_lines.SIG", "it is not a strategy file: it has 7 lines; a strategy file has 6"},
        {"long_parameter.SIG", "it is not a strategy file: line 1, item 1 is longer than 32 characters"},
        {"indicator_99.SIG", ""},  // reported on the lines after "Cannot load PATH:"
        {"parameter_32767.SIG", ""},
    };
    // clang-format on
    test::TempFolder scratch;
    const std::string prices = kPrices + "good_oldest_first.csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kStrategies + c.file;
        const CliRun r =
            run("compute --csv " + prices + " --strategy " + path + " --out " + scratch.file("o.csv"), scratch);
        // These two files have an empty expected text but must still fail. Their first error line
        // ends at "Cannot load PATH:", and the details follow on later lines.
        const bool outOfRange =
            std::string(c.file) == "indicator_99.SIG" || std::string(c.file) == "parameter_32767.SIG";
        if (!*c.firstError && !outOfRange) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1);
        if (outOfRange) {
            // firstError cuts at the ": " after "compute", so the colon that ends "Cannot load
            // PATH:" stays in the result.
            EXPECT_EQ(r.firstError(), "Cannot load " + path + ":");
        } else {
            EXPECT_EQ(r.firstError(), "Cannot load " + path + ": " + c.firstError);
        }
    }
    // One out-of-range case is checked over its whole error stream, so both lines and their
    // "tavrix-cli compute: " prefixes are pinned.
    const CliRun range = run(
        "compute --csv " + prices + " --strategy " + kStrategies + "parameter_32767.SIG --out " + scratch.file("o.csv"),
        scratch);
    EXPECT_EQ(range.err,
              "tavrix-cli compute: Cannot load " + kStrategies +
                  "parameter_32767.SIG:\ntavrix-cli compute: line 1: Indicator Definition Line # 1 -- SMA -- "
                  "Parameter 3 is 32767, outside 0 to 529\n");
}

TEST(CliFiles, OutputsRespectWhatIsThere) {
    test::TempFolder scratch;
    const std::string prices = kPrices + "good_oldest_first.csv";
    // A read-only output is refused, not replaced.
    scratch.write("locked.csv", "the user's own");
    ::chmod(scratch.file("locked.csv").c_str(), 0444);
    const CliRun locked = run("compute --csv " + prices + " --out " + scratch.file("locked.csv"), scratch);
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_EQ(locked.firstError(), "Cannot write " + scratch.file("locked.csv") + ": the file is read-only");
    // The refused run must leave the old contents in place.
    EXPECT_EQ(scratch.read("locked.csv"), "the user's own");
    struct stat st {};
    ::stat(scratch.file("locked.csv").c_str(), &st);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. This shows the mode is still 0444 after the run.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // A linked output is written to the link's target; the link stays.
    fs::create_directories(scratch.file("real"));
    // The target "real/table.csv" is relative, so it resolves inside the scratch folder, next to
    // the link.
    fs::create_symlink("real/table.csv", scratch.file("latest.csv"));
    EXPECT_EQ(run("compute --csv " + prices + " --out " + scratch.file("latest.csv"), scratch).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(scratch.file("latest.csv")));
    // The 31 characters are exactly the header "Date,Open,High,Low,Close,Volume".
    EXPECT_EQ(scratch.read("real/table.csv").value_or("").substr(0, 31), "Date,Open,High,Low,Close,Volume");
}

// Charts written into a folder of complete charts, the writer killed at
// random moments: every image and page stays one of the two complete versions.
TEST(CliFiles, AKilledChartRunLeavesWholeFiles) {
    test::TempFolder scratch;
    const std::string prices = kPrices + "good_oldest_first.csv";
    const char* names[] = {"good_oldest_first.bmp", "good_oldest_first.png", "good_oldest_first.htm"};
    // The two versions: chart sizes 0 and 3.
    std::vector<std::string> versions[2];
    for (int v = 0; v < 2; ++v) {
        const std::string folder = scratch.file("ref" + std::to_string(v));
        // v * 3 gives the sizes 0 and 3, and each reference set is written to its own folder.
        ASSERT_EQ(run("chart --csv " + prices + " --png --size " + std::to_string(v * 3) + " --out " + folder, scratch)
                      .exitCode,
                  0);
        for (const char* n : names)
            versions[v].push_back(files::readFile(folder + "/" + n, files::FileKind::Page).value_or(""));
    }
    // The two BMP images must differ, or a file could not be told apart as one version or the
    // other.
    ASSERT_NE(versions[0][0], versions[1][0]);
    const std::string out = scratch.file("charts");
    const auto start = std::chrono::steady_clock::now();
    // This timed run also fills the charts folder with complete size-0 files before any kill, so
    // each name has a whole version to keep.
    ASSERT_EQ(run("chart --csv " + prices + " --png --size 0 --out " + out, scratch).exitCode, 0);
    // Kills land anywhere within the time a whole run takes here.
    const auto runTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    // The fixed seed makes the sizes and the kill delays the same on every test run.
    std::mt19937 rng(7);
    int killed = 0;
    for (int round = 0; round < 40; ++round) {
        // Each round draws the size "0" or "3", so a killed run may be replacing one version with
        // the other.
        const std::string size = std::to_string((rng() % 2) * 3);
        // fork and execl are used instead of popen because the test needs the child's pid to kill
        // it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Both output streams go to /dev/null, so the child's messages do not mix into the
            // test's log.
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execl(kCli.c_str(), kCli.c_str(), "chart", "--csv", prices.c_str(), "--png", "--size", size.c_str(),
                    "--out", out.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The delay before the kill falls anywhere from zero up to the length of one measured run.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % runTime.count()));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Runs that finished before the kill arrived exit normally and are not counted.
        if (WIFSIGNALED(status)) ++killed;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const std::string now = files::readFile(out + "/" + names[i], files::FileKind::Page).value_or("");
            // Each file is compared with the reference of the same index. A missing file reads as
            // "" and so matches neither version.
            ASSERT_TRUE(now == versions[0][i] || now == versions[1][i])
                << "round " << round << ": " << names[i] << " has " << now.size() << " bytes";
        }
    }
    // More than 10 of the 40 rounds must really be cut short, or the check above has proved
    // little.
    EXPECT_GT(killed, 10);
    // The next run removes what the killed ones left behind.
    ASSERT_EQ(run("chart --csv " + prices + " --out " + out, scratch).exitCode, 0);
    // After one more normal run, no temporary file may be left in the folder.
    for (const auto& e : fs::directory_iterator(out))
        EXPECT_FALSE(files::isTemporaryName(e.path().filename().string())) << e.path();
}

}  // namespace
}  // namespace tavrix
