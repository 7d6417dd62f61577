// The atomic writer: what it does with what is already there, what a killed
// write leaves behind, and a full disk.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/files.h"
#include "small_tmpfs.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

using test::TempFolder;

// Returns the permission bits of the file at path; if stat fails, st stays zero-filled and the
// result is 0.
mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits, so the result compares directly with values such as 0600.
    return st.st_mode & 07777;
}

// Counts the entries directly in folder, without descending, whose names files::isTemporaryName
// accepts; the tests use it to show that a write leaves no temporary file behind, whether it
// succeeded or failed.
int temporariesIn(const std::string& folder) {
    int count = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (files::isTemporaryName(e.path().filename().string())) ++count;
    return count;
}

// Each case gets a fresh folder and writes "new bytes" durably, then checks the reason, where the
// bytes landed, that a refused file is unchanged, that a link is still a link, and that no
// temporary remains.
TEST(AtomicWrite, WhatIsAlreadyThereDecides) {
    struct Case {
        const char* what;
        // Prepares the folder; returns the path handed to the writer.
        std::function<std::string(const TempFolder&)> prepare;
        const char* reason;     // "" when the write succeeds
        const char* readBack;   // the file the new bytes land in (relative), or ""
        const char* keptBytes;  // what the refused target still holds, or nullptr
    };
    // clang-format off
    const Case cases[] = {
        {"a new file", [](const TempFolder& f) { return f.file("new.dat"); }, "", "new.dat", nullptr},
        {"an earlier file",
         [](const TempFolder& f) {
             // The earlier content "old" must be replaced whole by the new bytes.
             f.write("old.dat", "old");
             return f.file("old.dat");
         },
         "", "old.dat", nullptr},
        {"a read-only file is refused",
         [](const TempFolder& f) {
             // Made 0444 before the write; the writer refuses it, and "keep me" must still be
             // there afterwards.
             f.write("ro.dat", "keep me");
             ::chmod(f.file("ro.dat").c_str(), 0444);
             return f.file("ro.dat");
         },
         "the file is read-only", "", "keep me"},
        {"a link to a file: the file is replaced, the link stays",
         [](const TempFolder& f) {
             // The link's target is relative, so it resolves against the link's own folder; the
             // bytes must land in real/target.dat while link.dat stays a symlink.
             fs::create_directories(f.file("real"));
             f.write("real/target.dat", "old");
             fs::create_symlink("real/target.dat", f.file("link.dat"));
             return f.file("link.dat");
         },
         "", "real/target.dat", nullptr},
        {"a link to a link",
         [](const TempFolder& f) {
             // two.dat points to one.dat, which points to target.dat; the writer follows the whole
             // chain to the regular file.
             f.write("target.dat", "old");
             fs::create_symlink(f.file("target.dat"), f.file("one.dat"));
             fs::create_symlink("one.dat", f.file("two.dat"));
             return f.file("two.dat");
         },
         "", "target.dat", nullptr},
        {"a link to a file not yet there",
         [](const TempFolder& f) {
             // The link points to a name that does not exist yet; the write creates later.dat and
             // leaves dangling.dat as a link.
             fs::create_symlink("later.dat", f.file("dangling.dat"));
             return f.file("dangling.dat");
         },
         "", "later.dat", nullptr},
        {"a link loop",
         [](const TempFolder& f) {
             // a.dat and b.dat point at each other; the reason is the system's text for too many
             // levels of links.
             fs::create_symlink("b.dat", f.file("a.dat"));
             fs::create_symlink("a.dat", f.file("b.dat"));
             return f.file("a.dat");
         },
         "Too many levels of symbolic links", "", nullptr},
        {"a folder",
         [](const TempFolder& f) {
             // A folder with a file-like name must be refused, not replaced.
             fs::create_directories(f.file("folder.dat"));
             return f.file("folder.dat");
         },
         "it is a folder", "", nullptr},
        {"a pipe",
         [](const TempFolder& f) {
             ::mkfifo(f.file("pipe.dat").c_str(), 0644);
             // A named pipe is refused because it is not a regular file.
             return f.file("pipe.dat");
         },
         "it is not a regular file", "", nullptr},
        {"a missing folder", [](const TempFolder& f) { return f.file("no/such/folder/x.dat"); },
         "No such file or directory", "", nullptr},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Labels any failure below with the case name.
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's files from affecting the next.
        TempFolder folder;
        const std::string path = c.prepare(folder);
        const bool wasLink = fs::is_symlink(path);
        const files::WriteResult result = files::writeFileAtomic(path, "new bytes", files::Durability::Durable);
        // The result reports the path as it was given, not the resolved target.
        EXPECT_EQ(result.path, path);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.ok(), std::string(c.reason).empty());
        // value_or("?") turns a missing file into a mismatch instead of an empty optional being
        // dereferenced.
        if (*c.readBack) {
            EXPECT_EQ(folder.read(c.readBack).value_or("?"), "new bytes");
        }
        if (c.keptBytes) {
            // The refused targets sit directly in the folder, so the path's file name is enough to
            // read them back.
            EXPECT_EQ(folder.read(fs::path(path).filename().string()).value_or("?"), c.keptBytes);
        }
        EXPECT_EQ(fs::is_symlink(path), wasLink);
        EXPECT_EQ(temporariesIn(folder.path()), 0);
        if (!result.ok()) {
            // For example, "Cannot write <folder>/ro.dat: the file is read-only".
            EXPECT_EQ(result.message(), "Cannot write " + path + ": " + c.reason);
        }
    }
}

// Replacing a file keeps the earlier file's mode, both the narrow 0600 and the group-writable
// 0664.
TEST(AtomicWrite, TheNewFileKeepsTheOldPermissions) {
    TempFolder folder;
    folder.write("private.dat", "old");
    ::chmod(folder.file("private.dat").c_str(), 0600);
    // This uses the default durability, and the WriteResult serves directly as a condition.
    ASSERT_TRUE(files::writeFileAtomic(folder.file("private.dat"), "new"));
    EXPECT_EQ(modeOf(folder.file("private.dat")), 0600u);
    folder.write("shared.dat", "old");
    ::chmod(folder.file("shared.dat").c_str(), 0664);
    ASSERT_TRUE(files::writeFileAtomic(folder.file("shared.dat"), "new"));
    EXPECT_EQ(modeOf(folder.file("shared.dat")), 0664u);
    EXPECT_EQ(folder.read("shared.dat"), "new");
}

// A secret's file gets exactly the mode asked for, whatever was there and
// whatever the umask; without a mode the usual rules stay.
TEST(AtomicWrite, AGivenModeIsTheFilesModeFromItsCreation) {
    // Each case sets an optional earlier file, a umask and an optional requested mode, then checks
    // the mode that results.
    struct Case {
        const char* what;
        int earlierMode;  // -1: no earlier file
        mode_t umask;
        std::optional<unsigned> mode;
        // For example, umask 077 with a requested 0640 still yields 0640, so a requested mode is
        // not narrowed by the umask.
        mode_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {"a new secret under an open umask", -1, 0, 0600u, 0600},
        {"a new secret under the usual umask", -1, 022, 0600u, 0600},
        {"a secret over a file others could read", 0644, 022, 0600u, 0600},
        {"a wider mode than the umask allows is still the mode", -1, 077, 0640u, 0640},
        {"no mode: a new file follows the umask", -1, 022, std::nullopt, 0644},
        {"no mode: the earlier file's mode", 0640, 022, std::nullopt, 0640},
    };
    // clang-format on
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.earlierMode >= 0) {
            folder.write("key", "old\n");
            ::chmod(folder.file("key").c_str(), static_cast<mode_t>(c.earlierMode));
        }
        // The umask is process-wide, so it is set only around the write and restored at once,
        // before the ASSERT below can return early, so that no later case or test runs under it.
        const mode_t before = ::umask(c.umask);
        const files::WriteResult result =
            files::writeFileAtomic(folder.file("key"), "secret\n", files::Durability::Durable, c.mode);
        ::umask(before);
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.message();
        EXPECT_EQ(modeOf(folder.file("key")), c.expected) << c.what;
        EXPECT_EQ(folder.read("key"), "secret\n") << c.what;
        // The mode is set without leaving a temporary behind.
        EXPECT_EQ(temporariesIn(folder.path()), 0) << c.what;
    }
}

// Whatever the durability, the file holds exactly the new bytes: not the
// earlier file's tail, not a reserved block's zeros.
TEST(AtomicWrite, EveryDurabilityLeavesExactlyTheNewBytes) {
    // The earlier file is longer, shorter, or absent, so a missed truncation or padding shows up.
    struct Case {
        const char* what;
        std::size_t earlier;  // bytes of the earlier file; 0: none
        std::size_t written;
    };
    // clang-format off
    const Case cases[] = {
        {"a new file", 0, 5000},
        {"over a longer file", 3 * 1024 * 1024, 2 * 1024 * 1024 + 17},
        {"over a shorter file", 10, 2 * 1024 * 1024 + 17},
        {"an empty file over an earlier one", 4096, 0},
        {"one byte", 0, 1},
    };
    // clang-format on
    for (auto durability : {files::Durability::Replace, files::Durability::Durable, files::Durability::Scratch}) {
        // Every case runs under each of the three durabilities: Replace, Durable and Scratch.
        for (const auto& c : cases) {
            // The durability appears in the trace as its integer value.
            SCOPED_TRACE(std::string(c.what) + ", durability " + std::to_string(static_cast<int>(durability)));
            TempFolder folder;
            // The earlier file is all 'o', so any of its tail left behind would differ from the
            // new bytes.
            if (c.earlier > 0) folder.write("TEMP.bmp", std::string(c.earlier, 'o'));
            std::string bytes(c.written, '\0');
            // A repeating 23-letter pattern 'a' to 'w' contains no zero bytes and shifts against
            // block sizes; for example, byte 23 is 'a' again. With written 0 the string stays
            // empty.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
            ASSERT_TRUE(files::writeFileAtomic(folder.file("TEMP.bmp"), bytes, durability));
            EXPECT_EQ(folder.read("TEMP.bmp"), bytes);
            // The size is checked on its own, so a file padded past the new bytes would fail even
            // if reading back compared equal.
            EXPECT_EQ(fs::file_size(folder.file("TEMP.bmp")), c.written);
            EXPECT_EQ(temporariesIn(folder.path()), 0);
        }
    }
}

// As the cases show, a temporary's name is a dot, a non-empty target name, ".tmp" and one or more
// digits only: ".tmp123" has no target, "watch.dat.tmp1234" lacks the dot, and ".watch.dat.tmp12a"
// ends in a letter.
TEST(AtomicWrite, TemporaryNames) {
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {".watch.dat.tmp1234567", true},  {".setsys.dat.tmp0", true},      {".a.tmp9", true},
        {"watch.dat.tmp1234", false},     {".watch.dat.tmp", false},       {".watch.dat.tmp12a", false},
        {".watch.dat", false},            {".tmp123", false},              {"watch.dat", false},
    };
    // clang-format on
    for (auto [name, temporary] : cases) EXPECT_EQ(files::isTemporaryName(name), temporary) << name;
}

// The sweep removes temporary-named files that no one holds locked and returns how many it
// removed.
TEST(AtomicWrite, LeftoverTemporariesGoButOneInUseStays) {
    TempFolder folder;
    folder.write("watch.dat", "user data");
    folder.write(".watch.dat.tmp123", std::string(1000, 'x'));
    folder.write(".TEMP.bmp.tmp9", "half");
    folder.write("watch.dat.tmp5", "not ours");
    folder.write(".notes.tmp", "not ours");
    // This one stands for a temporary file that another writer is still writing.
    folder.write(".setsys.dat.tmp77", "being written");
    // Another writer still holds its temporary file.
    const int busy = ::open(folder.file(".setsys.dat.tmp77").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    // While the exclusive flock is held, the sweep leaves this file alone, so the count is 2, not
    // 3.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    // Only .watch.dat.tmp123 and .TEMP.bmp.tmp9 go; watch.dat.tmp5 and .notes.tmp fail the name
    // rule.
    EXPECT_EQ(files::removeLeftoverTemporaries(folder.path()), 2);
    ::close(busy);
    EXPECT_FALSE(folder.exists(".watch.dat.tmp123"));
    EXPECT_FALSE(folder.exists(".TEMP.bmp.tmp9"));
    for (const char* kept : {"watch.dat", "watch.dat.tmp5", ".notes.tmp", ".setsys.dat.tmp77"})
        EXPECT_TRUE(folder.exists(kept)) << kept;
    // A folder that does not exist counts as zero removed rather than an error.
    EXPECT_EQ(files::removeLeftoverTemporaries(folder.path() + "missing"), 0);
    // In a shared folder only the temporaries of the caller's own kinds of files go.
    folder.write(".chart.bmp.tmp1", "half");
    folder.write(".other.txt.tmp2", "someone else's");
    // The filter receives the target name, for example "chart.bmp" for ".chart.bmp.tmp1"; the now
    // unlocked .setsys.dat.tmp77 and .other.txt.tmp2 fail the filter, so only one goes.
    EXPECT_EQ(
        files::removeLeftoverTemporaries(folder.path(), [](std::string_view target) { return target == "chart.bmp"; }),
        1);
    EXPECT_FALSE(folder.exists(".chart.bmp.tmp1"));
    EXPECT_TRUE(folder.exists(".other.txt.tmp2"));
}

// A child writes the two versions in turn, as fast as it can, until it is
// killed at a random moment; the file is always one of them, whole.
TEST(AtomicWrite, AKilledWriterNeverLeavesHalfAFile) {
    TempFolder folder;
    const std::string path = folder.file("watch.dat");
    // The two versions differ in size (1 MiB and 1 MiB + 4096) and in fill, so any mix or
    // truncation matches neither; the first nine bytes label each one.
    std::string versionA(1 << 20, 'A'), versionB((1 << 20) + 4096, 'B');
    versionA.replace(0, 9, "version A");
    versionB.replace(0, 9, "version B");
    // The file exists as version A before the first child starts.
    ASSERT_TRUE(files::writeFileAtomic(path, versionA));
    // The fixed seed makes the sequence of delays the same on every run.
    std::mt19937 rng(12);
    int seenA = 0, seenB = 0;
    for (int round = 0; round < 100; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Child: write until killed. i = 0 writes B and i = 1 writes A; it exits with 3 only if a
        // write fails, which the parent sees as not signalled.
        if (child == 0) {
            for (unsigned i = 0;; ++i) {
                if (!files::writeFileAtomic(path, i % 2 ? versionA : versionB)) ::_exit(3);
            }
        }
        // Waits a random time under 20 ms before the kill, so kills land at different points of a
        // write.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // WIFSIGNALED tells the kill apart from the child's own _exit(3).
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own in round " << round;
        const std::string now = folder.read("watch.dat").value_or("");
        // After each kill the file must be exactly one whole version.
        ASSERT_TRUE(now == versionA || now == versionB) << "round " << round << ": " << now.size() << " bytes";
        (now == versionA ? seenA : seenB)++;
    }
    // The kills landed on both sides of the renames.
    EXPECT_GT(seenA, 0);
    // B was seen as well, so some kills came after a rename to B had finished.
    EXPECT_GT(seenB, 0);
    // What the killed writes left behind goes at the next start.
    files::removeLeftoverTemporaries(folder.path());
    // The sweep clears whatever temporaries the killed children left.
    EXPECT_EQ(temporariesIn(folder.path()), 0);
}

// On a 256 KiB tmpfs, a 100 KiB file cannot be replaced by 200 KiB, since the earlier file stays
// until the new one is complete.
TEST(AtomicWrite, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
    test::SmallTmpfs disk("256k");
    // Mounting needs root; otherwise the test is skipped.
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string path = disk.file("watch.dat");
    const std::string earlier(100 * 1024, 'e');
    ASSERT_TRUE(files::writeFileAtomic(path, earlier, files::Durability::Durable));
    for (auto durability : {files::Durability::Replace, files::Durability::Durable, files::Durability::Scratch}) {
        // Each durability must fail the same way on the full disk.
        const files::WriteResult result = files::writeFileAtomic(path, std::string(200 * 1024, 'n'), durability);
        EXPECT_FALSE(result.ok());
        // This is the system's text for a full device.
        EXPECT_EQ(result.reason, "No space left on device");
        // The earlier 100 KiB is untouched after the failed write.
        EXPECT_EQ(files::readFile(path, files::FileKind::List), earlier);
        // The failed write removes its partial temporary, so each durability starts with the same
        // free space.
        EXPECT_EQ(temporariesIn(disk.path()), 0);
    }
    // Once there is room again the write goes through.
    ASSERT_TRUE(files::writeFileAtomic(path, "small"));
    EXPECT_EQ(files::readFile(path, files::FileKind::List), "small");
}

}  // namespace
}  // namespace tavrix
