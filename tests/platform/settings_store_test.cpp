/*
 * Checks the Qt settings store: section and key values in kelvane.ini under XDG_CONFIG_HOME,
 * recovery from a damaged file where only bad lines are lost and the original is kept as a
 * kelvane.ini.unreadable- copy, and files that are devices or too large being neither read nor
 * written. It also checks checkIniText, which lists the lines it skips and returns the text that
 * remains. Writes reach disk on sync, and a new store then reads the file back.
 */
#include "platform/qt/qt_settings_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ini_check.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

TEST(QtSettingsStore, StoresTextBySectionAndKeyInTheKelvaneIniFile) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr) << "tests run with their own XDG_CONFIG_HOME";
    std::string ini = std::string(config) + "/kelvane/kelvane.ini";
    // Starting without the file makes the first read fall back to the default.
    std::filesystem::remove(ini);
    {
        QtSettingsStore store;
        EXPECT_EQ(store.get("2.5", "popup", "1"), "1");  // missing key reads as the default
        store.set("2.5", "popup", "0");
        store.set("2.5", "Height", "9000");
        store.set("Signal", "IND0", "  Exponential Moving Average (EMA)");
        store.set("Favorite", "Home", "http://127.0.0.1:8642/");
        // sync writes the file before the store goes out of scope.
        store.sync();
    }
    // A new instance reads only what reached the file.
    QtSettingsStore again;
    EXPECT_EQ(again.get("2.5", "popup", "1"), "0");
    EXPECT_EQ(again.get("Signal", "IND0", ""), "  Exponential Moving Average (EMA)");
    EXPECT_EQ(again.get("Favorite", "Home", ""), "http://127.0.0.1:8642/");
    again.remove("2.5", "popup");
    EXPECT_EQ(again.get("2.5", "popup", "1"), "1");
    // After the remove is synced, the file text must still hold both section headers.
    again.sync();
    std::ifstream in(ini);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Signal]"), std::string::npos);
    EXPECT_NE(text.str().find("[2.5]"), std::string::npos);
}

// A damaged settings file costs only its bad lines: a double quote left open
// used to swallow every line after it, so that the next write lost them.
TEST(QtSettingsStore, ADamagedFileCostsOnlyItsBadLines) {
    test::TempFolder folder;
    // The damaged file comes from a fixture in the source tree, and this text is later compared
    // with the copy kept beside it.
    const std::string original = *files::readFile(
        std::string(TAVRIX_SOURCE_DIR) + "/tests/platform/fixtures/kelvane_bad_lines.ini", files::FileKind::Settings);
    folder.write("kelvane.ini", original);
    {
        QtSettingsStore store(folder.file("kelvane.ini"));
        // Values on readable lines come through even though other lines are bad.
        EXPECT_EQ(store.get("2.5", "popup", ""), "0");
        EXPECT_EQ(store.get("2.5", "Height", ""), "9000");
        EXPECT_EQ(store.get("Signal", "Ind0", ""), "3,13,25,50,4,");
        // Ind1 sits on a bad line, so it is absent and the default comes back.
        EXPECT_EQ(store.get("Signal", "Ind1", "absent"), "absent");
        EXPECT_EQ(store.get("Signal", "Ind2", ""), "10,12,26,9,4,");
        EXPECT_EQ(store.get("Signal", "Ind3", ""), "unquoted,list,");  // commas without quotes read as the text
        EXPECT_EQ(store.get("Favorite", "Home", ""), "http://127.0.0.1/");
        const auto notices = store.readNotices();
        ASSERT_EQ(notices.size(), 1u);
        // One notice names the first bad line (3), counts the further bad lines (3 more) and names
        // the copy; only its start is compared because the copy's name goes on past the prefix.
        EXPECT_EQ(notices[0].find(folder.file("kelvane.ini") +
                                  ": line 3 could not be read (it is not a \"key=value\" line) and was skipped, and 3 "
                                  "more lines. Everything else was read. The file as it was is kept beside it as "
                                  "kelvane.ini.unreadable-"),
                  0u)
            << notices[0];
        store.set("2.5", "Width", "800");
        // This write replaces the damaged file with the readable values.
        store.sync();
    }
    // Written again, the file keeps every readable value; the copy the original.
    QtSettingsStore again(folder.file("kelvane.ini"));
    // No notice on reopening shows that the rewrite left out the bad lines.
    EXPECT_TRUE(again.readNotices().empty());
    EXPECT_EQ(again.get("Favorite", "Home", ""), "http://127.0.0.1/");
    EXPECT_EQ(again.get("Signal", "Ind2", ""), "10,12,26,9,4,");
    EXPECT_EQ(again.get("2.5", "Width", ""), "800");
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
        // rfind with position 0 only matches at the start, so this picks the kept copies; each
        // must hold the original text byte for byte.
        if (e.path().filename().string().rfind("kelvane.ini.unreadable-", 0) != 0) continue;
        ++copies;
        EXPECT_EQ(files::readFile(e.path().string(), files::FileKind::Settings), original);
    }
    EXPECT_EQ(copies, 1);
}

// A settings file that is a device or too large is neither read nor written:
// the run keeps its settings in memory and says why.
TEST(QtSettingsStore, AFileThatCannotBeReadIsLeftAloneAndTheRunKeepsItsSettingsInMemory) {
    test::TempFolder folder;
    // A link to /dev/zero stands for a device given as the settings file.
    std::filesystem::create_symlink("/dev/zero", folder.file("zero.ini"));
    folder.write("big.ini", "[2.5]\npopup=0\n");
    // 16 << 20 is 16777216 bytes (16 MiB), so the file ends one byte over the 16 MB limit.
    ASSERT_EQ(::truncate(folder.file("big.ini").c_str(), (off_t(16) << 20) + 1), 0);
    struct Case {
        std::string file;
        std::string reason;
    } cases[] = {
        {"zero.ini", "a device, not a file; not read"},
        {"big.ini", "larger than 16 MB; not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // lstat records the entry itself, for the symlink the link rather than the device.
        struct stat before {};
        ASSERT_EQ(::lstat(folder.file(c.file).c_str(), &before), 0);
        {
            QtSettingsStore store(folder.file(c.file));
            EXPECT_EQ(store.readNotices(), std::vector<std::string>{folder.file(c.file) + ": " + c.reason +
                                                                    ". Settings changed in this run are not saved."});
            // Nothing is read from the file, so every key reads as its default.
            EXPECT_EQ(store.get("2.5", "popup", "1"), "1");
            store.set("2.5", "popup", "0");
            EXPECT_EQ(store.get("2.5", "popup", "1"), "0");
            store.remove("2.5", "popup");
            EXPECT_EQ(store.get("2.5", "popup", "1"), "1");
            store.set("2.5", "Width", "800");
            // sync must not write the file, though values were set.
            store.sync();
            EXPECT_EQ(store.fileName(), folder.file(c.file));
        }
        struct stat after {};
        ASSERT_EQ(::lstat(folder.file(c.file).c_str(), &after), 0);
        // Same inode, size and modification time show the file was neither replaced nor written.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
    // Nothing was put beside them either.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    // Only the two files remain: no copy or temporary file was left beside them.
    EXPECT_EQ(entries, 2);
}

// CRLF becomes LF and comments and blank lines stay; an escaped quote does not open a quote; a
// continued line and the line after it are one record; lone CRs end lines; a control byte, an
// overlong line, an unclosed section header and an empty key each cost their line.
TEST(IniCheck, LinesTheReaderWouldDropOrMisread) {
    struct Case {
        std::string text;
        std::vector<int> skipped;
        std::string checked;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"[2.5]\r\na=1\r\n; comment\r\n# comment\r\n\r\n", {}, "[2.5]\na=1\n; comment\n# comment\n\n"},
        {"[2.5]\nA=\"a\\\"b\"\nB=2\n", {}, "[2.5]\nA=\"a\\\"b\"\nB=2\n"},  // an escaped quote
        {"A=one \\\ntwo\nB=\"x \\\ny\nC=3\n", {3}, "A=one \\\ntwo\nC=3\n"},  // continued lines are one record
        {"A=1\rB=\"open\rC=3\r", {2}, "A=1\nC=3\n"},
        {"A=1\nB=x\x01y\nC=3", {2}, "A=1\nC=3\n"},
        {"A=" + std::string(kMaxIniLineLength, 'v') + "\nC=3\n", {1}, "C=3\n"},
        {"[open\n[ok]\n=x\n  \n", {1, 3}, "[ok]\n  \n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const IniCheck check = checkIniText(c.text, "kelvane.ini");
        std::vector<int> lines;
        // The skipped lines are compared by number, counted from 1 in the given text.
        for (const auto& s : check.report.skipped()) lines.push_back(s.line);
        EXPECT_EQ(lines, c.skipped) << c.text.substr(0, 40);
        EXPECT_EQ(check.checked, c.checked) << c.text.substr(0, 40);
    }
}

// The user file's Home line opens a quote it never closes, yet VL0 after it must still be read,
// with one notice.
TEST(QtSettingsStore, TheUserFileIsCheckedToo) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    const std::string ini = std::string(config) + "/kelvane/kelvane.ini";
    std::filesystem::create_directories(std::string(config) + "/kelvane");
    ASSERT_TRUE(files::writeFileAtomic(ini, "[Favorite]\nHome=\"http://a/\nVL0=http://b/\n"));
    QtSettingsStore store;
    EXPECT_EQ(store.fileName(), ini);
    EXPECT_EQ(store.get("Favorite", "VL0", ""), "http://b/");
    EXPECT_EQ(store.readNotices().size(), 1u);
    // Every extra entry the check put beside the file, such as the kept copy, is removed with the
    // file itself, so later tests start from an empty folder.
    for (const auto& e : std::filesystem::directory_iterator(std::string(config) + "/kelvane"))
        if (e.path().filename().string() != "kelvane.ini") std::filesystem::remove(e.path());
    std::filesystem::remove(ini);
}

}  // namespace
}  // namespace tavrix
