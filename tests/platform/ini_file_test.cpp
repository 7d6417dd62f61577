// The settings file read without Qt must read what Qt's store writes and
// reads: every case is checked against Qt's own reading of the same file.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qt/qt_settings_store.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// Qt's store writes every case, then this reader and a fresh Qt store both read the file back, so
// each value must survive Qt's quoting of quotes, UTF-8, a leading @, blanks at the ends, control
// characters, empty text, comment characters and commas, and sections named with spaces or digits.
TEST(IniFile, ReadsEveryValueQtsStoreWrote) {
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"Data", "Source", "stooq"},
        {"Data", "Template", "https://x.example/d?s={symbol}&f={from:%Y%m%d},t=\"q\";k={key}"},
        {"Data", "Folder", "/home/u/My Prices/\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \\back"},
        {"Data", "At", "@String(x)"},
        {"Data", "Lead", "  blanks around  "},
        {"Data", "Controls", "a\tb\nc\r"},
        {"Data", "Empty", ""},
        {"Data", "Comment", "#x;y=z"},
        {"Data", "List", "a, b,c"},
        {"My Section", "Key With Space", "v"},
        {"2.5", "Server", "http://127.0.0.1:8642"},
        {"Signal", "IND0", "  Exponential Moving Average (EMA)"},
        {"General", "Top", "level"},
    };
    // clang-format on
    test::TempFolder folder;
    const std::string ini = folder.file("kelvane.ini");
    {
        // The writer lives in its own scope, so it has flushed and is gone before either reader
        // opens the file.
        QtSettingsStore qt(ini);
        for (const Case& c : cases) qt.set(c.section, c.key, c.value);
        qt.flush();
    }
    // Both readers see only what is on disk, not the writer's memory.
    const IniFileSettings ours(ini);
    const QtSettingsStore qt(ini);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ours.get(c.section, c.key, "(missing)"), c.value);
        EXPECT_EQ(qt.get(c.section, c.key, "(missing)"), c.value);
    }
    // A key never written reads as the given default.
    EXPECT_EQ(ours.get("Data", "Absent", "default"), "default");
}

// Text written by hand: whatever Qt's store reads from it, this reads too.
TEST(IniFile, ReadsHandWrittenTextAsQtsStoreDoes) {
    // The text mixes CRLF and LF endings, blanks around '=', quoted text and comma lists,
    // backslash escapes, @@ and @-wrapped values, a continued line, a key given twice, a
    // percent-encoded section and key, and a line without '='.
    const std::string text =
        "; a comment\n"
        "[Data]\r\n"
        "Source = tiingo   \n"
        "Folder=\"/a path/with, comma\"\n"
        "Items=one , two,\"three, four\"  \n"
        "Escapes=tab\\there \\x20ac euro \\101\n"
        "Quoted=\"  kept  \"  \n"
        "Doubled=@@home\n"
        "Wrapped=@String(text)\n"
        "Gone=@Invalid()\n"
        "Continued=first \\\n"
        "second\n"
        "Premium=0\n"
        "Premium=1\n"
        "[Per%20Cent]\n"
        "Name%U00E9=\xC3\xA9t\xC3\xA9\n"
        "no equals sign here\n";
    test::TempFolder folder;
    folder.write("hand.ini", text);
    // Both readers open the same hand-written file, so any difference is in how they read it.
    const IniFileSettings ours(folder.file("hand.ini"));
    const QtSettingsStore qt(folder.file("hand.ini"));
    // clang-format off
    const std::pair<const char*, const char*> keys[] = {
        {"Data", "Source"},   {"Data", "Folder"},  {"Data", "Items"},   {"Data", "Escapes"},
        {"Data", "Quoted"},   {"Data", "Doubled"}, {"Data", "Wrapped"}, {"Data", "Gone"},
        {"Data", "Continued"}, {"Data", "Premium"}, {"Per Cent", "Name\xC3\xA9"},
    };
    // clang-format on
    for (const auto& [section, key] : keys) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        // Each key must read the same from both, the "(missing)" default included, so a key one
        // reader drops and the other keeps also fails.
        EXPECT_EQ(ours.get(section, key, "(missing)"), qt.get(section, key, "(missing)"));
    }
    // The values themselves, so that a case both read wrongly shows too.
    EXPECT_EQ(ours.get("Data", "Source"), "tiingo");
    // The quotes go and the comma inside them stays.
    EXPECT_EQ(ours.get("Data", "Folder"), "/a path/with, comma");
    // Blanks around unquoted items are dropped, the quoted item keeps its inner comma, and the
    // items are joined with commas.
    EXPECT_EQ(ours.get("Data", "Items"), "one,two,three, four");
    EXPECT_EQ(ours.get("Data", "Escapes"), "tab\there \xE2\x82\xAC euro A");
    // Blanks inside quotes are kept, those after the closing quote are not.
    EXPECT_EQ(ours.get("Data", "Quoted"), "  kept  ");
    EXPECT_EQ(ours.get("Data", "Doubled"), "@home");
    EXPECT_EQ(ours.get("Data", "Wrapped"), "text");
    // A value written as @Invalid() reads as absent, so the default comes back.
    EXPECT_EQ(ours.get("Data", "Gone", "(missing)"), "(missing)");
    // When a key appears twice, the later line wins.
    EXPECT_EQ(ours.get("Data", "Premium"), "1");
}

TEST(IniFile, AMissingFileReadsEmptyAndChangesStayInMemory) {
    test::TempFolder folder;
    // No file exists, so every read falls back to its default until a value is set.
    IniFileSettings settings(folder.file("absent.ini"));
    EXPECT_EQ(settings.get("Data", "Source", "sample"), "sample");
    settings.set("Data", "Source", "stooq");
    EXPECT_EQ(settings.get("Data", "Source"), "stooq");
    settings.remove("Data", "Source");
    EXPECT_EQ(settings.get("Data", "Source", "sample"), "sample");
    // Setting and removing stay in memory; nothing creates the file.
    EXPECT_FALSE(folder.exists("absent.ini"));
}

TEST(IniFile, TheUserFileIsTheOneQtsStoreUses) {
    // Tests must run with their own XDG_CONFIG_HOME so the real user file is never used.
    ASSERT_NE(std::getenv("XDG_CONFIG_HOME"), nullptr) << "tests run with their own XDG_CONFIG_HOME";
    // The file this reader picks for the user must be the one Qt's store opens by default.
    EXPECT_EQ(userSettingsFile(), QtSettingsStore().fileName());
}

}  // namespace
}  // namespace tavrix
