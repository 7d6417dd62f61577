// Setup › Data's logic: what closing Setup does with a choice, and the one
// message that says how restarting the local data service went.
#include "browser/data_setup.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// Only kind and key are set, and every other field keeps DataSourceChoice's defaults. Tests
// compare saved() against such a value, so a field that apply changed elsewhere would show up as a
// mismatch.
DataSourceChoice stooqWithKey(const std::string& key) {
    DataSourceChoice choice;
    choice.kind = DataSourceKind::Stooq;
    choice.key = key;
    return choice;
}

// Holds what each DataSetup is built on: settings in memory, dialogs that keep every message with
// its icon, a temporary program folder where the key file goes, and the server base. The default
// base is on loopback, so a restart gets asked for.
struct Harness {
    explicit Harness(std::string base = "http://127.0.0.1:8642") : serverBase(std::move(base)) {}

    // The restart callback records the base it was given in asked and returns the canned answer.
    // It captures this, so the Harness must outlive the returned DataSetup and must stay where it
    // is. The last field of the default answer is true, which the cases below pair with a plain
    // restart message.
    DataSetup setup(ServiceRestart answer = {ServiceRestart::Outcome::Restarted, 202, "", true}) {
        return DataSetup(settings, dialogs, program.path(), serverBase, [this, answer](const std::string& base) {
            asked.push_back(base);
            return answer;
        });
    }

    std::string serverBase;
    test::TempFolder program;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    // Every base handed to the restart callback, in call order; empty means apply never asked for
    // a restart.
    std::vector<std::string> asked;
};

// The same changed choice meets five restart answers. Saving happens whatever the answer, so the
// settings, the key file and saved() are checked the same way each time, while only the one
// message and its icon differ.
TEST(DataSetup, AChangedChoiceIsSavedAndTheServiceRestartedWithIt) {
    using Outcome = ServiceRestart::Outcome;
    struct Case {
        const char* what;
        ServiceRestart answer;
        std::string message;
        MessageIcon icon;
    };
    // The prefix every warning below starts with; only a plain restart leaves it out.
    const std::string saved = "The data source (Stooq) is saved";
    // clang-format off
    const Case cases[] = {
        {"restarted", {Outcome::Restarted, 202, "", true},
         "The local data service restarted with the new data source.", MessageIcon::Information},
        {"restarted, but with its command line's source", {Outcome::Restarted, 202, "", false},
         saved + ". The local data service restarted, but it takes its data source from its own command line "
                 "(--upstream or --data), so it goes on without the new one.",
         MessageIcon::Warning},
        {"an older service without the restart", {Outcome::Refused, 405, "Method Not Allowed", true},
         saved + ", but the local data service at http://127.0.0.1:8642 did not restart (405: Method Not Allowed). "
                 "Restart it to use the new source.",
         MessageIcon::Warning},
        {"no service", {Outcome::NoAnswer, 0, "Connection refused", true},
         saved + ", but the local data service at http://127.0.0.1:8642 did not answer (Connection refused). It "
                 "takes the new source when it starts.",
         MessageIcon::Warning},
        {"not back in time", {Outcome::NotBack, 202, "", true},
         saved + ". The local data service at http://127.0.0.1:8642 was restarting but did not answer again in "
                 "time; its log says why.",
         MessageIcon::Warning},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh Harness per case, so asked and messages from an earlier case cannot add to this
        // one's counts.
        Harness h;
        DataSetup data = h.setup(c.answer);
        // The key is trimmed before it is written: "  key-1 " becomes the file text "key-1\n", and
        // saved() reports "key-1".
        EXPECT_TRUE(data.apply(stooqWithKey("  key-1 ")));
        EXPECT_EQ(h.settings.get("Data", "Source"), "stooq");
        EXPECT_EQ(h.program.read("datakey"), "key-1\n");
        EXPECT_EQ(data.saved(), stooqWithKey("key-1"));
        EXPECT_EQ(h.asked, std::vector<std::string>{"http://127.0.0.1:8642"});
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        EXPECT_EQ(h.dialogs.messages[0].text, c.message);
        EXPECT_EQ(h.dialogs.messages[0].icon, c.icon);
    }
}

// Settings and key file already hold this choice; "key-1 " trims to the stored "key-1". The write
// count is taken after seeding, so only apply's writes are counted: none, with no restart and no
// message, and apply still returns true.
TEST(DataSetup, AnUnchangedChoiceDoesNothing) {
    Harness h;
    h.program.write("datakey", "key-1\n");
    h.settings.set("Data", "Source", "stooq");
    const int writes = h.settings.writes;
    DataSetup data = h.setup();
    EXPECT_TRUE(data.apply(stooqWithKey("key-1 ")));
    EXPECT_EQ(h.settings.writes, writes);
    EXPECT_TRUE(h.asked.empty());
    EXPECT_TRUE(h.dialogs.messages.empty());
}

// apply returns false for each case, stores no Data/Source, asks for no restart, and shows exactly
// one message. saved() stays at Sample, which is what it reports when nothing has been stored.
TEST(DataSetup, AChoiceThatCannotBeUsedIsNotSaved) {
    test::TempFolder prices;
    struct Case {
        const char* what;
        DataSourceKind kind;
        std::string urlTemplate;
        std::string folder;
        std::string message;
    };
    const std::string badAddress =
        "The custom address must start with http:// or https:// and hold {symbol} where the symbol goes.";
    // A blank " " counts as no folder. "absent" is never created, and a.csv is written before the
    // loop so it exists but as a file, not a folder.
    const std::string badFolder = "Choose a folder that exists for your own price files.";
    // clang-format off
    const Case cases[] = {
        {"an address without {symbol}", DataSourceKind::Custom, "https://prices.example/all.csv", "", badAddress},
        {"an address of another scheme", DataSourceKind::Custom, "ftp://prices.example/{symbol}", "", badAddress},
        {"no folder", DataSourceKind::Folder, "", " ", badFolder},
        {"a folder that is not there", DataSourceKind::Folder, "", prices.file("absent"), badFolder},
        {"a file for a folder", DataSourceKind::Folder, "", prices.file("a.csv"), badFolder},
    };
    // clang-format on
    prices.write("a.csv", "Date,Close\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        DataSetup data = h.setup();
        DataSourceChoice choice;
        choice.kind = c.kind;
        choice.urlTemplate = c.urlTemplate;
        choice.folder = c.folder;
        EXPECT_FALSE(data.apply(choice));
        EXPECT_FALSE(h.settings.has("Data", "Source"));
        EXPECT_TRUE(h.asked.empty());
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        EXPECT_EQ(h.dialogs.messages[0].text, c.message);
        EXPECT_EQ(data.saved().kind, DataSourceKind::Sample);
    }
}

// A non-loopback base still gets the choice saved and apply returns true, but the callback is
// never called and the message says why.
TEST(DataSetup, AServiceOnAnotherMachineIsNotAskedToRestart) {
    Harness h("http://quotes.example.com:8642");
    DataSetup data = h.setup();
    EXPECT_TRUE(data.apply(stooqWithKey("key-1")));
    EXPECT_TRUE(h.asked.empty());
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text,
              "The data source (Stooq) is saved. The data service at http://quotes.example.com:8642 is not on this "
              "computer, so it was not restarted; the local data service takes the new source when it starts.");
}

// An empty key writes no key file. The message adds the missing-key warning to the restart text,
// and the icon turns from Information to Warning.
TEST(DataSetup, APresetWithoutAKeyIsSavedWithAWarning) {
    Harness h;
    DataSetup data = h.setup();
    EXPECT_TRUE(data.apply(stooqWithKey("")));
    EXPECT_FALSE(h.program.exists("datakey"));
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0].text,
              "The local data service restarted with the new data source. Stooq needs an API key: without one the "
              "data service gives no prices for it.");
    EXPECT_EQ(h.dialogs.messages[0].icon, MessageIcon::Warning);
}

TEST(DataSetup, LoopbackAddresses) {
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8642", true},   {"http://127.3.4.5", true},        {"HTTP://LOCALHOST:80/x", true},
        {"https://localhost", true},       {"http://[::1]:8642", true},       {"http://[::1]", true},
        {"http://[::10]:8642", false},     {"http://128.0.0.1:8642", false},  {"http://localhost.example.com", false},
        {"http://quotes.example.com", false}, {"ftp://127.0.0.1", false},     {"127.0.0.1:8642", false},
        {"http://10.0.0.7:8642", false},
    };
    // clang-format on
    for (const auto& [base, loopback] : cases) EXPECT_EQ(isLoopbackServer(base), loopback) << base;
}

}  // namespace
}  // namespace tavrix
