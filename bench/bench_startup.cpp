// Start-up time of the desktop program: from starting the maroth process to
// its main window being ready (configuration accepted, link tables loaded,
// watchlist tree built, start pages requested), against the local data
// service in this process. maroth runs offscreen with TAVRIX_READY_EXIT set,
// which makes it print "ready <ms>" at that moment and end; the time measured
// here is the wall time until that line arrives.
//
// The executable is $TAVRIX_MAROTH, else ../app/maroth/maroth beside this
// program's folder. Target: median at most 1.5 s; with a watch.dat of
// 100,000 symbols (1,000 lists of 100) at most 1 s more.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dataserver/data_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string marothPath() {
    if (const char* env = std::getenv("TAVRIX_MAROTH"); env && *env) return env;
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "maroth" / "maroth").string();
}

// Starts maroth with the given extra environment; returns seconds until its
// "ready" line, or a negative number when it ended without one.
double runOnce(const std::string& program, const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    double seconds = -1;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.find('\n') != std::string::npos) {
            if (text.rfind("ready ", 0) == 0)
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return seconds;
}

// A watch.dat of `symbols` symbols in lists of 100.
void writeWatchDat(const fs::path& path, int symbols) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < symbols; ++i) {
        if (i % 100 == 0) out << "\"Group\",\"List " << i / 100 << "\"\r\n";
        std::string name;
        for (int k = 0, n = i; k < 4; ++k, n /= 26) name += static_cast<char>('A' + n % 26);
        out << "\"Symbol\",\"" << name << i / 456976 << "\"\r\n";
    }
}

void startupToReady(benchmark::State& state, int watchSymbols) {
    tavrix::dataserver::DataServer server;
    if (!server.start()) {
        state.SkipWithError("the data service did not start");
        return;
    }
    const fs::path root = fs::temp_directory_path() / ("tavrix-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(root / "home");
    fs::create_directories(root / "config");
    if (watchSymbols > 0) writeWatchDat(root / "home" / "watch.dat", watchSymbols);
    const std::vector<std::string> extra = {
        "QT_QPA_PLATFORM=offscreen",
        "TAVRIX_READY_EXIT=1",
        "TAVRIX_SERVER=" + server.baseUrl(),
        "TAVRIX_HOME=" + (root / "home").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
    };
    const std::string program = marothPath();
    for (auto _ : state) {
        const double seconds = runOnce(program, extra);
        if (seconds < 0) {
            state.SkipWithError(("maroth did not report ready: " + program).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

void BM_StartupToReady(benchmark::State& state) { startupToReady(state, 0); }
BENCHMARK(BM_StartupToReady)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same with the user's watch.dat of 100,000 symbols, read and shown in the tree.
void BM_StartupToReadyWith100kSymbols(benchmark::State& state) { startupToReady(state, 100000); }
BENCHMARK(BM_StartupToReadyWith100kSymbols)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
