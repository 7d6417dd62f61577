// The data source of Setup › Data: saved in the settings and the key file,
// read back as saved; what cannot be used reads as sample prices.
#include "config/data_source_settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fakes.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// A store in memory that counts how often it was put into its file.
class FlushCountingStore final : public test::MemorySettingsStore {
public:
    int flushes = 0;
    void flush() override { ++flushes; }
};

// Returns the permission bits of the file at path, masked with 07777 so the file type is dropped,
// or 0 when stat fails, as for a missing file; the key-file test compares the result with 0600.
unsigned modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Builds a DataSourceChoice from all five fields in one call, so each table row below states a
// whole choice; the three strings are moved into it.
DataSourceChoice choiceOf(DataSourceKind kind, std::string urlTemplate, std::string folder, bool premium,
                          std::string key) {
    DataSourceChoice choice;
    choice.kind = kind;
    choice.urlTemplate = std::move(urlTemplate);
    choice.folder = std::move(folder);
    choice.premium = premium;
    choice.key = std::move(key);
    return choice;
}

// Each case saves one choice into a fresh program folder and store, then checks what is stored and
// that loading gives back an equal choice, including a folder kept on a kind that does not use
// one.
TEST(DataSourceSettings, EveryChoiceReadsBackAsSaved) {
    struct Case {
        DataSourceChoice choice;
        const char* source;  // the value of Data/Source
    };
    // clang-format off
    const Case cases[] = {
        {choiceOf(DataSourceKind::Sample, "", "", false, ""), "sample"},
        {choiceOf(DataSourceKind::Stooq, "", "", false, "stooq-key-1"), "stooq"},
        {choiceOf(DataSourceKind::AlphaVantage, "", "", true, "AV KEY"), "alphavantage"},
        {choiceOf(DataSourceKind::Tiingo, "", "/kept/for/later", false, "0123abcd"), "tiingo"},
        {choiceOf(DataSourceKind::Custom, "https://prices.example/{symbol}.csv?from={from}&key={key}", "", false,
                  "custom-key-77"),
         "custom"},
        {choiceOf(DataSourceKind::Folder, "", "/home/me/My Prices", false, ""), "folder"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Labels every failure in this iteration with the expected Data/Source value.
        SCOPED_TRACE(c.source);
        test::TempFolder program;
        FlushCountingStore settings;
        // An empty string from saveDataSource means the save worked; a failed save returns its
        // message instead, as the read-only key test shows.
        ASSERT_EQ(saveDataSource(settings, program.path(), c.choice), "");
        EXPECT_EQ(settings.get("Data", "Source"), c.source);
        EXPECT_EQ(settings.get("Data", "Premium"), c.choice.premium ? "1" : "0");
        // One flush per save: the store is written to its file exactly once, after all its values
        // are set.
        EXPECT_EQ(settings.flushes, 1) << "the data service reads the settings' file";
        // The key is in its own file only, never in the settings.
        for (const auto& [where, value] : settings.values) {
            // An empty key is skipped because find("") matches at position 0 of every value and
            // would fail every setting.
            if (!c.choice.key.empty()) {
                // The store's keys are pairs; where.second, printed on failure, names the setting
                // whose value holds the key.
                EXPECT_EQ(value.find(c.choice.key), std::string::npos) << where.second;
            }
        }
        // The round trip needs DataSourceChoice's operator== to compare every field, the key read
        // back from its file included.
        EXPECT_EQ(loadDataSource(settings, program.path()), c.choice);
    }
}

TEST(DataSourceSettings, NothingSavedReadsAsSamplePricesWithoutAKey) {
    test::TempFolder program;
    test::MemorySettingsStore settings;
    const DataSourceChoice choice = loadDataSource(settings, program.path());
    // An empty store loads as a default-constructed choice, and the default kind is Sample.
    EXPECT_EQ(choice, DataSourceChoice{});
    EXPECT_EQ(choice.kind, DataSourceKind::Sample);
    EXPECT_EQ(readDataKey(program.path()), "");
}

TEST(DataSourceSettings, TheKeyFileIsTheUsersAlone) {
    test::TempFolder program;
    test::MemorySettingsStore settings;
    // The key file is the file "datakey" directly in the program folder.
    const std::string path = dataKeyPath(program.path());
    EXPECT_EQ(path, program.file("datakey"));

    // The key is stored with its surrounding blanks and newline removed, and written with a single
    // trailing "\n".
    ASSERT_EQ(
        saveDataSource(settings, program.path(), choiceOf(DataSourceKind::Stooq, "", "", false, "  first key \n")), "");
    EXPECT_EQ(program.read("datakey"), "first key\n");
    // A newly written key file can be read and written by its owner only.
    EXPECT_EQ(modeOf(path), 0600u);

    // A key file others could read is replaced by a private one.
    ::chmod(path.c_str(), 0644);
    // Saving again after the file was opened to others (0644) writes it back as 0600 with the same
    // content; the change of kind does not affect the key file.
    ASSERT_EQ(saveDataSource(settings, program.path(), choiceOf(DataSourceKind::Tiingo, "", "", false, "first key")),
              "");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(program.read("datakey"), "first key\n");

    // A key written by hand: its first line, without blanks or a CR.
    program.write("datakey", " hand key\r\nsecond line\n");
    // Only the first line counts, trimmed of its blanks and of the CR that a CRLF line end leaves.
    EXPECT_EQ(readDataKey(program.path()), "hand key");

    // No key: no key file.
    ASSERT_EQ(saveDataSource(settings, program.path(), choiceOf(DataSourceKind::Sample, "", "", false, "")), "");
    // A choice with an empty key removes the key file left by the earlier save.
    EXPECT_FALSE(program.exists("datakey"));
}

TEST(DataSourceSettings, AKeyThatCannotBeWrittenSavesNothing) {
    test::TempFolder program;
    test::MemorySettingsStore settings;
    // The old key file is made read-only before the save, so writing the new key fails.
    program.write("datakey", "old\n");
    ::chmod(program.file("datakey").c_str(), 0400);
    const std::string failed =
        saveDataSource(settings, program.path(), choiceOf(DataSourceKind::Stooq, "", "", false, "new"));
    // The message names the key file's full path and why it could not be written.
    EXPECT_EQ(failed, "Cannot write " + program.file("datakey") + ": the file is read-only");
    // The key is written before any setting: when it fails, no Data/Source value is stored and the
    // old file content stays as it was.
    EXPECT_FALSE(settings.has("Data", "Source"));
    EXPECT_EQ(program.read("datakey"), "old\n");
}

// Each case writes raw values into section Data and loads them: a source that is unknown, empty,
// or lacks the address or folder it needs loads as Sample; a name is matched after trimming blanks
// and regardless of case; Premium is true only for exactly "1".
TEST(DataSourceSettings, ValuesThatCannotBeUsedReadAsSamplePrices) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> values;  // keys of section Data
        DataSourceKind kind;
        bool premium;
    };
    // clang-format off
    const Case cases[] = {
        {"an unknown source", {{"Source", "yahoo"}}, DataSourceKind::Sample, false},
        {"an empty source", {{"Source", ""}}, DataSourceKind::Sample, false},
        {"a custom source without its address", {{"Source", "custom"}, {"Template", "  "}}, DataSourceKind::Sample, false},
        {"a folder source without its folder", {{"Source", "folder"}}, DataSourceKind::Sample, false},
        {"a name in capitals with blanks", {{"Source", " Stooq "}}, DataSourceKind::Stooq, false},
        {"premium other than 1", {{"Source", "alphavantage"}, {"Premium", "yes"}}, DataSourceKind::AlphaVantage, false},
        {"premium 1", {{"Source", "alphavantage"}, {"Premium", "1"}}, DataSourceKind::AlphaVantage, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        test::TempFolder program;
        test::MemorySettingsStore settings;
        // Each key of the case's map becomes a key of section Data.
        for (const auto& [key, value] : c.values) settings.set("Data", key, value);
        const DataSourceChoice choice = loadDataSource(settings, program.path());
        EXPECT_EQ(choice.kind, c.kind) << c.what;
        EXPECT_EQ(choice.premium, c.premium) << c.what;
    }
}

// dataSourceRow gives each kind's table row; preset is a C string, empty for kinds without one,
// and takesKey is false only for Sample and Folder.
TEST(DataSourceSettings, EachKindHasItsPresetAndKey) {
    struct Case {
        DataSourceKind kind;
        const char* preset;
        bool takesKey;
    };
    // clang-format off
    const Case cases[] = {
        {DataSourceKind::Sample, "", false},     {DataSourceKind::Stooq, "stooq", true},
        {DataSourceKind::AlphaVantage, "alphavantage", true}, {DataSourceKind::Tiingo, "tiingo", true},
        {DataSourceKind::Custom, "", true},      {DataSourceKind::Folder, "", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(dataSourceRow(c.kind).kind, c.kind);
        EXPECT_STREQ(dataSourceRow(c.kind).preset, c.preset);
        // The row's setting name is printed on failure to tell the kinds apart.
        EXPECT_EQ(takesKey(c.kind), c.takesKey) << dataSourceRow(c.kind).setting;
    }
}

}  // namespace
}  // namespace tavrix
