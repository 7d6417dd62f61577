// tavrix-cli symbols over a saved page: printed symbols, the watchlist file
// appended to or replaced, and the refusals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "temp_folder.h"

namespace tavrix {
namespace {

// exitCode stays -1 when the program does not finish in time, so a timeout fails every exit-code
// check instead of passing as success.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Each test gets its own temporary folder, and the child program sees it as TAVRIX_HOME, so
// watchlist files named by --wch are created and read there.
class CliSymbols : public ::testing::Test {
protected:
    void SetUp() override {
        // Relative and absolute links, character references, a frame that is
        // not followed, an index and a company-name link.
        folder.write("page.html",
                     "<html><body><a href=\"/\">Home</a>\n"
                     "<table><tr><td><a href=\"/q?s=IBM&amp;d=t\">IBM</a></td></tr>\n"
                     "<tr><td><A HREF='http://h.example/q?s=msft&amp;d=t'>Microsoft</A></td></tr>\n"
                     "<tr><td><a href=\"/q?s=$COMPX&amp;d=t\">Nasdaq</a></td></tr>\n"
                     "<tr><td><a href=\"/q?s=NT.TO&amp;d=t\">Nortel</a></td></tr>\n"
                     "<tr><td><a href=\"/q/bc?s=IBM\">Chart</a></td></tr></table>\n"
                     "<iframe src=\"/q?s=FRAME&amp;d=t\"></iframe></body></html>\n");
    }

    // Starts the program named by TAVRIX_CLI_PROGRAM with "symbols" put before the given
    // arguments. The child gets the parent's environment plus TAVRIX_HOME, and both output streams
    // are captured as text.
    CliRun run(QStringList args) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TAVRIX_HOME", QString::fromStdString(folder.path()));
        cli.setProcessEnvironment(env);
        args.prepend("symbols");
        cli.start(TAVRIX_CLI_PROGRAM, args);
        CliRun r;
        // After 60 seconds without an exit, the result keeps exitCode -1 and empty streams.
        if (!cli.waitForFinished(60000)) return r;
        r.exitCode = cli.exitCode();
        r.out = cli.readAllStandardOutput().toStdString();
        r.err = cli.readAllStandardError().toStdString();
        return r;
    }

    // Absolute path of the page written in SetUp, passed as the --html argument.
    QString page() const { return QString::fromStdString(folder.file("page.html")); }

    test::TempFolder folder;
};

// Every case uses the link with key s=IBM and path /q, so only links of that form count. The /q/bc
// chart link and the iframe source add nothing, which is why IBM appears once and FRAME never.
// Lower-case msft comes out as MSFT. With --strip-suffix and --add-suffix .L, NT.TO becomes NT.L.
// $COMPX shows only with --include-all or --not-include N, and the latter drops NT.TO.
TEST_F(CliSymbols, PrintsTheSymbolsOfThePattern) {
    struct Case {
        QStringList options;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {{}, "IBM MSFT NT.TO\n"},
        {{"--symbol", "International Business Machines"}, "IBM MSFT NT.TO\n"},
        {{"--strip-suffix", "--add-suffix", ".L"}, "IBM.L MSFT.L NT.L\n"},
        {{"--include-all"}, "IBM MSFT $COMPX NT.TO\n"},
        {{"--not-include", "N"}, "IBM MSFT $COMPX\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Case options go after the base arguments, so each case changes only its own flags.
        CliRun r = run(QStringList{"--html", page(), "--link", "http://h.example/q?s=IBM&d=t"} << c.options);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The joined options name the failing case in the message.
        EXPECT_EQ(r.out, c.expected) << c.options.join(' ').toStdString();
    }
}

// The chart link alone yields just IBM. Two plain runs must append one CRLF-ended line each,
// giving "IBM\r\nIBM\r\n", and --replace must then write a single line in place of both.
TEST_F(CliSymbols, AppendsToOrReplacesTheWatchlistFile) {
    const QStringList base{"--html", page(), "--link", "http://h.example/q/bc?s=IBM", "--wch", "Scan"};
    ASSERT_EQ(run(base).exitCode, 0);
    ASSERT_EQ(run(base).exitCode, 0);
    EXPECT_EQ(folder.read("Scan.wch").value_or(""), "IBM\r\nIBM\r\n");
    CliRun replaced =
        run(QStringList{"--html", page(), "--link", "http://h.example/q?s=IBM&d=t", "--wch", "Scan", "--replace"});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(folder.read("Scan.wch").value_or(""), "IBM MSFT NT.TO\r\n");
}

// A refusal must exit nonzero, print nothing on standard output and give a reason on standard
// error.
TEST_F(CliSymbols, Refusals) {
    struct Case {
        const char* name;
        QStringList args;
    };
    // clang-format off
    const Case cases[] = {
        {"no symbol key and no --symbol", {"--html", page(), "--link", "http://h.example/quote/IBM"}},
        {"nothing follows the pattern", {"--html", page(), "--link", "http://h.example/quote?sym=IBM"}},
        {"missing page", {"--html", page() + ".none", "--link", "http://h.example/q?s=IBM&d=t"}},
        {"a file name outside the folder", {"--html", page(), "--link", "http://h.example/q?s=IBM&d=t", "--wch", "../x"}},
        {"--replace without --wch", {"--html", page(), "--link", "http://h.example/q?s=IBM&d=t", "--replace"}},
        {"both include options",
         {"--html", page(), "--link", "http://h.example/q?s=IBM&d=t", "--include-all", "--not-include", "$"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        CliRun r = run(c.args);
        EXPECT_NE(r.exitCode, 0) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_FALSE(r.err.empty()) << c.name;
    }
    // The refused name "../x" must leave no x.wch behind in the folder.
    EXPECT_FALSE(folder.exists("x.wch"));
}

// A page that is no file or too large is refused with the reason, at once;
// a watchlist file that cannot be read is not replaced by the symbols added to it.
TEST_F(CliSymbols, PagesAndWatchlistsThatCannotBeRead) {
    // Sparse file of (64 << 20) + 1 = 67108865 bytes, one byte over the 64 MB limit in the
    // expected reason, made without writing its content.
    folder.write("big.html", "");
    ASSERT_EQ(::truncate(folder.file("big.html").c_str(), (off_t(64) << 20) + 1), 0);
    // A FIFO with no writer: opening it for reading would block, so the expected refusal has to
    // come from the file type before any read.
    ASSERT_EQ(::mkfifo(folder.file("page.fifo").c_str(), 0600), 0);
    struct Case {
        std::string html;
        std::string reason;
        // clang-format off
    } cases[] = {
        {"/dev/zero", "a device, not a file; not read"},
        {folder.file("page.fifo"), "a pipe (FIFO), not a file; not read"},
        {folder.path(), "a folder, not a file; not read"},
        {folder.file("big.html"), "larger than 64 MB; not read"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const CliRun r =
            run(QStringList{"--html", QString::fromStdString(c.html), "--link", "http://h.example/q?s=IBM"});
        // Exit code exactly 1, and the whole error is one line of the form "tavrix-cli symbols:
        // PATH: REASON".
        EXPECT_EQ(r.exitCode, 1) << c.html;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tavrix-cli symbols: " + c.html + ": " + c.reason + "\n");
    }

    folder.write("Scan.wch", "");
    // Watchlist file of (16 << 20) + 1 = 16777217 bytes, one byte over the 16 MB limit for files
    // being added to.
    ASSERT_EQ(::truncate(folder.file("Scan.wch").c_str(), (off_t(16) << 20) + 1), 0);
    const CliRun r = run(QStringList{"--html", page(), "--link", "http://h.example/q/bc?s=IBM", "--wch", "Scan"});
    EXPECT_EQ(r.exitCode, 1);
    // A substring search, so other text on standard error does not fail the check.
    EXPECT_NE(
        r.err.find("Cannot add to the file Scan.wch: " + folder.file("Scan.wch") + ": larger than 16 MB; not read"),
        std::string::npos)
        << r.err;
    // The unchanged size shows the oversized file was neither truncated nor rewritten with only
    // the new symbols.
    struct stat st {};
    ASSERT_EQ(::stat(folder.file("Scan.wch").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, (off_t(16) << 20) + 1);
}

}  // namespace
}  // namespace tavrix
