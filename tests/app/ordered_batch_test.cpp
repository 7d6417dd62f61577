// The two-stage batch of tavrix-cli chart: whatever the number of workers and
// however long each item takes, outcomes reach the caller in item order, items
// sharing files are finished in their order, and failures are counted.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ordered_batch.h"

namespace tavrix::cli {
namespace {

std::function<void()> spawnStdThread(std::function<void()> work) {
    auto thread = std::make_shared<std::thread>(std::move(work));
    return [thread] { thread->join(); };
}

// Item i loads as i * 10 and takes a time that makes later items finish
// first; names[i] is the file it writes, failing[i] makes it fail.
struct BatchRun {
    std::vector<std::string> reported;
    std::map<std::string, std::vector<int>> writes;  // file -> items in the order they wrote it
    std::set<std::thread::id> loaderThreads, drawerThreads;
    int failures = 0;
};

BatchRun runBatch(const std::vector<std::string>& names, const std::set<int>& failing, int jobs, int ahead) {
    BatchRun run;
    std::mutex m;
    const int count = static_cast<int>(names.size());
    BatchStages<int> stages;
    stages.makeLoader = [&] {
        {
            std::lock_guard lock(m);
            run.loaderThreads.insert(std::this_thread::get_id());
        }
        return std::function<int(int)>([count](int i) {
            std::this_thread::sleep_for(std::chrono::microseconds(200 * ((count - i) % 4)));
            return i * 10;
        });
    };
    stages.makeDrawer = [&] {
        {
            std::lock_guard lock(m);
            run.drawerThreads.insert(std::this_thread::get_id());
        }
        return std::function<ItemOutcome(int, int&)>([&, count](int i, int& loaded) {
            // Earlier items draw longer, so without ordering later ones would overtake them.
            std::this_thread::sleep_for(std::chrono::microseconds(300 * ((count - i) % 5)));
            {
                std::lock_guard lock(m);
                run.writes[names[static_cast<std::size_t>(i)]].push_back(i);
            }
            const bool ok = !failing.count(i);
            return ItemOutcome{ok ? names[static_cast<std::size_t>(i)] + " " + std::to_string(loaded) + "\n" : "",
                               ok ? "" : "failed " + std::to_string(i) + "\n", ok};
        });
    };
    std::map<std::string, int> last;
    for (int i = 0; i < count; ++i) {
        auto [it, fresh] = last.try_emplace(names[static_cast<std::size_t>(i)], i);
        stages.sameAs.push_back(fresh ? -1 : it->second);
        it->second = i;
    }
    stages.spawn = spawnStdThread;
    run.failures = runOrderedBatch<int>(count, jobs, ahead, stages, [&](int i, const ItemOutcome& o) {
        run.reported.push_back(std::to_string(i) + ":" + o.out + o.err);
    });
    return run;
}

TEST(OrderedBatch, OutcomesComeInItemOrderAndSharedFilesAreWrittenInOrder) {
    const std::vector<std::string> names = {"A", "B", "C", "A", "D", "E", "C", "A", "F", "G", "H", "B"};
    const std::set<int> failing = {2, 9};
    std::vector<std::string> expected;
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        expected.push_back(std::to_string(i) + ":" +
                           (failing.count(i)
                                ? "failed " + std::to_string(i) + "\n"
                                : names[static_cast<std::size_t>(i)] + " " + std::to_string(i * 10) + "\n"));
    struct Case {
        int jobs, ahead;
    } cases[] = {{1, 1}, {2, 6}, {3, 8}, {8, 2}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("jobs " + std::to_string(c.jobs) + ", ahead " + std::to_string(c.ahead));
        const BatchRun run = runBatch(names, failing, c.jobs, c.ahead);
        EXPECT_EQ(run.reported, expected);
        EXPECT_EQ(run.failures, 2);
        EXPECT_EQ(run.writes.at("A"), (std::vector<int>{0, 3, 7}));
        EXPECT_EQ(run.writes.at("B"), (std::vector<int>{1, 11}));
        EXPECT_EQ(run.writes.at("C"), (std::vector<int>{2, 6}));
        // One thread per worker of each stage (at least one of each).
        EXPECT_EQ(run.loaderThreads.size(), static_cast<std::size_t>(std::max(1, c.jobs)));
        EXPECT_EQ(run.drawerThreads.size(), static_cast<std::size_t>(std::max(1, c.jobs)));
    }
}

TEST(OrderedBatch, AnEmptyBatchStartsNothing) {
    const BatchRun run = runBatch({}, {}, 4, 8);
    EXPECT_TRUE(run.reported.empty());
    EXPECT_EQ(run.failures, 0);
    EXPECT_TRUE(run.loaderThreads.empty());
}

}  // namespace
}  // namespace tavrix::cli
