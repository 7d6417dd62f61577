// Watchlist files and page cell text: a watch.dat round trip of 10,000
// symbols, the start-up's tree from a watch.dat of 100,000 symbols,
// htmlToCommaText over pages of 1 to 20 MB, and extractSymbols over a page of
// 5,000 links (it runs on every activation of ReadWeb; goal 5 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/files.h"
#include "watchlists/html_text.h"
#include "watchlists/symbol_extraction.h"
#include "watchlists/watch_file.h"

namespace {

using namespace tavrix;

class BenchFolder {
public:
    BenchFolder() {
        path_ = (std::filesystem::temp_directory_path() / ("tavrix-bench-" + std::to_string(std::random_device{}())))
                    .string() +
                "/";
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string symbolName(int i) {
    std::string s;
    for (int k = 0; k < 4; ++k, i /= 26) s += static_cast<char>('A' + i % 26);
    return s;
}

// Save watch.dat, then build the tree again from it as at start-up.
void BM_WatchFileRoundTrip(benchmark::State& state) {
    const int symbols = static_cast<int>(state.range(0));
    BenchFolder folder;
    WatchTree tree;
    buildWatchTree(tree, folder.path(), "http://127.0.0.1:8642", nullptr);
    TreeItem* list = nullptr;
    for (int i = 0; i < symbols; ++i) {
        if (i % 100 == 0) list = tree.addRoot("List " + std::to_string(i / 100), kKindGroup);
        tree.addChild(list, symbolName(i), kKindSymbol);
    }
    const std::string path = folder.path() + "watch.dat";
    WatchTree loaded;
    for (auto _ : state) {
        if (!saveWatchFile(tree, path)) state.SkipWithError("watch.dat not written");
        buildWatchTree(loaded, folder.path(), "http://127.0.0.1:8642", nullptr);
        benchmark::DoNotOptimize(loaded.size());
    }
    if (loaded.size() != tree.size()) state.SkipWithError("round trip lost items");
    state.counters["items"] = static_cast<double>(loaded.size());
}
BENCHMARK(BM_WatchFileRoundTrip)->Arg(10000)->Unit(benchmark::kMillisecond);

// The start-up's part of reading the tree: Index.dat rewritten and read, then
// a watch.dat of 100,000 symbols in 1,000 lists read line by line with every
// record checked. Target: well under the 1 s a whole start with such a file may take.
void BM_BuildTreeFromWatchDat(benchmark::State& state) {
    const int symbols = static_cast<int>(state.range(0));
    BenchFolder folder;
    std::string bytes;
    for (int i = 0; i < symbols; ++i) {
        if (i % 100 == 0) bytes += "\"Group\",\"List " + std::to_string(i / 100) + "\"\r\n";
        bytes += "\"Symbol\",\"" + symbolName(i) + "\"\r\n";
    }
    if (!files::writeFileAtomic(folder.path() + "watch.dat", bytes)) state.SkipWithError("watch.dat not written");
    WatchTree tree;
    std::size_t notices = 0;
    for (auto _ : state) {
        notices = buildWatchTree(tree, folder.path(), "http://127.0.0.1:8642", nullptr).size();
        benchmark::DoNotOptimize(tree.size());
    }
    if (notices != 0 || tree.size() < static_cast<std::size_t>(symbols))
        state.SkipWithError("the file did not read cleanly");
    state.counters["items"] = static_cast<double>(tree.size());
    state.counters["MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_BuildTreeFromWatchDat)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A component page: a layout table around one big quote table whose header holds "Price".
std::string quotePage(std::size_t bytes) {
    std::string page =
        "<html><head><title>Components</title></head><body>\r\n<table class=layout><tr><td>menu</td>"
        "<td>\r\n<TABLE class=quotes>\r\n<tr><th>Company</th><th>Symbol</th><th>Price</th></tr>\r\n";
    std::mt19937 rng(3);
    int row = 0;
    while (page.size() < bytes) {
        page += "<tr class=\"r" + std::to_string(row % 2) + "\"><td>Company&nbsp;" + std::to_string(row) +
                ", Inc.</td>\t<td><a href=\"/q?s=" + symbolName(row) + "\">" + symbolName(row) +
                "</a></td><td align=right>1," + std::to_string(100 + rng() % 900) + ".25 &gt; 0</td></tr>\r\n";
        ++row;
    }
    page += "</TABLE></td></tr></table></body></html>\r\n";
    return page;
}

void runCommaText(benchmark::State& state, CommaTextMode mode) {
    const std::string page = quotePage(static_cast<std::size_t>(state.range(0)) << 20);
    std::size_t out = 0;
    for (auto _ : state) {
        auto text = htmlToCommaText(page, "Price", "<TABLE", "</TABLE>", mode);
        out = text ? text->size() : 0;
        benchmark::DoNotOptimize(out);
    }
    if (out == 0) state.SkipWithError("no text");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
    state.SetComplexityN(static_cast<int64_t>(page.size()));
}

void BM_HtmlToCommaText_AllText(benchmark::State& state) { runCommaText(state, CommaTextMode::AllText); }
void BM_HtmlToCommaText_Text(benchmark::State& state) { runCommaText(state, CommaTextMode::Text); }

BENCHMARK(BM_HtmlToCommaText_AllText)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_HtmlToCommaText_Text)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A screener page: per stock a quote link, a chart link and a news link, plus
// navigation links; the clicked link is one of the quote links.
void BM_ExtractSymbols(benchmark::State& state) {
    const int links = static_cast<int>(state.range(0));
    std::vector<std::string> hrefs;
    for (int i = 0; static_cast<int>(hrefs.size()) < links; ++i) {
        const std::string s = symbolName(i);
        hrefs.push_back("http://finance.example.com/q?s=" + s + "&d=t");
        hrefs.push_back("http://finance.example.com/q/bc?s=" + s + "&t=1y&l=on&z=m&q=l");
        hrefs.push_back("http://finance.example.com/q/h?s=" + s);
        if (i % 10 == 0) hrefs.push_back("http://finance.example.com/mn?e=o&page=" + std::to_string(i));
    }
    hrefs.resize(static_cast<std::size_t>(links));
    const std::vector<std::string> list = pageLinkList("http://finance.example.com/screen", {hrefs});
    ExtractOptions options;
    std::size_t found = 0;
    for (auto _ : state) {
        Extraction e = extractSymbols("http://finance.example.com/q?s=AAAA&d=t", "AAAA", list, options);
        found = e.symbols.size();
        benchmark::DoNotOptimize(found);
    }
    if (found == 0) state.SkipWithError("no symbols");
    state.counters["symbols"] = static_cast<double>(found);
}
BENCHMARK(BM_ExtractSymbols)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
