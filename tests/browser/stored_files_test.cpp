// The user's stored files at start-up: a record that cannot be read costs
// only itself, the file as it was is kept beside it byte for byte before the
// program writes it again, and the user is told once which file and line.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "browser/link_library.h"
#include "config/remote_config_protocol.h"
#include "browser/research_browser.h"
#include "fake_main_view.h"
#include "fakes.h"
#include "platform/files.h"
#include "platform/read_report.h"
#include "temp_folder.h"
#include "tree_texts.h"
#include "watchlists/watch_file.h"

namespace fs = std::filesystem;

namespace tavrix {
namespace {

using test::Texts;
using test::texts;

// Reads a fixture from the source tree's tests folder as a List file. When it is missing, the test
// fails and an empty string is returned instead.
std::string fixture(const std::string& folder, const std::string& name) {
    auto bytes = files::readFile(std::string(TAVRIX_SOURCE_DIR) + "/tests/" + folder + "/fixtures/" + name,
                                 files::FileKind::List);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// The copies kept beside a stored file.
std::vector<std::string> keptCopies(const std::string& folder, const std::string& name) {
    std::vector<std::string> copies;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string file = e.path().filename().string();
        // A kept copy is the stored name followed by .unreadable- and a suffix; rfind at position
        // 0 tests only that prefix.
        if (file.rfind(name + ".unreadable-", 0) == 0) copies.push_back(file);
    }
    return copies;
}

// The link tables and the tree as the start-up reads them from a folder.
struct Loaded {
    // The link tables are read first because the tree's callback names entries from them. Notices
    // are collected in that order: tables, then tree.
    explicit Loaded(const std::string& folder) : links(folder, "http://srv") {
        notices = links.loadAtStartUp();
        for (std::string& n : buildWatchTree(tree, folder, "http://srv", [&](int e) { return links.linkName(e); }))
            notices.push_back(std::move(n));
    }
    LinkTables links;
    WatchTree tree;
    std::vector<std::string> notices;
};

Texts symbolsOf(const WatchTree& tree, const std::string& list) {
    const TreeItem* root = tree.findRoot(list);
    // A missing list gives one marker text instead of a crash, so the failure message names the
    // absent list.
    return root ? texts(root->children) : Texts{"(no list " + list + ")"};
}

// Each case writes one stored file into an empty folder, loads it as at start-up and checks which
// records survived. It then checks the single notice and the single kept copy.
TEST(StoredFiles, ABadRecordCostsOnlyItselfAndTheOriginalIsKept) {
    struct Case {
        const char* stored;  // the program folder's file
        std::string bytes;   // its content
        const char* notice;  // the start of the notice after the path; "" for a clean file
        std::function<void(const Loaded&)> check;
    };
    // 10 MiB of T: one title far over the 4096-character limit, so only that line is skipped.
    const std::string longTitle(10 << 20, 'T');
    // clang-format off
    const std::vector<Case> cases = {
        {"watch.dat", fixture("watchlists", "watch_unclosed_quote.dat"),
         ": line 3 could not be read (a double quote is not closed) and was skipped.",
         [](const Loaded& l) {
             EXPECT_EQ(symbolsOf(l.tree, "Mine"), (Texts{"IBM"}));
             EXPECT_EQ(symbolsOf(l.tree, "Second"), (Texts{"MSFT", "INTC"}));
             EXPECT_EQ(symbolsOf(l.tree, "Third"), (Texts{"DELL"}));
             EXPECT_EQ(symbolsOf(l.tree, "Fourth"), (Texts{"CSCO"}));
             EXPECT_EQ(symbolsOf(l.tree, "Fifth"), (Texts{"ORCL"}));
         }},
        {"watch.dat", fixture("watchlists", "watch_list_not_whole.dat"),
         ": line 3 could not be read (the list number is not a whole number) and was skipped.",
         [](const Loaded& l) {
             EXPECT_EQ(symbolsOf(l.tree, "Mine"), (Texts{"IBM", "AFTER"}));
             EXPECT_EQ(texts(l.tree.roots()[4]->children), (Texts{"WS-City"}));  // "List","05"
         }},
        {"watch.dat", fixture("watchlists", "watch_wrong_fields.dat"),
         ": line 3 could not be read (it has 3 fields instead of 2) and was skipped, and 1 more line.",
         [](const Loaded& l) {
             EXPECT_EQ(symbolsOf(l.tree, "Mine"), (Texts{"IBM", "AFTER"}));
             EXPECT_EQ(symbolsOf(l.tree, "Second"), (Texts{"MSFT"}));
         }},
        {"watch.dat", fixture("watchlists", "watch_junk_and_cut_end.dat"),
         ": line 2 could not be read (a double quote is not closed) and was skipped, and 1 more line.",
         [](const Loaded& l) {
             EXPECT_EQ(symbolsOf(l.tree, "Mine"), (Texts{"IBM"}));
             EXPECT_EQ(symbolsOf(l.tree, "Second"), (Texts{"MSFT"}));
         }},
        {"watch.dat", "\"Group\",\"Mine\"\r\n\"Symbol\",\"IBM\"\r\n\"Folder\",\"X\"\r\n\"Symbol\",\"AFTER\"\r\n",
         ": line 3 could not be read (the record kind \"Folder\" is unknown) and was skipped.",
         [](const Loaded& l) { EXPECT_EQ(symbolsOf(l.tree, "Mine"), (Texts{"IBM", "AFTER"})); }},
        {"watch.dat", fixture("watchlists", "watch_clean.dat"), "",
         [](const Loaded& l) { EXPECT_EQ(symbolsOf(l.tree, "Second"), (Texts{"MSFT"})); }},
        {"setsys.dat", fixture("browser", "setsys_bad_lines.dat"),
         ": line 2 could not be read (the entry number is not a whole number from 0 to 99) and was skipped, and 3 "
         "more lines.",
         [](const Loaded& l) {
             EXPECT_EQ(l.links.library[5].name, "Mine");
             // Entries 60 and 61 come after skipped lines, so reading carries on past a bad line.
             EXPECT_EQ(l.links.library[60], (LinkEntry{"MORE", "Sixty", "0||", "http://sixty/MSFT"}));
             EXPECT_EQ(l.links.library[61], (LinkEntry{"MORE", "SixtyOne", "1|$|", "http://61/MSFT"}));
             EXPECT_EQ(l.links.library[7].name, "Y!Option");  // the cut record: the default stays
             EXPECT_EQ(l.links.library[99].attributes, "1|$|");
         }},
        {"setsys.dat", fixture("browser", "setsys_clean.dat"), "",
         [](const Loaded& l) { EXPECT_EQ(l.links.library[5].name, "Mine"); }},
        {"setshow.dat", fixture("browser", "setshow_bad_lines.dat"),
         ": line 3 could not be read (the button number 8 is above 7) and was skipped, and 2 more lines.",
         [](const Loaded& l) {
             EXPECT_EQ(l.links.quickLinks[0][0], "5");
             EXPECT_EQ(l.links.quickLinks[6][7], "9");
             EXPECT_EQ(l.links.quickLinks[1][1], "2");
             EXPECT_EQ(l.links.quickLinks[1][3], "4");
             EXPECT_EQ(l.links.quickLinks[1][2], "9");  // line 6 was cut: the default stays
         }},
        {"settab.dat", "Mine\r\n" + longTitle + "\r\nThird\r\n",
         ": line 2 could not be read (a text is longer than 4096 characters) and was skipped.",
         [](const Loaded& l) {
             EXPECT_EQ(l.links.tabTitles[0], "Mine");
             EXPECT_EQ(l.links.tabTitles[1], "Quote && News");
             EXPECT_EQ(l.links.tabTitles[2], "Third");
         }},
        {"settab.dat", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\nEighth\r\nNinth\r\n",
         ": line 8 could not be read (there are only 7 tabs) and was skipped, and 1 more line.",
         [](const Loaded& l) { EXPECT_EQ(l.links.tabTitles[6], "G"); }},
        {"settab.dat", fixture("browser", "settab_clean.dat"), "",
         [](const Loaded& l) { EXPECT_EQ(l.links.tabTitles[1], "News"); }},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + ": " + (*c.notice ? c.notice : "clean"));
        test::TempFolder folder;
        folder.write(c.stored, c.bytes);
        const Loaded loaded(folder.path());
        c.check(loaded);
        const std::vector<std::string> copies = keptCopies(folder.path(), c.stored);
        // A clean file must give no notice and leave no copy.
        if (!*c.notice) {
            EXPECT_TRUE(loaded.notices.empty());
            EXPECT_TRUE(copies.empty());
            continue;
        }
        // Several bad lines still give one notice per file, with the other lines counted as more
        // lines, and a single copy.
        ASSERT_EQ(loaded.notices.size(), 1u);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(folder.read(copies[0]), c.bytes) << "the original is kept byte for byte";
        // The notice is the full path, the first bad line with its reason, the count of others,
        // and the copy's file name.
        EXPECT_EQ(loaded.notices[0], folder.file(c.stored) + c.notice +
                                         " Everything else was read. The file as it was is kept beside it as " +
                                         copies[0] + ".");
    }
}

// TZ is set to UTC so the copy's name, built from local time, is the same on every machine.
TEST(StoredFiles, TheCopyIsNamedByTheTimeAndMadeOnce) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    test::TempFolder folder;
    const std::string bad = fixture("watchlists", "watch_unclosed_quote.dat");
    folder.write("watch.dat", bad);
    ReadReport report(folder.file("watch.dat"));
    report.skip(3, "a double quote is not closed");
    const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
    // The copy's name is the stored path, .unreadable-, the date as eight digits, a dash, and the
    // time as six digits.
    EXPECT_EQ(unreadableCopyName(folder.file("watch.dat"), when), folder.file("watch.dat.unreadable-20231114-221320"));
    const std::string first = keepUnreadable(report, when);
    EXPECT_NE(first.find("kept beside it as watch.dat.unreadable-20231114-221320."), std::string::npos) << first;
    // Another start with the same damaged file reuses the copy.
    EXPECT_EQ(keepUnreadable(report, when + 60), first);
    EXPECT_EQ(keptCopies(folder.path(), "watch.dat").size(), 1u);
    // A different damaged file in the same second gets its own copy.
    folder.write("watch.dat", bad + "\"Symbol\",\"CUT");
    const std::string second = keepUnreadable(report, when);
    EXPECT_NE(second.find("kept beside it as watch.dat.unreadable-20231114-221320-2."), std::string::npos) << second;
    EXPECT_EQ(folder.read("watch.dat.unreadable-20231114-221320"), bad);
    // A report with no skipped lines keeps nothing and returns an empty notice.
    EXPECT_TRUE(keepUnreadable(ReadReport(folder.file("watch.dat"))).empty());
}

// Start-up through the main window's logic: the notices are shown once, at
// the first activation, and the files written at exit keep every readable
// record while the copies keep the originals.
TEST(StoredFiles, TheUserIsToldOnceAndNothingReadableIsLost) {
    test::TempFolder folder;
    const std::string watch = fixture("watchlists", "watch_unclosed_quote.dat");
    const std::string setsys = fixture("browser", "setsys_bad_lines.dat");
    folder.write("watch.dat", watch);
    folder.write("setsys.dat", setsys);

    test::ScriptedFetcher fetcher;
    test::CountingEventPump events;
    test::MemorySettingsStore settings;
    test::ScriptedDialogs dialogs;
    test::RecordingShell shell;
    test::SequenceRandom random;
    test::FakeMainView view;
    std::array<test::ScriptedBrowserPane, kPaneCount> panes;
    std::array<BrowserPane*, kPaneCount> ptrs{};
    for (std::size_t i = 0; i < panes.size(); ++i) ptrs[i] = &panes[i];
    // The browser runs on fakes for every service, and the panes are passed as an array of
    // pointers.
    ResearchBrowser browser(
        BrowserServices{fetcher, events, settings, dialogs, shell, random, folder.path(), "http://srv"}, view, ptrs);
    fetcher.answers[configurationUrl("http://srv")] =
        "URL:http://srv/start\n" + std::string(protocol::kAcknowledgement) + "0\n";
    // startUp reads the stored files and gathers their notices but shows nothing yet.
    ASSERT_TRUE(browser.startUp());
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing is shown before the window is there";

    // The first activation shows every notice in one warning: setsys.dat first, then a blank line
    // and watch.dat.
    EXPECT_FALSE(browser.activated());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string& told = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(told.find(folder.file("setsys.dat") + ": line 2 could not be read"), 0u) << told;
    EXPECT_NE(told.find("\n\n" + folder.file("watch.dat") + ": line 3 could not be read"), std::string::npos) << told;
    // A second activation adds no message.
    browser.activated();
    EXPECT_EQ(dialogs.messages.size(), 1u) << "told once";

    // shutDown writes the stored files again. Reading them back gives no notices and keeps records
    // from after the bad lines, while each copy still holds its original bytes.
    browser.shutDown();
    // The rewritten files hold every readable record; the copies the originals.
    Loaded again(folder.path());
    EXPECT_TRUE(again.notices.empty());
    EXPECT_EQ(symbolsOf(again.tree, "Fifth"), (Texts{"ORCL"}));
    EXPECT_EQ(again.links.library[61].name, "SixtyOne");
    ASSERT_EQ(keptCopies(folder.path(), "watch.dat").size(), 1u);
    EXPECT_EQ(folder.read(keptCopies(folder.path(), "watch.dat")[0]), watch);
    ASSERT_EQ(keptCopies(folder.path(), "setsys.dat").size(), 1u);
    EXPECT_EQ(folder.read(keptCopies(folder.path(), "setsys.dat")[0]), setsys);
}

}  // namespace
}  // namespace tavrix
