// The signal chart against the local data service: a real fetcher, the real
// drawing surface, the files it writes, and the tavrix-cli chart command.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "config/remote_config_parse.h"
#include "config/remote_config_protocol.h"
#include "chart/signal_chart.h"
#include "chart/signal_chart_request.h"
#include "chart/signal_marks.h"
#include "chart_tables.h"
#include "dataserver/data_server.h"
#include "platform/files.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_page_fetcher.h"
#include "platform/qt/qt_system.h"
#include "quotes/chart_loaders.h"
#include "fakes.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

using namespace test;

class ChartIntegrationTest : public ::testing::Test {
protected:
    // Qt's image and painting code needs a QGuiApplication, so one is created once per process and
    // never deleted. argc and argv are static because QGuiApplication keeps references to them for
    // its whole lifetime. The instance check stops a second application from being made when
    // another suite created one first.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "chart_integration_test";
        static char* argv[] = {name, nullptr};
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    }

    // The server must be running before the configuration query is fetched from it. An ASSERT
    // failing inside SetUp stops the test before its body runs, so no test ever sees an unparsed
    // or rejected configuration.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        // The query is appended to the server's base URL under /cgi-bin/, and the reply goes
        // through the same parser the application uses.
        std::string reply = fetcher.fetch(server.baseUrl() + "/cgi-bin/" + protocol::configurationQuery());
        auto parsed = parseRemoteConfiguration(reply);
        ASSERT_TRUE(parsed.accepted);
        config = parsed.values;
        // Slots 0 to 2 give the chart two indicator panes, RSI and MACD, below the price pane. The
        // EMA stays in the price pane.
        strategy.indicatorSlots[0] = slotOf("EMA", "20", "50", "100");
        strategy.indicatorSlots[1] = slotOf("RSI", "14", "---", "---");
        strategy.indicatorSlots[2] = slotOf("MACD", "12", "26", "9");
        strategy.buyRules[0] = {2, 1, 1, 10};   // RSI crosses up 30
        strategy.sellRules[0] = {2, 1, 2, 12};  // RSI crosses down 70
    }

    // A fresh request is built over the fixture's own members on every call, so the table,
    // settings and configuration carry over between calls. The tests join file names directly to
    // folder.path(), and the generated pages do the same.
    SignalChartRequest request() {
        return SignalChartRequest(SignalChartServices{table, strategy, config, fetcher, events, clock, random, settings,
                                                      dialogs, canvas, pane},
                                  folder.path());
    }
    // A missing page becomes an empty string, so the find() checks below fail cleanly instead of
    // dereferencing an empty optional.
    std::string messagePage() const { return folder.read("TEMQ.htm").value_or(""); }

    dataserver::DataServer server;
    QtPageFetcher fetcher;
    QtEventPump events;
    SystemClock clock;
    SequenceRandom random;
    MemorySettingsStore settings;
    ScriptedDialogs dialogs;
    QtCanvas canvas;
    ScriptedBrowserPane pane;
    TempFolder folder;
    // Keeps the loaded quotes between calls on the same request. The second MSFT chart relies on
    // this to skip fetching again.
    QuoteTable table;
    Strategy strategy;
    RemoteConfig config;
};

// On the drawn picture, a sample or adjusted chart differs from a market
// chart of the same bars in its title line and nowhere else.
TEST(ChartImageMarks, SampleAndAdjustedPricesChangeOnlyTheTitleLine) {
    // This is a plain TEST outside the fixture, so it creates the application itself when no
    // earlier suite has done so.
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char name[] = "chart_integration_test";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    // The symbol is given in lowercase, and the title searched for below is in uppercase, so the
    // drawing upper-cases it.
    chart::ChartRequest request;
    request.symbol = "msft";
    request.chartSize = 1;
    request.barsText = "90";
    // Each picture comes from a fresh table with the same 100 daily bars, so only the two price
    // flags differ between them. An empty Strategy draws no indicator panes.
    const auto draw = [&](bool sample, bool adjusted, Canvas& canvas) {
        QuoteTable t;
        fillTable(t, dailyBars(100));
        t.samplePrices = sample;
        t.adjustedPrices = adjusted;
        EXPECT_TRUE(drawSignalChart(canvas, t, Strategy{}, request).drawn);
    };
    // The recording pass only locates the title's y, and the market title must appear exactly
    // once. The pixel comparisons then use the real Qt canvas.
    RecordingCanvas layout;
    draw(false, false, layout);
    const auto title = textsOf(layout, "MSFT  -  SIGNAL CHART  ( Delayed )");
    ASSERT_EQ(title.size(), 1u);
    const int titleY = static_cast<int>(title[0].y1);

    QtCanvas market;
    draw(false, false, market);
    for (const auto& [sample, adjusted] : {std::pair{true, false}, std::pair{false, true}}) {
        SCOPED_TRACE(sample ? "sample" : "adjusted");
        QtCanvas marked;
        draw(sample, adjusted, marked);
        ASSERT_EQ(marked.width(), market.width());
        ASSERT_EQ(marked.height(), market.height());
        // top starts at the height and bottom at -1, so the first differing pixel sets both. If no
        // pixel differs, the count check below fails.
        int differing = 0, top = marked.height(), bottom = -1;
        for (int y = 0; y < marked.height(); ++y)
            for (int x = 0; x < marked.width(); ++x)
                if (!(marked.pixel(x, y) == market.pixel(x, y))) {
                    ++differing;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // More than 100 changed pixels shows the title text really changed. The 16 px bounds on
        // either side of the title's y leave room for the glyph height, so all changes must lie
        // within the title line.
        EXPECT_GT(differing, 100);
        EXPECT_GE(top, titleY - 16);
        EXPECT_LE(bottom, titleY + 16);
    }
}

// Goes through the whole path: fetching through the service, drawing, writing the bitmap and the
// report page, and navigating the pane.
TEST_F(ChartIntegrationTest, ChartOfMsftIsSavedAsABitmapAndShownWithItsReport) {
    auto r = request();
    r.procSignalChart("MSFT");
    // No dialog message means no error was reported along the way.
    ASSERT_TRUE(dialogs.messages.empty());
    ASSERT_FALSE(pane.navigations.empty());
    EXPECT_EQ(pane.navigations.back(), folder.path() + "TEMP.htm");
    EXPECT_EQ(table.loadedSymbol, "MSFT");
    // At least 90 bars, the default number of bars the request charts.
    EXPECT_GE(table.barCount, 90);

    // QImageReader reports the format it finds in the file's contents, not the one its extension
    // suggests.
    QImageReader reader(QString::fromStdString(folder.path() + "Signal/TEMP.bmp"));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), 685);   // chart size 1 (the default)
    EXPECT_EQ(image.height(), 560);  // two indicator panes
    // The frame's top line is 3 px grey at y = 60.
    EXPECT_EQ(image.pixelColor(300, 60), QColor(200, 200, 200));
    // A pixel three rows above the line is still the white background.
    EXPECT_EQ(image.pixelColor(300, 57), QColor(255, 255, 255));

    auto page = folder.read("TEMP.htm");
    ASSERT_TRUE(page);
    // In the GUI path the page embeds the bitmap by its absolute path, and its lines end in CRLF.
    EXPECT_NE(page->find("<center><img src=\"" + folder.path() + "Signal/TEMP.bmp\"></center>\r\n"), std::string::npos);
    EXPECT_NE(page->find("<b>Signal Performance Report</b>"), std::string::npos);
    EXPECT_NE(page->find("<font size=-1>Relative Strength Index</font>"), std::string::npos);  // tips of the service

    // A second request for the same symbol reuses the table.
    server.service().clearRequestLog();
    // Clearing the log first lets an empty log prove that no fetch was made. The lowercase symbol
    // still counts as the loaded MSFT.
    r.procSignalChart("msft");
    EXPECT_TRUE(server.service().requestLog().empty());
    EXPECT_EQ(pane.navigations.back(), folder.path() + "TEMP.htm");
}

TEST_F(ChartIntegrationTest, WithheldDataShowsTheFailurePages) {
    // The service now answers IBM without prices, and the page must carry that reason.
    server.service().withhold("IBM");
    auto r = request();
    r.procSignalChart("IBM");
    // Failures are shown on TEMQ.htm. TEMP.htm is kept for successful charts.
    EXPECT_EQ(pane.navigations.back(), folder.path() + "TEMQ.htm");
    // The symbol and the server's reason, not a guess between "not enough" and "busy".
    EXPECT_NE(messagePage().find("<p><center><font size=+1>No prices for IBM</font><br><br>The data source: the "
                                 "server has no prices for this symbol</center>"),
              std::string::npos)
        << messagePage();
    // Each test gets its own fixture and temp folder, so the absence of TEMP.htm shows that a
    // failed request writes no report.
    EXPECT_FALSE(folder.exists("TEMP.htm"));

    // Intraday through a loader the configuration does not name.
    config.SRC = "3";
    settings.set("Signal", "Frequency", "0");
    // The same request object is reused after the fixture's configuration and settings change. Its
    // message overwrites TEMQ.htm.
    r.procSignalChart("IBM");
    EXPECT_NE(messagePage().find("<p><center><font size=+1>Cannot get Signal Chart for IBM</font><br><br>Signal "
                                 "Chart Server is not avaiable</center>"),
              std::string::npos)
        << messagePage();
}

// Runs the command-line program as a separate process against the same local server.
TEST_F(ChartIntegrationTest, CliChartsABatchIntoTheOutputFolder) {
    folder.write("two.SIG",
                 "2,20,50,100,4,;12,14,---,---,4,;10,12,26,9,4,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;0,,,,,;\r\n"
                 "0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"
                 "2,1,1,10,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"
                 "2,1,2,12,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n0;0;0;0;0;0;1;1;\r\n");
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The configuration home points into the temp folder, so the program's settings live there.
    // The offscreen platform lets Qt draw without a display.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.path() + "config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    cli.setProcessEnvironment(env);
    const std::string out = folder.path() + "charts";
    // The program path comes from the TAVRIX_CLI_PROGRAM build macro. The run asks for three
    // symbols at size 3 with 120 bars, plus PNG copies.
    cli.start(TAVRIX_CLI_PROGRAM,
              {"chart", "--symbol", "MSFT", "--symbol", "INDEX:COMPX", "--symbol", "../up", "--server",
               QString::fromStdString(server.baseUrl()), "--strategy", QString::fromStdString(folder.file("two.SIG")),
               "--size", "3", "--bars", "120", "--png", "--out", QString::fromStdString(out)});
    // Waits up to two minutes. If the process is still running after that, the test stops here.
    ASSERT_TRUE(cli.waitForFinished(120000));
    const std::string output = cli.readAllStandardOutput().toStdString();
    const std::string errors = cli.readAllStandardError().toStdString();
    // "../up" is refused by the service: reported, the others still charted, and the run ends with an error.
    EXPECT_EQ(cli.exitCode(), 1) << output << errors;
    // The refused symbol must be named on the error stream.
    EXPECT_NE(errors.find("../up"), std::string::npos) << errors;

    // The colon in INDEX:COMPX becomes an underscore in file names. Size 3 widens the picture to
    // 885 px, against 685 px at size 1. The 560 px height matches two indicator panes. These pages
    // reference the bitmap by its bare name rather than by an absolute path.
    for (const char* name : {"MSFT", "INDEX_COMPX"}) {
        QImage image(QString::fromStdString(out + "/" + name + ".bmp"));
        EXPECT_EQ(image.size(), QSize(885, 560)) << name;
        EXPECT_EQ(QImage(QString::fromStdString(out + "/" + name + ".png")).size(), QSize(885, 560)) << name;
        auto page = folder.read(std::string("charts/") + name + ".htm");
        ASSERT_TRUE(page) << name;
        EXPECT_NE(page->find(std::string("<center><img src=\"") + name + ".bmp\"></center>"), std::string::npos);
    }
    // Each charted symbol gets a report line on standard output with its bar count.
    EXPECT_NE(output.find("MSFT: 120 bars"), std::string::npos) << output;
    // Nothing was written outside the output folder.
    EXPECT_FALSE(folder.exists("up.bmp"));
    EXPECT_FALSE(folder.exists("up.htm"));
}

// What one tavrix-cli chart run left behind: exit code, streams and every file written.
struct ChartRun {
    int exitCode = -1;
    std::string out, err;
    std::map<std::string, std::string> files;  // name -> bytes
};

// Runs the same batch once with one job and once with three, then requires the exit code, both
// streams and every file to match.
TEST_F(ChartIntegrationTest, CliJobsWriteWhatAOneAtATimeRunWrites) {
    folder.write("four.SIG",
                 "2,20,50,100,4,;4,20,2,---,4,;10,12,26,9,4,;12,14,---,---,4,;2,9,,,14,;13,14,3,3,4,;18,21,---,---,4,;"
                 "0,,,,,;\r\n3,1,1,2,;0,0,0,0,;0,0,0,0,;\r\n3,1,2,2,;0,0,0,0,;0,0,0,0,;\r\n"
                 "4,1,1,10,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n"
                 "4,1,2,12,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;0,0,0,0,;\r\n0;0;0;0;0;0;1;1;\r\n");
    // A refused symbol in the middle, an index, and a symbol asked for twice.
    const std::vector<std::string> symbols = {"MSFT", "IBM", "../up", "^DJI", "INTC", "MSFT", "INDEX:COMPX", "XOM"};
    // The same list without the refused "../up". The repeated MSFT is kept, because each request
    // gets its own report line.
    const std::vector<std::string> charted = {"MSFT", "IBM", "^DJI", "INTC", "MSFT", "INDEX:COMPX", "XOM"};
    auto run = [&](const std::string& name, const QStringList& options, const std::string& jobs) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(folder.path() + "config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        cli.setProcessEnvironment(env);
        const std::string out = folder.path() + name;
        QStringList args = {"chart"};
        for (const auto& s : symbols) args << "--symbol" << QString::fromStdString(s);
        args << "--server" << QString::fromStdString(server.baseUrl()) << "--strategy"
             << QString::fromStdString(folder.file("four.SIG")) << "--out" << QString::fromStdString(out) << "--jobs"
             << QString::fromStdString(jobs) << options;
        cli.start(TAVRIX_CLI_PROGRAM, args);
        ChartRun result;
        // On a timeout the result keeps exit code -1 and no files, so every comparison that
        // follows fails.
        if (!cli.waitForFinished(120000)) return result;
        result.exitCode = cli.exitCode();
        // Report lines name the output folder; the two runs write to different ones.
        result.out = cli.readAllStandardOutput().toStdString();
        // at is assigned in the loop condition before its first use. Replacing each occurrence of
        // the folder path with OUT lets outputs from two different folders compare equal.
        for (std::size_t at; (at = result.out.find(out)) != std::string::npos;)
            result.out.replace(at, out.size(), "OUT");
        result.err = cli.readAllStandardError().toStdString();
        // directory_iterator gives no fixed order, so the files are keyed by name in an ordered
        // map.
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            const std::string file = entry.path().filename().string();
            result.files[file] = folder.read(name + "/" + file).value_or("");
        }
        return result;
    };
    struct Case {
        const char* label;
        QStringList options;
    };
    // clang-format off
    const Case cases[] = {
        {"candles, 120 bars, with PNG", {"--size", "3", "--bars", "120", "--type", "1", "--png"}},
        {"bars, 380 bars", {"--size", "3", "--bars", "380", "--type", "0"}},
        {"line, narrow", {"--size", "0", "--bars", "60", "--type", "2"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The case's index tags the folders (one0, three0, and so on), so each case writes to its
        // own pair of new folders.
        const std::string tag = std::to_string(&c - cases);
        const ChartRun one = run("one" + tag, c.options, "1");
        const ChartRun three = run("three" + tag, c.options, "3");
        EXPECT_EQ(one.exitCode, 1) << one.err;  // "../up" is refused
        EXPECT_EQ(three.exitCode, one.exitCode);
        // Equal output, order included, shows that parallel jobs still report in request order.
        EXPECT_EQ(three.out, one.out);
        EXPECT_EQ(three.err, one.err);
        EXPECT_NE(one.err.find("../up"), std::string::npos) << one.err;
        // One report line per charted symbol, in the order they were asked for.
        std::vector<std::string> reported;
        // The text before ": " on each report line is the symbol.
        for (const std::string& line : files::splitLines(three.out))
            reported.push_back(line.substr(0, line.find(": ")));
        EXPECT_EQ(reported, charted) << three.out;
        // Byte for byte the same files.
        ASSERT_EQ(three.files.size(), one.files.size());
        // There are six distinct names, since MSFT repeats, and each has at least a bitmap and a
        // page.
        EXPECT_GE(one.files.size(), 12u);
        for (const auto& [file, bytes] : one.files) {
            auto other = three.files.find(file);
            ASSERT_NE(other, three.files.end()) << file;
            EXPECT_FALSE(bytes.empty()) << file;
            // Compared with == so that a mismatch prints only the file name, not the bytes of a
            // bitmap.
            EXPECT_TRUE(other->second == bytes) << file << " differs";
        }
    }
}

}  // namespace
}  // namespace tavrix
