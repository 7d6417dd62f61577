// The user's list files when they cannot be read whole (a device, larger than
// the lists' limit): the reason is told, and the data stays where it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes.h"
#include "platform/files.h"
#include "platform/read_report.h"
#include "temp_folder.h"
#include "watchlists/set_operations.h"
#include "watchlists/watch_file.h"
#include "watchlists/watch_files.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

constexpr off_t kOverTheLimit = (off_t(16) << 20) + 1;

// A file that begins with `start` and is made kOverTheLimit bytes long without using the disk.
void writeHuge(const test::TempFolder& folder, const std::string& name, const std::string& start) {
    folder.write(name, start);
    ASSERT_EQ(::truncate(folder.file(name).c_str(), kOverTheLimit), 0);
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST(RefusedFiles, AWatchDatTooLargeToReadIsNamedAndOutlivesTheNextWrite) {
    test::TempFolder folder;
    const std::string path = folder.file("watch.dat");
    writeHuge(folder, "watch.dat", "\"Group\",\"Tech\"\r\n\"Symbol\",\"IBM\"\r\n");
    WatchTree tree;
    addSystemRoots(tree);
    ReadReport report(path);
    EXPECT_FALSE(loadWatchFile(tree, path, {}, &report));
    EXPECT_EQ(report.refused(), "larger than 16 MB; not read");

    const std::time_t start = 1700000000;
    const std::string copy = unreadableCopyName(path, start);
    const std::string notice = path + ": larger than 16 MB; not read. The file as it was is kept beside it as " +
                               fs::path(copy).filename().string() + ".";
    EXPECT_EQ(keepUnreadable(report, start), notice);
    // Kept as a second link to the same data: no copy of 16 MB is written.
    EXPECT_EQ(statOf(copy).st_ino, statOf(path).st_ino);
    // The next start finds the copy it made and makes no other.
    EXPECT_EQ(keepUnreadable(report, start + 60), notice);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, 2);

    // Writing the tree replaces watch.dat; the data it had stays in the copy.
    ASSERT_TRUE(saveWatchFile(tree, path));
    EXPECT_LT(statOf(path).st_size, 1000);
    EXPECT_EQ(statOf(copy).st_size, kOverTheLimit);
    EXPECT_NE(statOf(copy).st_ino, statOf(path).st_ino);
}

TEST(RefusedFiles, AWatchDatThatIsADeviceIsNamedAndNeverWritten) {
    test::TempFolder folder;
    const std::string path = folder.file("watch.dat");
    fs::create_symlink("/dev/zero", path);
    WatchTree tree;
    addSystemRoots(tree);
    ReadReport report(path);
    EXPECT_FALSE(loadWatchFile(tree, path, {}, &report));
    EXPECT_EQ(keepUnreadable(report), path + ": a device, not a file; not read.");
    const files::WriteResult written = saveWatchFile(tree, path);
    EXPECT_EQ(written.reason, "it is not a regular file");
    EXPECT_TRUE(fs::is_symlink(path));
}

TEST(RefusedFiles, AWatchlistFileThatCannotBeReadIsNamedAndNotReplacedByAnAppend) {
    test::TempFolder folder;
    const std::string path = folder.file("Scan.wch");
    writeHuge(folder, "Scan.wch", "IBM MSFT\r\n");
    const std::string reason = path + ": larger than 16 MB; not read";

    std::string problem;
    EXPECT_EQ(readWatchFile(folder.path(), "Scan", &problem), "");
    EXPECT_EQ(problem, reason);
    std::string none;
    EXPECT_EQ(readWatchFile(folder.path(), "Missing", &none), "");
    EXPECT_EQ(none, "");  // a missing file is no problem: it reads as empty

    // Chosen as an input of the set operations, the window tells why it is empty.
    WatchTree tree;
    test::ScriptedDialogs dialogs;
    WatchOperations operations(tree, dialogs, folder.path());
    operations.open();
    operations.chooseInput(1, "@File@--Scan");
    EXPECT_EQ(operations.input1, "");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, reason);

    // Adding a line would have replaced the whole file by that line.
    EXPECT_FALSE(writeWatchFile(folder.path(), "Scan", "DELL", WatchWriteMode::Append, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, "Cannot add to the file Scan.wch: " + reason);
    EXPECT_EQ(statOf(path).st_size, kOverTheLimit);
    // A file that is not there yet is made by the append.
    EXPECT_TRUE(writeWatchFile(folder.path(), "New", "DELL", WatchWriteMode::Append, dialogs));
    EXPECT_EQ(folder.read("New.wch"), "DELL\r\n");
}

}  // namespace
}  // namespace tavrix
