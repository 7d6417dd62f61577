// The one whole-file reader: regular files only, each kind within its limit,
// refusals named without reading (or blocking on) the file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

using files::FileKind;

// An empty file made `size` bytes long without writing them: it takes no disk.
std::string sparse(const test::TempFolder& folder, const std::string& name, off_t size) {
    // truncate extends the empty file to size without writing data; the EXPECT reports if it
    // fails.
    folder.write(name, "");
    EXPECT_EQ(::truncate(folder.file(name).c_str(), size), 0);
    return folder.file(name);
}

// Each case makes a path and a kind, then readBounded, readProblem and readFile must all agree on
// the reason.
TEST(BoundedRead, RegularFilesWithinTheLimitAreReadAndEverythingElseIsRefused) {
    test::TempFolder folder;
    struct Case {
        const char* what;
        std::function<std::string()> make;  // the path read
        FileKind kind;
        std::string reason;  // "" when read
        std::size_t size;    // the bytes read
    };
    // The Keys limit; the cases at exactly keys and at keys + 1 test both sides of it, and its
    // message names it as 64 KB.
    const std::size_t keys = files::sizeLimit(FileKind::Keys);
    // clang-format off
    const Case cases[] = {
        {"a normal file", [&] { folder.write("watch.dat", "\"Group\",\"Tech\"\r\n"); return folder.file("watch.dat"); },
         FileKind::List, "", 16},
        {"an empty file", [&] { folder.write("empty.wch", ""); return folder.file("empty.wch"); }, FileKind::List, "", 0},
        {"a link to a regular file",
         [&] {
             // The 14 bytes read are "[2.5]\n" (6) plus "popup=0\n" (8), read through the link.
             folder.write("real.ini", "[2.5]\npopup=0\n");
             fs::create_symlink(folder.file("real.ini"), folder.file("kelvane.ini"));
             return folder.file("kelvane.ini");
         },
         FileKind::Settings, "", 14},
        {"exactly at the limit", [&] { return sparse(folder, "at.pem", static_cast<off_t>(keys)); }, FileKind::Keys, "",
         keys},
        {"one byte over the limit", [&] { return sparse(folder, "over.pem", static_cast<off_t>(keys) + 1); },
         FileKind::Keys, "larger than 64 KB; not read", 0},
        {"a sparse file of 4 GB", [&] { return sparse(folder, "Big.URL", off_t(4) << 30); }, FileKind::Favorite,
         "larger than 1 MB; not read", 0},
        {"a sparse list over 16 MB", [&] { return sparse(folder, "marketmap.wch", (off_t(16) << 20) + 1); },
         FileKind::List, "larger than 16 MB; not read", 0},
        {"/dev/zero", [] { return std::string("/dev/zero"); }, FileKind::Page, "a device, not a file; not read", 0},
        {"a link to /dev/zero",
         [&] {
             // The link is followed to /dev/zero, which is refused as a device; reading it would
             // never end.
             fs::create_symlink("/dev/zero", folder.file("watch2.dat"));
             return folder.file("watch2.dat");
         },
         FileKind::List, "a device, not a file; not read", 0},
        {"a folder", [&] { return folder.path(); }, FileKind::List, "a folder, not a file; not read", 0},
        // Opening a pipe for reading would wait for a writer: it is refused before it is opened.
        {"a FIFO",
         [&] {
             // The EXPECT reports if the pipe could not be made.
             EXPECT_EQ(::mkfifo(folder.file("list.fifo").c_str(), 0600), 0);
             return folder.file("list.fifo");
         },
         FileKind::List, "a pipe (FIFO), not a file; not read", 0},
        {"a missing file", [&] { return folder.file("missing.wch"); }, FileKind::List, "No such file or directory", 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's file is made just before it is read; all cases share one folder, so their
        // names differ.
        const std::string path = c.make();
        const files::ReadResult read = files::readBounded(path, c.kind);
        EXPECT_EQ(read.reason, c.reason);
        EXPECT_EQ(read.ok(), c.reason.empty());
        // missing is set only for a file that does not exist, not for any other refusal.
        EXPECT_EQ(read.missing, c.reason == "No such file or directory");
        if (read.ok()) {
            // bytes is looked at only on success.
            EXPECT_EQ(read.bytes->size(), c.size);
            EXPECT_EQ(read.message(), "");
        } else {
            // A refusal's message is the path, ": ", then the reason.
            EXPECT_EQ(read.message(), path + ": " + c.reason);
        }
        // The check without a read says the same.
        EXPECT_EQ(files::readProblem(path, c.kind), c.reason);
        EXPECT_EQ(files::readFile(path, c.kind).has_value(), c.reason.empty());
    }
}

// readTextLines splits at "\r\n" and "\n" only, so a lone "\r" stays inside the line;
// readTextLinesAnyEnd splits at it too. The final newline adds no empty line.
TEST(BoundedRead, TheLinesOfAFileAreReadUnderTheSameRules) {
    test::TempFolder folder;
    folder.write("a.txt", "one\r\ntwo\rthree\n");
    EXPECT_EQ(files::readTextLines(folder.file("a.txt"), FileKind::List),
              (std::vector<std::string>{"one", "two\rthree"}));
    EXPECT_EQ(files::readTextLinesAnyEnd(folder.file("a.txt"), FileKind::List),
              (std::vector<std::string>{"one", "two", "three"}));
    // Both readers refuse what readBounded refuses: a device here, and a list over 16 MB below.
    EXPECT_FALSE(files::readTextLines("/dev/zero", FileKind::List));
    EXPECT_FALSE(files::readTextLinesAnyEnd(sparse(folder, "big.dat", (off_t(16) << 20) + 1), FileKind::List));
}

// Each kind has exactly one row with a positive limit, and the table holds one row more than
// Program's value.
TEST(FileLimits, EveryKindHasOneLimitNamedInWholeUnits) {
    for (const files::FileLimit& row : files::kFileLimits) {
        int rows = 0;
        for (const files::FileLimit& other : files::kFileLimits) rows += other.kind == row.kind;
        EXPECT_EQ(rows, 1);
        EXPECT_GT(row.maxBytes, 0u);
    }
    EXPECT_EQ(std::size(files::kFileLimits), static_cast<std::size_t>(FileKind::Program) + 1);
    struct Case {
        std::size_t bytes;
        const char* text;
    } cases[] = {
        {16 << 20, "16 MB"},  {64 << 10, "64 KB"},           {1 << 20, "1 MB"},
        {1000, "1000 bytes"}, {(1 << 20) + 1024, "1025 KB"},
    };
    for (const Case& c : cases) EXPECT_EQ(files::sizeText(c.bytes), c.text);
    // tooLarge wraps the kind's limit, written by sizeText, in the refusal text.
    EXPECT_EQ(files::tooLarge(FileKind::Image), "larger than 256 MB; not read");
}

}  // namespace
}  // namespace tavrix
