// tavrix-cli explore and optimize against the local data service: the
// explorer's trades are the performance report's, failures are listed with
// their reason, and an optimisation shows an in-sample choice failing out of sample.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

#include "chart/chart_format.h"
#include "dataserver/data_server.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// Path of the CLI program, supplied by the TAVRIX_CLI_PROGRAM definition at build time.
const std::string kCli = TAVRIX_CLI_PROGRAM;

// EMA 20/50/100 with a bull and a bear trend rule, Bollinger Bands, MACD, RSI
// crossing 30 and 70: trend changes, reversals, closes and covers.
const char* kFourSig =
    "2,20,50,100,4,;4,20,2,---,4,;10,12,26,9,4,;12,14,---,---,4,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;\r\n"
    "1,1,1,2,;0,0,0,0,;0,0,0,0,;\r\n1,1,2,2,;0,0,0,0,;0,0,0,0,;\r\n"
    "4,1,1,10,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"
    "4,1,2,12,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n0;0;0;0;0;0;1;1;\r\n";
// Close crossing a simple moving average: up buys, down sells (and reverses).
const char* kSmaSig =
    "3,10,---,---,4,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;\r\n"
    "0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"
    "1,7,1,1,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"
    "1,7,2,1,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n0;0;0;0;0;0;1;1;\r\n";

// exitCode stays -1 when the process did not end through a normal exit.
struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

class ExploreCliTest : public ::testing::Test {
protected:
    // Before each test, starts the local data service and writes both strategy files; if the start
    // fails, ASSERT ends the test before any CLI call.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        folder.write("four.SIG", kFourSig);
        folder.write("sma.SIG", kSmaSig);
    }

    // Runs the CLI through the shell with QT_QPA_PLATFORM=offscreen so it needs no display,
    // appends --server with the fixture's address, and sends stdout and stderr to files that are
    // read back afterwards.
    CliRun cli(const std::string& arguments) {
        const std::string out = folder.file("stdout.txt"), err = folder.file("stderr.txt");
        const std::string command = "QT_QPA_PLATFORM=offscreen " + kCli + " " + arguments + " --server " +
                                    server.baseUrl() + " > " + out + " 2> " + err;
        CliRun run;
        const int status = std::system(command.c_str());
        // WEXITSTATUS is only meaningful after a normal exit, so a process killed by a signal
        // gives -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // A missing output file reads as an empty string.
        run.out = folder.read("stdout.txt").value_or("");
        run.err = folder.read("stderr.txt").value_or("");
        return run;
    }

    dataserver::DataServer server;
    test::TempFolder folder;
};

// Splits on commas with no quote handling; getline drops a trailing empty field, so it is added
// back: "a,b," gives a, b and "" rather than a and b, while an empty line gives no fields.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// The first line is the heading, and each later line becomes a map from heading to field; extra
// fields are dropped and missing ones become absent keys, on which at() throws.
std::vector<std::map<std::string, std::string>> csvRows(const std::string& text) {
    std::vector<std::map<std::string, std::string>> rows;
    std::stringstream in(text);
    std::string line;
    std::vector<std::string> heading;
    while (std::getline(in, line)) {
        // Strips the CR so CRLF and LF files give the same keys and values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (heading.empty()) {
            heading = fieldsOf(line);
            continue;
        }
        const auto fields = fieldsOf(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < heading.size() && i < fields.size(); ++i) row[heading[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// The report's trade rows as cells: position, open date, price, bars, close date, price, gain.
std::vector<std::vector<std::string>> reportTrades(const std::string& page) {
    std::vector<std::vector<std::string>> trades;
    // Captures the text of a td cell that holds no nested tag; a cell containing markup does not
    // match and is skipped.
    const std::regex cell("<td[^>]*>([^<]*)</td>");
    std::stringstream in(page);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 is a prefix test: only rows whose first cell is exactly Long or
        // Short are trade rows.
        if (line.rfind("<tr><td align=center>Long</td>", 0) != 0 &&
            line.rfind("<tr><td align=center>Short</td>", 0) != 0)
            continue;
        std::vector<std::string> cells;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), cell); it != std::sregex_iterator(); ++it)
            cells.push_back((*it)[1]);
        trades.push_back(cells);
    }
    return trades;
}

// Prints a date as month/day/two-digit year, the way the report shows dates; text that
// chart::cellDay cannot read is returned unchanged.
std::string monthDayYear(const std::string& dateText) {
    const auto day = chart::cellDay(dateText);
    if (!day) return dateText;
    const std::chrono::year_month_day ymd{*day};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%02d", unsigned(ymd.month()), unsigned(ymd.day()),
                  int(ymd.year()) % 100);
    return text;
}

// Charts and explores the same three symbols with the same strategy; for each symbol, the
// explorer's trade rows must match the HTML report's trade rows cell for cell and in the same
// order.
TEST_F(ExploreCliTest, TheExplorersTradesAreThePerformanceReportsTrades) {
    const std::string symbols = "--symbol MSFT --symbol IBM --symbol INTC";
    const CliRun chart =
        cli("chart " + symbols + " --strategy " + folder.file("four.SIG") + " --out " + folder.file("charts"));
    ASSERT_EQ(chart.exitCode, 0) << chart.err;
    const CliRun explore = cli("explore " + symbols + " --strategy " + folder.file("four.SIG") + " --out " +
                               folder.file("results.csv") + " --trades " + folder.file("trades.csv"));
    ASSERT_EQ(explore.exitCode, 0) << explore.err;

    // trades.csv holds one row per trade with a symbol column; results.csv holds one row per
    // symbol.
    const auto trades = csvRows(folder.read("trades.csv").value_or(""));
    const auto results = csvRows(folder.read("results.csv").value_or(""));
    ASSERT_EQ(results.size(), 3u);
    for (const char* symbol : {"MSFT", "IBM", "INTC"}) {
        SCOPED_TRACE(symbol);
        const auto report = reportTrades(folder.read(std::string("charts/") + symbol + ".htm").value_or(""));
        std::vector<std::map<std::string, std::string>> mine;
        for (const auto& t : trades)
            if (t.at("symbol") == symbol) mine.push_back(t);
        // At least three trades per symbol, so the comparison is not trivially empty.
        ASSERT_GE(report.size(), 3u);
        ASSERT_EQ(mine.size(), report.size());
        for (std::size_t i = 0; i < report.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& r = report[i];
            const auto& m = mine[i];
            ASSERT_EQ(r.size(), 7u);
            EXPECT_EQ(m.at("position"), r[0]);
            EXPECT_EQ(monthDayYear(m.at("entry_date")), r[1]);
            // Prices and gains are parsed as float and passed through figureText, so both sides
            // use the report's number formatting.
            EXPECT_EQ(chart::figureText(std::stof(m.at("entry_price"))), r[2]);
            EXPECT_EQ(m.at("bars"), r[3]);
            // An open trade has an empty exit_date in the CSV and " --- " in the report.
            EXPECT_EQ(m.at("exit_date").empty() ? " --- " : monthDayYear(m.at("exit_date")), r[4]);
            EXPECT_EQ(chart::figureText(std::stof(m.at("exit_price"))), r[5]);
            EXPECT_EQ(chart::figureText(std::stof(m.at("gain"))), r[6]);
        }
        // The results row counts the same trades.
        for (const auto& row : results)
            if (row.at("symbol") == symbol) {
                EXPECT_EQ(row.at("trades"), std::to_string(report.size()));
            }
    }
}

// IBM is withheld by the service and XOM is added on the command line; five rows are expected:
// three priced symbols ranked first, then the two failures.
TEST_F(ExploreCliTest, RowsAreRankedAndSymbolsWithoutDataListedWithTheReason) {
    server.service().withhold("IBM");
    // Of this list, MSFT and INTC get prices, while ../up and the withheld IBM come back as failed
    // rows.
    folder.write("tech.wch", "MSFT ../up\r\nIBM @File@--other INTC\r\n");
    const CliRun run = cli("explore --list " + folder.file("tech.wch") + " --symbol XOM --strategy " +
                           folder.file("sma.SIG") + " --sort win_rate --out " + folder.file("results.csv"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto rows = csvRows(folder.read("results.csv").value_or(""));
    ASSERT_EQ(rows.size(), 5u);
    // The first three rows are successes in descending win_rate order.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(rows[i].at("note").empty()) << rows[i].at("symbol");
        EXPECT_FALSE(rows[i].at("net_gain").empty());
        if (i > 0) {
            EXPECT_GE(std::stod(rows[i - 1].at("win_rate")), std::stod(rows[i].at("win_rate")));
        }
    }
    std::vector<std::string> ranked = {rows[0].at("symbol"), rows[1].at("symbol"), rows[2].at("symbol")};
    // Sorting the names lets the check ignore the rank order among the successes.
    std::sort(ranked.begin(), ranked.end());
    EXPECT_EQ(ranked, (std::vector<std::string>{"INTC", "MSFT", "XOM"}));
    // The failed symbols come last, in their order, with the reason; the list reference is no symbol.
    EXPECT_EQ(rows[3].at("symbol"), "../up");
    EXPECT_EQ(rows[4].at("symbol"), "IBM");
    EXPECT_FALSE(rows[3].at("note").empty());
    EXPECT_FALSE(rows[4].at("note").empty());
    EXPECT_TRUE(rows[4].at("trades").empty());
    // The failure reason also goes to stderr, prefixed with the symbol.
    EXPECT_NE(run.err.find("IBM: "), std::string::npos) << run.err;

    // An unknown sort key exits with code 1 and writes no output file.
    const CliRun badSort = cli("explore --symbol MSFT --sort profit --out " + folder.file("x.csv"));
    EXPECT_EQ(badSort.exitCode, 1);
    EXPECT_NE(badSort.err.find("--sort profit: one of trades, win_rate"), std::string::npos) << badSort.err;
    EXPECT_FALSE(folder.exists("x.csv"));
    // A list file that does not exist exits with code 1, and the error names the file.
    const CliRun noList = cli("explore --list " + folder.file("none.wch") + " --out " + folder.file("x.csv"));
    EXPECT_EQ(noList.exitCode, 1);
    EXPECT_NE(noList.err.find("none.wch"), std::string::npos) << noList.err;
}

// 530 weekdays from 2020-01-01. Up to bar 380 a slow 120-bar wave with a
// fast 4-bar ripple: short averages whipsaw, longer ones ride the wave. After
// it a 20-bar wave without the ripple: the longer averages lag it by half a
// wave and lose, the short ones follow it.
std::string regimeChangeFile() {
    std::string csv = "Date,Open,High,Low,Close,Volume\n";
    std::chrono::sys_days d = std::chrono::year{2020} / 1 / 1;
    // n counts only weekdays, so d runs through more than 530 calendar days.
    for (int n = 0; n < 530; d += std::chrono::days{1}) {
        const std::chrono::weekday w{d};
        if (w == std::chrono::Saturday || w == std::chrono::Sunday) continue;
        ++n;
        const double pi = 3.14159265358979;
        // After bar 380 the slow wave stays at its bar-380 value and only the 20-bar wave moves;
        // the ripple term is zero at bar 380 because 380 is a multiple of 4.
        const double c = n <= 380 ? 100 + 15 * std::sin(2 * pi * n / 120) + 2 * std::sin(2 * pi * n / 4)
                                  : 100 + 15 * std::sin(2 * pi * 380 / 120) + 8 * std::sin(2 * pi * (n - 380) / 20);
        const std::chrono::year_month_day ymd{d};
        char line[96];
        // Open and Close both equal c, High and Low sit 0.5 above and below it, and volume is
        // fixed.
        std::snprintf(line, sizeof line, "%04d-%02u-%02u,%.2f,%.2f,%.2f,%.2f,100000\n", int(ymd.year()),
                      unsigned(ymd.month()), unsigned(ymd.day()), c, c + 0.5, c - 0.5, c);
        csv += line;
    }
    return csv;
}

// Every run here reads --csv, so none of them passes --server.
TEST_F(ExploreCliTest, TheInSampleBestSetThatFailsOutOfSampleShowsInTheTable) {
    folder.write("regime.csv", regimeChangeFile());
    const std::string common = "optimize --csv " + folder.file("regime.csv") + " --strategy " + folder.file("sma.SIG") +
                               " --vary SMA.p1=5..50:5";
    // --server goes with --symbol or --list only: run these without the fixture's server.
    auto offline = [&](const std::string& arguments) {
        CliRun run;
        const int status = std::system(("QT_QPA_PLATFORM=offscreen " + kCli + " " + arguments + " > " +
                                        folder.file("stdout.txt") + " 2> " + folder.file("stderr.txt"))
                                           .c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = folder.read("stdout.txt").value_or("");
        run.err = folder.read("stderr.txt").value_or("");
        return run;
    };
    const CliRun run = offline(common + " --out " + folder.file("sets.csv"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = csvRows(folder.read("sets.csv").value_or(""));
    // SMA.p1=5..50:5 gives 5, 10, ..., 50, which is ten parameter sets, one row each.
    ASSERT_EQ(rows.size(), 10u);
    // Ranked by the in-sample figure ...
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(std::stod(rows[i - 1].at("is_net_gain")), std::stod(rows[i].at("is_net_gain")));
    // ... the chosen set made money in sample and lost it out of sample, in the lower half there,
    const auto& chosen = rows.front();
    // These figures depend on the series built by regimeChangeFile; changing its waves moves them.
    EXPECT_EQ(chosen.at("Ind0.p1"), "35");
    EXPECT_GT(std::stod(chosen.at("is_net_gain")), 100);
    EXPECT_LT(std::stod(chosen.at("oos_net_gain")), 0);
    EXPECT_GT(std::stoi(chosen.at("oos_rank")), 5);
    // ... while the best set out of sample was the worst in sample.
    const auto& last = rows.back();
    EXPECT_EQ(last.at("Ind0.p1"), "5");
    EXPECT_EQ(last.at("oos_rank"), "1");
    EXPECT_LT(std::stod(last.at("is_net_gain")), 0);
    // Looks for rank 1 in the table printed to stdout.
    EXPECT_NE(run.out.find("1     Ind0.p1=35"), std::string::npos) << run.out;

    // Walk-forward over two windows: each chosen on everything before its window.
    const CliRun walk = offline(common + " --walk-forward 2 --out " + folder.file("walk.csv"));
    ASSERT_EQ(walk.exitCode, 0) << walk.err;
    const auto windows = csvRows(folder.read("walk.csv").value_or(""));
    // Two walk-forward windows plus an "all" summary row.
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].at("window"), "1");
    EXPECT_EQ(windows[1].at("window"), "2");
    EXPECT_EQ(windows[2].at("window"), "all");
    EXPECT_EQ(windows[0].at("is_from"), windows[1].at("is_from"));
    // The date texts are compared as strings.
    EXPECT_LT(windows[0].at("oos_to"), windows[1].at("oos_from"));
    EXPECT_EQ(windows[1].at("is_to") < windows[1].at("oos_from"), true);
    const double mean = (std::stod(windows[0].at("oos_net_gain")) + std::stod(windows[1].at("oos_net_gain"))) / 2;
    // The "all" row's out-of-sample gain is the mean of the two windows, within 0.01.
    EXPECT_NEAR(std::stod(windows[2].at("oos_net_gain")), mean, 0.01);

    // Arguments added after the CSV and strategy, paired with a fragment that stderr must contain.
    struct Refusal {
        std::string arguments, message;
    };
    // clang-format off
    const Refusal refusals[] = {
        {"--vary EMA.p1=5..9", "no slot is named EMA"},
        {"--vary Ind1.p1=5..9", "Ind1 holds no indicator"},
        {"--vary SMA.p1=5..9 --vary Ind0.p1=3..4", "varied twice"},
        {"--vary SMA.p1=5..9 --objective sharpe", "--objective sharpe: one of"},
    };
    // clang-format on
    for (const Refusal& r : refusals) {
        // Refused runs do not use common, so only each refusal's own --vary options are passed;
        // each must exit with code 1.
        const CliRun refused = offline("optimize --csv " + folder.file("regime.csv") + " --strategy " +
                                       folder.file("sma.SIG") + " " + r.arguments);
        EXPECT_EQ(refused.exitCode, 1) << r.arguments;
        EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
    }
}

}  // namespace
}  // namespace tavrix
