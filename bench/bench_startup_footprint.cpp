// Start-up footprint of the desktop program against the floor of its design:
// in each repetition maroth (offscreen, TAVRIX_READY_REPORT set) and the bare
// web window of this folder with 1 and with 7 views are started one after the
// other against the local data service in this process, each with a fresh
// home folder and only once every process of the one before has ended. For
// each program:
//   ready_ms  from starting the process to its "ready" line (maroth: the
//             window loaded; bare window: its views made, pages requested,
//             window shown);
//   page_ms   to its "page" line (the first tab's page loaded);
//   pss_MB    a fixed time after the start (12 s; TAVRIX_FOOTPRINT_SETTLE in
//             seconds), the proportional set size summed over the process and
//             every process under it (the web engine's zygote, renderers, GPU
//             and utility processes), from /proc/PID/smaps_rollup; rss_MB the
//             resident size summed the same way; procs how many processes.
// The medians over the repetitions are the figures to read; the ratios
// against the 1-view bare window are the goal's (maroth within 10 %).
//
// maroth is $TAVRIX_MAROTH, else ../app/maroth/maroth beside this program's
// folder; the bare window is $TAVRIX_BARE_WINDOW, else bare_web_window beside
// this program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataserver/data_server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path benchFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string programPath(const char* variable, const fs::path& fallback) {
    if (const char* env = std::getenv(variable); env && *env) return env;
    return fallback.string();
}

double settleSeconds() {
    if (const char* env = std::getenv("TAVRIX_FOOTPRINT_SETTLE"); env && *env) return std::atof(env);
    return 12;
}

// Every process under `root` (itself included), from the parent numbers in /proc/*/stat.
std::vector<pid_t> processTree(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // "pid (command) state ppid ...": the command may hold blanks and parentheses.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent) children[parent].push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::vector<pid_t> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (pid_t child : children[tree[i]]) tree.push_back(child);
    return tree;
}

// True while the process exists and has not yet ended: a zombie has already
// given its memory back.
bool stillRunning(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A "Name:   123 kB" line of smaps_rollup, in kB; 0 when absent.
long rollupKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

struct Footprint {
    double readyMs = -1;
    double pageMs = -1;
    double pssMb = 0;
    double rssMb = 0;
    int processes = 0;
};

// Starts the program, reads its "ready" and "page" lines until the settle
// time after the start, then sums the memory of its process tree and ends it.
Footprint runProgram(std::vector<std::string> argv, const std::vector<std::string>& extraEnv, double settle) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    Footprint f;
    int out[2];
    if (pipe(out) != 0) return f;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return f;
    }
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settle));
    const auto sinceStart = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::string pending;
    bool open = true;
    while (Clock::now() < deadline) {
        if (!open) {
            usleep(20000);
            continue;
        }
        pollfd p{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (poll(&p, 1, static_cast<int>(std::max<long long>(1, left))) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.rfind("ready ", 0) == 0 && f.readyMs < 0) f.readyMs = sinceStart();
            if (line.rfind("page ", 0) == 0 && f.pageMs < 0) f.pageMs = sinceStart();
        }
    }
    close(out[0]);
    const std::vector<pid_t> tree = processTree(pid);
    for (pid_t member : tree) {
        const long pss = rollupKb(member, "Pss");
        if (pss == 0 && member != pid) continue;  // gone meanwhile
        f.pssMb += static_cast<double>(pss) / 1024;
        f.rssMb += static_cast<double>(rollupKb(member, "Rss")) / 1024;
        ++f.processes;
    }
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 250 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Engine processes that outlive their parent are ended too, and the next
    // program starts only once every one has given its memory back: a tree
    // still being torn down would slow the next start on a two-core machine.
    for (pid_t member : tree)
        if (member != pid && fs::exists("/proc/" + std::to_string(member))) kill(member, SIGKILL);
    for (int i = 0; i < 250; ++i) {
        bool running = false;
        for (pid_t member : tree) running = running || (member != pid && stillRunning(member));
        if (!running) break;
        usleep(20000);
    }
    return f;
}

void report(benchmark::State& state, const std::string& name, const Footprint& f) {
    state.counters[name + "_ready_ms"] = f.readyMs;
    state.counters[name + "_page_ms"] = f.pageMs;
    state.counters[name + "_pss_MB"] = f.pssMb;
    state.counters[name + "_rss_MB"] = f.rssMb;
    state.counters[name + "_procs"] = f.processes;
}

void BM_StartupAgainstBareWindow(benchmark::State& state) {
    tavrix::dataserver::DataServer server;
    if (!server.start()) {
        state.SkipWithError("the data service did not start");
        return;
    }
    const std::string maroth = programPath("TAVRIX_MAROTH", benchFolder().parent_path() / "app" / "maroth" / "maroth");
    const std::string bare = programPath("TAVRIX_BARE_WINDOW", benchFolder() / "bare_web_window");
    const std::string page = server.baseUrl() + "/start/home.htm";
    const fs::path root = fs::temp_directory_path() / ("tavrix-bench-footprint-" + std::to_string(getpid()));
    const double settle = settleSeconds();
    int run = 0;
    // A fresh home for every start, as on a first start.
    auto freshEnvironment = [&] {
        const fs::path home = root / ("run-" + std::to_string(++run));
        for (const char* sub : {"program", "config", "data", "cache"}) fs::create_directories(home / sub);
        return std::vector<std::string>{
            "QT_QPA_PLATFORM=offscreen",
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "TAVRIX_HOME=" + (home / "program").string(),
            "TAVRIX_SERVER=" + server.baseUrl(),
            "TAVRIX_READY_REPORT=1",
        };
    };
    for (auto _ : state) {
        const Footprint m = runProgram({maroth}, freshEnvironment(), settle);
        const Footprint one = runProgram({bare, "1", page}, freshEnvironment(), settle);
        const Footprint seven = runProgram({bare, "7", page}, freshEnvironment(), settle);
        if (m.readyMs < 0 || one.readyMs < 0 || seven.readyMs < 0) {
            state.SkipWithError(("a program did not report ready: " + maroth + " or " + bare).c_str());
            break;
        }
        state.SetIterationTime(m.readyMs / 1000);
        report(state, "maroth", m);
        report(state, "bare1", one);
        report(state, "bare7", seven);
        state.counters["ready_vs_bare1"] = m.readyMs / one.readyMs;
        state.counters["pss_vs_bare1"] = m.pssMb / one.pssMb;
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(BM_StartupAgainstBareWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(6)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
