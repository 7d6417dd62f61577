/*
 * Checks the files helpers: turning a program-relative name into a path, taking the program folder
 * from TAVRIX_HOME, writing CRLF text and reading either line end, replacing a file atomically,
 * and reporting failures as values rather than exceptions. FilesTest gives each test its own empty
 * temporary folder and removes it afterwards, so tests never see each other's files.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace tavrix {
namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name both go into the folder name, so concurrent runs and
        // different tests never share a folder.
        dir_ = fs::temp_directory_path() / ("tavrix-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes anything an earlier run left behind when it stopped before
        // TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A trailing slash on the folder is not doubled, a backslash becomes a slash and each colon
// becomes an underscore, e.g. "Signal\\^DJI:X.bmp" under "/p" gives "/p/Signal/^DJI_X.bmp".
TEST(ProgramPath, MapsColonsAndBackslashes) {
    struct Case {
        const char* folder;
        const char* name;
        const char* expected;
        // clang-format off
    } cases[] = {
        {"/home/u/tavrix", "watch.dat", "/home/u/tavrix/watch.dat"},
        {"/home/u/tavrix/", "watch.dat", "/home/u/tavrix/watch.dat"},
        {"/p", "Signal\\TEMP.bmp", "/p/Signal/TEMP.bmp"},
        {"/p", "Signal\\^DJI:X.bmp", "/p/Signal/^DJI_X.bmp"},
        {"/p", "a:b:c.wch", "/p/a_b_c.wch"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(files::programPath(c.folder, c.name), c.expected) << c.name;
}

TEST_F(FilesTest, ProgramFolderComesFromTheEnvironmentAndIsCreated) {
    // The environment is process-wide, so the earlier value is kept and put back at the end; an
    // unset variable is restored by unsetting it.
    std::string old = std::getenv("TAVRIX_HOME") ? std::getenv("TAVRIX_HOME") : "";
    fs::path home = dir_ / "prog";
    ::setenv("TAVRIX_HOME", home.c_str(), 1);
    // The folder comes back with a trailing slash, and asking for it creates the directory.
    EXPECT_EQ(files::programFolder(), home.string() + "/");
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(files::programPath("x:y.txt"), home.string() + "/x_y.txt");
    if (old.empty()) ::unsetenv("TAVRIX_HOME");
    else ::setenv("TAVRIX_HOME", old.c_str(), 1);
}

TEST_F(FilesTest, WritesCrLfAndReadsBothLineEnds) {
    std::string path = (dir_ / "a.txt").string();
    ASSERT_TRUE(files::writeTextLines(path, {"one", "", "three"}));
    // Every line, the last and the empty one included, ends in CRLF.
    EXPECT_EQ(*files::readFile(path, files::FileKind::List), "one\r\n\r\nthree\r\n");
    EXPECT_EQ(*files::readTextLines(path, files::FileKind::List), (std::vector<std::string>{"one", "", "three"}));

    // A final line end adds no empty line, "\n" alone is one empty line, and a CR not followed by
    // LF stays inside the line.
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        // clang-format off
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"", {}},
        {"\n", {""}},
        {"a\rb\n", {"a\rb"}},  // a lone CR is part of the line
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(files::splitLines(c.text), c.lines) << c.text;
}

TEST_F(FilesTest, AtomicReplaceLeavesOnlyTheNewFile) {
    std::string path = (dir_ / "watch.dat").string();
    ASSERT_TRUE(files::writeFileAtomic(path, "old"));
    ASSERT_TRUE(files::writeFileAtomic(path, "new content"));
    EXPECT_EQ(*files::readFile(path, files::FileKind::List), "new content");
    int count = 0;
    // Counting every entry shows that no temporary file is left beside the replaced one.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++count;
    EXPECT_EQ(count, 1);
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
    EXPECT_FALSE(files::readFile((dir_ / "missing").string(), files::FileKind::List).has_value());
    EXPECT_FALSE(files::readTextLines((dir_ / "missing").string(), files::FileKind::List).has_value());
    EXPECT_FALSE(files::writeFileAtomic((dir_ / "no" / "such" / "dir" / "f").string(), "x"));
    std::string path = (dir_ / "keep.txt").string();
    ASSERT_TRUE(files::writeFileAtomic(path, "kept"));
    // A failed replace keeps the earlier file.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    // With the folder read-only, no new entry can be created in it, so the replacement cannot be
    // put in place.
    bool wrote = files::writeFileAtomic(path, "lost?").ok();
    fs::permissions(dir_, fs::perms::owner_all);
    // Root ignores permission bits and may succeed, so failure is only expected for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(wrote);
    }
    // Whenever the write did fail, the earlier content must be intact.
    if (!wrote) {
        EXPECT_EQ(*files::readFile(path, files::FileKind::List), "kept");
    }
}

}  // namespace
}  // namespace tavrix
