/*
 * Checks LinkTables against its three files in one folder: setsys.dat holds numbered library
 * entries as five quoted fields, setshow.dat maps tab and button to an entry number, and
 * settab.dat holds tab titles. Tests write bytes, load, edit, save, and compare tables or exact
 * file bytes, often building a second LinkTables on the same folder to read what the first saved.
 * Broken or random input must cost only the bad record. FavoritePages, read from a settings store,
 * is tested last.
 */
#include "browser/link_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "browser/favorite_pages.h"
#include "config/remote_config.h"
#include "fakes.h"
#include "platform/files.h"
#include "read_report_print.h"
#include "temp_folder.h"

namespace tavrix {
namespace {

// Entry 41's URL and the favorite pages are built on this base; nothing is contacted there.
constexpr const char* kServer = "http://127.0.0.1:9999";

// Puts CRLF after every line, the last one included, which is how the saved files end.
std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// Each test gets a fresh folder. make() may be called again on it so that a later LinkTables reads
// what an earlier one saved.
class LinkTablesTest : public ::testing::Test {
protected:
    LinkTables make() { return LinkTables(folder.path(), kServer); }
    test::TempFolder folder;
    test::ScriptedDialogs dialogs;
};

// K95 and K99 become entries 95 and 99, and K96 is unset, so entry 96 has an empty URL. The 47
// lines are entries 0-41 then 95-99, which puts entry 95 at lines[42]; unused entries 42-94 are
// not written.
TEST_F(LinkTablesTest, DefaultLibraryFile) {
    RemoteConfig config;
    config.K95 = "http://charts/d1?s=MSFT";
    config.K99 = "http://charts/g2?s=MSFT";
    LinkTables t = make();
    t.takeChartLinks(config);
    t.setDefaultLinkLibrary();
    ASSERT_TRUE(t.saveLinkLibrary());
    auto bytes = folder.read("setsys.dat");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
    auto lines = files::splitLines(*bytes);
    ASSERT_EQ(lines.size(), 47u);  // entries 0-41 and 95-99
    EXPECT_EQ(
        lines[0],
        R"r(0,"CHART","BigCharts","0|$|","https://bigcharts.marketwatch.com/intchart/frames/frames.asp?symb=MSFT")r");
    EXPECT_EQ(lines[3],
              R"r(3,"CHART","SC-Investor","0||.X","https://www.siliconinvestor.com/research/chart.gsp?s=MSFT")r");
    EXPECT_EQ(
        lines[6],
        R"r(6,"Quote && News","msnQuote","0||","https://moneycentral.msn.com/scripts/webquote.dll?ipage=qd&Symbol=MSFT")r");
    EXPECT_EQ(lines[13],
              R"r(13,"Stock Screen","Stockscreener.com","0||","https://www.stockscreener.com/apps/companysearch/")r");
    EXPECT_EQ(lines[41], std::string(R"r(41,"Help && Education","Online Store","0||",")r") + kServer +
                             R"r(/cgi-bin/store.pl?name=kelvane&action=directory&categ=money.investment&results=")r");
    EXPECT_EQ(lines[42], R"r(95,"Advanced Charting","Detail Chart - 01","1|$|","http://charts/d1?s=MSFT")r");
    EXPECT_EQ(lines[43], R"r(96,"Advanced Charting","Detail Chart - 02","1|$|","")r");
    EXPECT_EQ(lines[46], R"r(99,"Advanced Charting","Glance Chart (99)","1|$|","http://charts/g2?s=MSFT")r");
    // The first 42 lines are entries 0-41 in order, each starting with its number and then ,".
    for (int n = 0; n <= 41; ++n)
        EXPECT_EQ(lines[n].substr(0, std::to_string(n).size() + 2), std::to_string(n) + ",\"");

    const auto& lib = t.library;
    EXPECT_EQ(lib[33].url.substr(0, 47), "https://gif.askresearch.com/GifChartEngine.dll?");
    EXPECT_NE(lib[33].url.find("&symbol=MSFT&country=USA&size=1&interval_min=15&type=1&moving1=0&"), std::string::npos);
    EXPECT_NE(lib[33].url.find("&in_mfi=14&refreshrate=0"), std::string::npos);
    // Entries 33 and 34 differ only in interval and type. One replace of the 22 characters of
    // "interval_min=15&type=1" turns 33 into 34, so the rest of the URL must match byte for byte.
    std::string ask60 = lib[33].url;
    ask60.replace(ask60.find("interval_min=15&type=1"), 22, "interval_min=60&type=2");
    EXPECT_EQ(lib[34].url, ask60);
    EXPECT_EQ(lib[35].url,
              "https://www.askresearch.com/StockChart_ImageOnly.dll?cus=&co=ask&i_chart=0&inm=5&ind=2&idx_sym=&sb=MSFT"
              "&cn=us&size=1&ind2=-6&inm2=-1&ty=1&sca=1&chk_mov=on&mov1=20&mov2=50&mov3=100&boll=0&lin=0&chk_vol=on"
              "&chk_rsi=on&rsi=8&sto1=15&sto2=5&sto3=5&wil=12&chk_macd=on&macd1=12&macd2=25&macd3=9&chk_roc=on"
              "&roc1=16&roc2=8&chk_mfi=on&mfi=14&rsc_sym=INX&ref_rate=180");
    EXPECT_EQ(lib[36].url,
              "https://bigcharts.marketwatch.com/intchart/frames/frmMain.asp?time=3&freq=7&compidx=aaaaa%3A0"
              "&comp=NO_SYMBOL_CHOSEN&ma=5&maval=20%2C50&uf=0&lf=268435456&lf2=2&lf3=4&type=4&style=320&size=2"
              "&startdate=&enddate=&show=true&symb=MSFT");
    // Likewise for 36 and 37, where the replaced text "time=3&freq=7" is 13 characters long.
    std::string big60 = lib[36].url;
    big60.replace(big60.find("time=3&freq=7"), 13, "time=18&freq=8");
    EXPECT_EQ(lib[37].url, big60);
    EXPECT_NE(lib[38].url.find("?time=7&freq=1&"), std::string::npos);
    // Entries 42-94 stay default-constructed in memory as well as absent from the file.
    for (int n = 42; n < 95; ++n) EXPECT_EQ(lib[n], LinkEntry{}) << n;
}

TEST_F(LinkTablesTest, QuickLinkAndTitleFiles) {
    LinkTables t = make();
    ASSERT_TRUE(t.saveQuickLinks());
    ASSERT_TRUE(t.saveTabTitles());
    // Rows are tabs 0-5 and values are library entry numbers. -1 is written as empty quotes,
    // giving 6 × 8 = 48 records; tab 6 is not saved.
    const int table[6][8] = {
        {27, 26, 28, 29, 30, 31, 32, -1}, {8, 7, 9, 6, 10, 11, 12, -1},     {0, 1, 2, 3, 4, 5, -1, -1},
        {33, 34, 35, 36, 37, 38, 39, 40}, {14, 15, 16, 17, 13, 18, -1, -1}, {23, 19, 20, 21, 24, 41, -1, -1},
    };
    std::vector<std::string> expected;
    for (int tab = 0; tab < 6; ++tab)
        for (int b = 0; b < 8; ++b)
            expected.push_back(std::to_string(tab) + "," + std::to_string(b) + ",\"" +
                               (table[tab][b] < 0 ? "" : std::to_string(table[tab][b])) + "\"");
    ASSERT_EQ(expected.size(), 48u);
    EXPECT_EQ(folder.read("setshow.dat"), crlf(expected));
    EXPECT_EQ(folder.read("settab.dat"),
              "Today's Market\r\nQuote && News\r\nCharts\r\nMore Chart\r\nScreen\r\nEducation\r\n");
    for (int b = 0; b < 8; ++b) EXPECT_EQ(t.quickLinks[6][b], "");
    ASSERT_NE(t.quickLinkEntry(4, 4), nullptr);
    EXPECT_EQ(t.quickLinkEntry(4, 4)->name, "Stockscreener.com");
    EXPECT_EQ(t.quickLinkEntry(0, 7), nullptr);
}

TEST(LinkAttributes, Normalisation) {
    // By these cases, a lone number gets two empty fields added, and three fields with a number
    // first are kept. Anything else, such as two or four fields, a non-numeric first field or an
    // empty one, becomes "0||".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", "1||"},     {"0", "0||"},         {"1|$", "0||"},  {"x|$|", "0||"},  {"", "0||"},
        {"0|^|", "0|^|"}, {"1|$|.X", "1|$|.X"}, {"0|||", "0||"}, {"2.5", "2.5||"}, {"|$|", "0||"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(normaliseAttributes(in), out) << in;
}

// Entries in the file replace defaults, and every other entry keeps its default. Attributes are
// normalised as above ("1" becomes "1||", "1|$" becomes "0||"). Entry 96 keeps its saved name and
// URL, but its attributes are forced to "1|$|" despite the saved "0||".
TEST_F(LinkTablesTest, ReadingSetsysNormalisesAndFixesChartEntries) {
    folder.write("setsys.dat", crlf({
                                   R"r(5,"MINE","Mine","1","http://mine/MSFT")r",
                                   R"r(60,"MORE","Sixty","1|$","http://sixty/MSFT")r",
                                   R"r(61,"MORE","SixtyOne","y|$|","http://61/")r",
                                   R"r(96,"Advanced Charting","Saved","0||","http://saved96/")r",
                               }));
    LinkTables t = make();
    t.loadAtStartUp();
    LinkTables defaults = make();
    for (int n = 0; n < kLinkCount; ++n) {
        if (n == 5 || n == 60 || n == 61 || n == 96) continue;
        EXPECT_EQ(t.library[n], defaults.library[n]) << n;
    }
    EXPECT_EQ(t.library[5], (LinkEntry{"MINE", "Mine", "1||", "http://mine/MSFT"}));
    EXPECT_EQ(t.library[60], (LinkEntry{"MORE", "Sixty", "0||", "http://sixty/MSFT"}));
    EXPECT_EQ(t.library[61].attributes, "0||");
    EXPECT_EQ(t.library[96], (LinkEntry{"Advanced Charting", "Saved", "1|$|", "http://saved96/"}));
}

TEST_F(LinkTablesTest, ABrokenSetsysLineCostsOnlyItself) {
    struct Case {
        const char* what;
        std::string bytes;
        bool sevenRead;
        std::vector<SkippedLine> skipped;
    };
    const std::string five = R"r(5,"A","Five","0||","u5")r";
    const std::string n96 = R"r(96,"Advanced Charting","C","0||","u96")r";
    const std::string seven = R"r(7,"A","Seven","0||","u7")r";
    // clang-format off
    const std::vector<Case> cases = {
        {"entry 100", crlf({five, n96, R"r(100,"A","B","0||","u")r", seven}), true,
         {{3, "the entry number 100 is above 99"}}},
        {"a negative number", crlf({five, n96, R"r(-1,"A","B","0||","u")r", seven}), true,
         {{3, "the entry number is not a whole number from 0 to 99"}}},
        {"a 23-digit number", crlf({five, n96, R"r(12345678901234567890123,"A","B","0||","u")r", seven}), true,
         {{3, "the entry number is not a whole number from 0 to 99"}}},
        {"a record cut short", crlf({five, n96}) + R"r(7,"A","Sev)r", false, {{3, "a double quote is not closed"}}},
        {"four fields", crlf({five, n96, R"r(7,"A","Seven","0||")r"}), false, {{3, "it has 4 fields instead of 5"}}},
        {"binary junk", crlf({five, n96}) + std::string("\0\x01\xfe\"junk", 9) + "\r\n" + seven, true,
         {{3, "it has 1 field instead of 5"}}},
        {"a name of 5 KB", crlf({five, n96, "8,\"A\",\"" + std::string(5000, 'n') + "\",\"0||\",\"u\"", seven}), true,
         {{3, "a text is longer than 4096 characters"}}},
        {"a URL of 8 KB is kept", crlf({five, n96, "8,\"A\",\"B\",\"0||\",\"" + std::string(8192, 'u') + "\"", seven}),
         true, {}},
        {"a URL of 9 KB", crlf({five, n96, "8,\"A\",\"B\",\"0||\",\"" + std::string(9000, 'u') + "\"", seven}), true,
         {{3, "a text is longer than 8192 characters"}}},
        {"lone CR line ends", five + "\r" + n96 + "\r" + seven + "\r", true, {}},
        {"LF line ends and blank lines", five + "\n\n" + n96 + "\n" + seven, true, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        folder.write("setsys.dat", c.bytes);
        LinkTables t = make();
        ReadReport report;
        // Skipped lines do not make the load fail; they only land in the report.
        EXPECT_TRUE(t.loadLinkLibrary("setsys.dat", &report)) << c.what;
        EXPECT_EQ(t.library[5].name, "Five") << c.what;
        EXPECT_EQ(t.library[7].name == "Seven", c.sevenRead) << c.what;
        // The whole file was read: the chart entries get their attributes.
        EXPECT_EQ(t.library[96].attributes, "1|$|") << c.what;
        EXPECT_EQ(t.library[0].name, "BigCharts") << c.what;
        EXPECT_EQ(report.skipped(), c.skipped) << c.what;
    }
}

// The fixed seed makes failures repeat. 300 rounds of up to 299 bytes are drawn from the format's
// own delimiters plus two odd bytes, and the same bytes go into all three files. Loading must not
// crash, and saveAll must then return an empty result.
TEST_F(LinkTablesTest, RandomBytesNeverCrashTheReaders) {
    std::mt19937 rng(5);
    const std::string alphabet = "0123456789,\"\r\n |$aZ\x01\xff";
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        int n = static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) bytes += alphabet[rng() % alphabet.size()];
        for (const char* name : {"settab.dat", "setsys.dat", "setshow.dat"}) folder.write(name, bytes);
        LinkTables t = make();
        t.loadAtStartUp();
        EXPECT_TRUE(t.saveAll().empty());
    }
}

TEST_F(LinkTablesTest, BrokenSetshow) {
    // Tab 6 is in range, so "6,7" is read. Button 8 is past the last button (7), so "2,8" is
    // skipped without ending the read.
    folder.write("setshow.dat", crlf({R"r(0,0,"5")r", R"r(6,7,"9")r", R"r(2,8,"1")r", R"r(1,1,"2")r"}));
    LinkTables t = make();
    EXPECT_TRUE(t.loadQuickLinks("setshow.dat"));
    EXPECT_EQ(t.quickLinks[0][0], "5");
    EXPECT_EQ(t.quickLinks[6][7], "9");
    EXPECT_EQ(t.quickLinks[1][1], "2");  // after the out-of-range record: read on
}

TEST_F(LinkTablesTest, TabTitles) {
    int shown = 0;
    LinkTables t = make();
    t.showTabTitles = [&] { ++shown; };
    folder.write("three.dat", "One\r\nTwo && Three\r\nThree\r\n");
    // Only three lines are given, so tabs 3-6 keep their defaults, and "&&" is kept as written.
    EXPECT_TRUE(t.loadTabTitles("three.dat"));
    EXPECT_EQ(t.tabTitles[0], "One");
    EXPECT_EQ(t.tabTitles[1], "Two && Three");
    EXPECT_EQ(t.tabTitles[3], "More Chart");
    EXPECT_EQ(t.tabTitles[6], "Advanced Charting");
    EXPECT_EQ(shown, 1);

    // Lone-CR line ends are accepted. Of eight titles only the first seven, for tabs 0-6, are
    // used.
    folder.write("eight.dat", "1\r2\r3\r4\r5\r6\r7\r8\r");
    EXPECT_TRUE(t.loadTabTitles("eight.dat"));
    EXPECT_EQ(t.tabTitles[6], "7");
    EXPECT_FALSE(t.loadTabTitles("missing.dat"));
    EXPECT_EQ(shown, 2);

    // setTabTitle doubles a lone '&'. The save below writes only the six titles of tabs 0-5, and
    // setDefaultTabTitles also calls the showTabTitles hook.
    t.setTabTitle(1, "Q & A");
    EXPECT_EQ(t.tabTitles[1], "Q && A");
    ASSERT_TRUE(t.saveTabTitles());
    EXPECT_EQ(folder.read("settab.dat"), "1\r\nQ && A\r\n3\r\n4\r\n5\r\n6\r\n");
    t.setDefaultTabTitles();
    EXPECT_EQ(shown, 3);
}

TEST_F(LinkTablesTest, EditsAndRefusals) {
    LinkTables t = make();
    // The second and third arguments end up in the name and group fields. Name, group, URL and
    // attribute parts are trimmed, and '&' is doubled in name and group. Attributes are built as
    // "1" for true, then "$" and ".X" joined by '|'. An empty result means the edit was taken.
    EXPECT_EQ(t.applyLinkEdit(60, " R&D ", "Tools & Co", " http://x/?s=MSFT ", true, " $ ", ".X"), "");
    EXPECT_EQ(t.library[60], (LinkEntry{"Tools && Co", "R&&D", "1|$|.X", "http://x/?s=MSFT"}));

    // Each refusal below returns a non-empty message and leaves entry 60 as it was: a quote in the
    // name or URL, a '|' in an attribute part, entry 100, or a name over 4096 or URL over 8192
    // characters.
    const LinkEntry before = t.library[60];
    EXPECT_NE(t.applyLinkEdit(60, "say \"hi\"", "G", "u", false, "", ""), "");
    EXPECT_NE(t.applyLinkEdit(60, "N", "G", "http://x/?q=\"a\"", false, "", ""), "");
    EXPECT_NE(t.applyLinkEdit(60, "N", "G", "u", false, "a|b", ""), "");
    EXPECT_NE(t.setEntry(100, LinkEntry{"G", "N", "0||", "u"}), "");
    // Texts longer than the link files keep are refused where they are entered.
    EXPECT_EQ(t.applyLinkEdit(60, std::string(5000, 'n'), "G", "u", false, "", ""),
              "A link text cannot be longer than 4096 characters.");
    EXPECT_EQ(t.applyLinkEdit(60, "N", "G", "http://x/" + std::string(9000, 'u'), false, "", ""),
              "A link text cannot be longer than 8192 characters.");
    EXPECT_EQ(t.library[60], before);
    // The URL here is 8009 characters, under the 8192 limit, so it is taken.
    EXPECT_EQ(t.applyLinkEdit(61, "N", "G", "http://x/" + std::string(8000, 'u'), false, "", ""), "");
    EXPECT_EQ(t.setQuickLink(0, 0, "60"), "");
    EXPECT_EQ(t.quickLinks[0][0], "60");
    // setQuickLink refuses a quote, tab 7 and a 5000-character text, keeping "60". linkName
    // returns "" outside 0-99.
    EXPECT_NE(t.setQuickLink(0, 0, "6\"0"), "");
    EXPECT_NE(t.setQuickLink(7, 0, "1"), "");
    EXPECT_NE(t.setQuickLink(0, 0, std::string(5000, '1')), "");
    EXPECT_EQ(t.quickLinks[0][0], "60");
    EXPECT_EQ(t.linkName(60), "R&&D");
    EXPECT_EQ(t.linkName(100), "");
    EXPECT_EQ(t.linkName(-1), "");
}

// An all-empty edit leaves the entry unused. After a save and reload, entry 60, which had no
// default, stays unused, while entry 5 comes back with its default name.
TEST_F(LinkTablesTest, DeletedEntries) {
    LinkTables t = make();
    t.setEntry(60, LinkEntry{"MINE", "Mine", "0||", "http://mine/"});
    ASSERT_TRUE(t.saveLinkLibrary());
    LinkTables second = make();
    second.loadAtStartUp();
    ASSERT_EQ(second.library[60].name, "Mine");
    second.applyLinkEdit(60, "", "", "", false, "", "");  // the user deletes both
    second.applyLinkEdit(5, "", "", "", false, "", "");
    EXPECT_FALSE(second.library[5].used());
    ASSERT_TRUE(second.saveLinkLibrary());
    LinkTables third = make();
    third.loadAtStartUp();
    EXPECT_FALSE(third.library[60].used());
    EXPECT_EQ(third.library[5].name, "WS-City");
}

// A chart entry saved in setsys.dat keeps its saved URL even when a newer RemoteConfig gives
// another one. Only restoreDefaults, after a yes answer, takes the current config's URL and resets
// attributes to "1|$|".
TEST_F(LinkTablesTest, SavedChartEntriesKeepTheirUrlsUntilDefaultsAreRestored) {
    RemoteConfig first, second;
    first.K97 = "http://old/97";
    second.K97 = "http://new/97";
    LinkTables t = make();
    t.takeChartLinks(first);
    t.loadAtStartUp();
    ASSERT_TRUE(t.saveLinkLibrary());
    LinkTables next = make();
    next.takeChartLinks(second);
    next.loadAtStartUp();
    EXPECT_EQ(next.library[97].url, "http://old/97");
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(next.restoreDefaults(dialogs));
    EXPECT_EQ(dialogs.questions.back(), "Restore System Default Setting?");
    EXPECT_EQ(next.library[97].url, "http://new/97");
    EXPECT_EQ(next.library[97].attributes, "1|$|");
}

// Each .dat file that exists, watch.dat included, is copied to a .bak with its bytes unchanged. A
// missing setshow.dat gets no .bak and is not an error, and an empty folder still reports success.
TEST_F(LinkTablesTest, BackupCopiesTheSavedFiles) {
    folder.write("settab.dat", "T\r\n");
    folder.write("setsys.dat", "5,\"A\",\"B\",\"0||\",\"u\"\r\n");
    folder.write("watch.dat", "\"Group\",\"Tech\"\r\n");
    LinkTables t = make();
    t.backup(dialogs);
    EXPECT_EQ(folder.read("settab.bak"), "T\r\n");
    EXPECT_EQ(folder.read("setsys.bak"), "5,\"A\",\"B\",\"0||\",\"u\"\r\n");
    EXPECT_EQ(folder.read("watch.bak"), "\"Group\",\"Tech\"\r\n");
    EXPECT_FALSE(folder.exists("setshow.bak"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Backup Successfully");
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Information);

    test::TempFolder empty;
    LinkTables none(empty.path(), kServer);
    none.backup(dialogs);
    EXPECT_EQ(dialogs.messages.back().text, "Backup Successfully");
}

// Answering no keeps the in-memory edit. Answering yes resets to defaults and then applies the
// backups, so entry 7 returns to its default, entry 5 and the first title come from the backups,
// and the other titles stay default.
TEST_F(LinkTablesTest, RestoreFromBackup) {
    folder.write("setsys.bak", "5,\"BAK\",\"Backed\",\"0||\",\"u\"\r\n");
    folder.write("settab.bak", "Backed Title\r\n");
    LinkTables t = make();
    t.applyLinkEdit(7, "Edited", "G", "u", false, "", "");
    dialogs.questionAnswers = {false};
    EXPECT_FALSE(t.restoreFromBackup(dialogs));
    EXPECT_EQ(dialogs.questions.back(), "Restore From Backup?");
    EXPECT_EQ(t.library[7].name, "Edited");
    dialogs.questionAnswers = {true};
    EXPECT_TRUE(t.restoreFromBackup(dialogs));
    EXPECT_EQ(t.library[7].name, "Y!Option");
    EXPECT_EQ(t.library[5].name, "Backed");
    EXPECT_EQ(t.tabTitles[0], "Backed Title");
    EXPECT_EQ(t.tabTitles[1], "Quote && News");
    EXPECT_FALSE(folder.exists("setsys.dat"));  // written only by a later save
}

// A save into a folder that does not exist gives a Warning message instead of the success text.
TEST_F(LinkTablesTest, SaveChangesNowReportsTheOutcome) {
    LinkTables t = make();
    t.saveChangesNow(dialogs);
    EXPECT_EQ(dialogs.messages.back().text, "Change Saved Successfully");
    EXPECT_TRUE(folder.exists("settab.dat") && folder.exists("setsys.dat") && folder.exists("setshow.dat"));

    LinkTables nowhere(folder.path() + "missing/folder/", kServer);
    nowhere.saveChangesNow(dialogs);
    EXPECT_EQ(dialogs.messages.back().icon, MessageIcon::Warning);
    EXPECT_NE(dialogs.messages.back().text, "Change Saved Successfully");
}

// Defaults come from the server base, and reading writes nothing to the settings. A stored address
// is swapped back to the server's page only when it is that same list's former public address; VL1
// holds another list's path, so it stays. setHomePage and setMarketPages trim their input, and a
// blank home resets to the server root and is stored.
TEST(FavoritePages, DefaultsAndEdits) {
    test::MemorySettingsStore settings;
    FavoritePages pages = readFavoritePages(settings, kServer);
    EXPECT_EQ(pages.home, std::string(kServer) + "/");
    // The market pages are the data server's.
    EXPECT_EQ(pages.market[0], std::string(kServer) + "/mnvl?e=O");
    EXPECT_EQ(pages.market[4], std::string(kServer) + "/mnpg?e=AQ");
    EXPECT_EQ(pages.market[8], std::string(kServer) + "/mnpl?e=NQ");
    EXPECT_EQ(settings.writes, 0);

    // A page stored as the public site that no longer serves them reads as the server's;
    // another stored address stays.
    settings.set("Favorite", "VL0", "https://finance.yahoo.com/mnvl?e=O");
    settings.set("Favorite", "VL1", "https://finance.yahoo.com/mnpg?e=O");  // not that list's former address
    EXPECT_EQ(readFavoritePages(settings, kServer).market[0], std::string(kServer) + "/mnvl?e=O");
    EXPECT_EQ(readFavoritePages(settings, kServer).market[1], "https://finance.yahoo.com/mnpg?e=O");

    settings.set("Favorite", "PG1", "http://mine/pg1");
    EXPECT_EQ(readFavoritePages(settings, kServer).market[4], "http://mine/pg1");

    setHomePage(settings, pages, "  http://home/  ", kServer);
    EXPECT_EQ(settings.get("Favorite", "Home"), "http://home/");
    setHomePage(settings, pages, "   ", kServer);
    EXPECT_EQ(pages.home, std::string(kServer) + "/");
    EXPECT_EQ(settings.get("Favorite", "Home"), std::string(kServer) + "/");

    std::array<std::string, 9> boxes;
    for (int k = 0; k < 9; ++k) boxes[k] = " http://m/" + std::to_string(k) + " ";
    setMarketPages(settings, pages, boxes);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(pages.market[k], "http://m/" + std::to_string(k));
        EXPECT_EQ(settings.get("Favorite", kMarketPageKeys[k]), pages.market[k]);
    }
}

}  // namespace
}  // namespace tavrix
