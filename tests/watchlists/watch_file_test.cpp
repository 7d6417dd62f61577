/*
 * Tests reading and writing watch.dat and building the watch tree together with the generated
 * Index.dat, each in its own TempFolder. watch.dat is a file of quoted records, each holding a
 * kind and a text. The fixture's loadBytes writes raw bytes, resets the tree to the system roots
 * and loads with a ReadReport, which records skipped lines with their 1-based numbers and reasons.
 * build runs buildWatchTree, which writes Index.dat, takes the index subgroups from it, loads
 * watch.dat and pumps events through the CountingEventPump. The cases cover the exact bytes
 * written, round trips, each record kind, damaged and random input and the index file; the last
 * two tests call the record parser and the line splitter directly.
 */
#include "watchlists/watch_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fakes.h"
#include "tree_texts.h"
#include "platform/files.h"
#include "read_report_print.h"
#include "temp_folder.h"
#include "watchlists/index_table.h"
#include "watchlists/record_line.h"

namespace tavrix {
namespace {

using test::Texts;
using test::texts;

// Loading names a scan list through this function, not from watch.dat, which stores only the
// number. That is why number 5 shows as "Q & A" although this function returns "Q && A".
std::string linkName(int n) {
    if (n == 5) return "Q && A";
    if (n == 22) return "Sample-Scan-Watchlist";
    return "Link " + std::to_string(n);
}

// Ends every line with CRLF, the last one included, matching what saveWatchFile writes.
std::string records(const Texts& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

constexpr const char* kServer = "http://127.0.0.1:8642";

class WatchFileTest : public ::testing::Test {
protected:
    void build() { buildWatchTree(tree, folder.path(), kServer, linkName, &pump); }
    // The tree after loading a watch.dat with these bytes over the system roots only.
    void loadBytes(const std::string& bytes) {
        folder.write("watch.dat", bytes);
        tree.clear();
        addSystemRoots(tree);
        // A fresh report for each load keeps skipped() limited to this load's lines.
        report = ReadReport(folder.file("watch.dat"));
        ASSERT_TRUE(loadWatchFile(tree, folder.file("watch.dat"), linkName, &report));
    }
    TreeItem* userList(const std::string& name) { return tree.findRoot(name); }

    test::TempFolder folder;
    test::CountingEventPump pump;
    WatchTree tree;
    ReadReport report;
};

TEST_F(WatchFileTest, WritesTheExampleBytes) {
    addSystemRoots(tree);
    TreeItem* xal = tree.addChild(tree.roots()[0], "AM Airline (XAL)", kKindSubgroup);
    tree.addChild(xal, "AMR", kKindSymbol);
    tree.addChild(tree.roots()[1]->children[0], "VOLUME", kKindSymbol);  // market activity: never written
    TreeItem* tech = tree.addRoot("Tech", kKindGroup);
    TreeItem* ibm = tree.addChild(tech, "IBM", kKindSymbol);
    tree.addChild(tech, "MSFT", kKindSymbol);
    tree.insertAfter(ibm, "DELL", kKindSymbol);  // written in display order
    TreeItem* scan = tree.addChild(tree.roots()[4], "Q & A", listKind(7));
    tree.addChild(scan, "SCANNED", kKindSymbol);  // scan-result symbols: never written

    ASSERT_TRUE(saveWatchFile(tree, folder.file("watch.dat")));
    // Only the index root with its subgroups and symbols, user groups with their symbols, and scan
    // lists are written. A scan list is written as "List" plus its two-digit number, with no name
    // and no symbols. The other system roots and the market-activity symbol do not appear.
    EXPECT_EQ(folder.read("watch.dat"), records({
                                            R"("Group","@ Index Components")",
                                            R"r("Subgroup","AM Airline (XAL)")r",
                                            R"("Symbol","AMR")",
                                            R"("Group","Tech")",
                                            R"("Symbol","IBM")",
                                            R"("Symbol","DELL")",
                                            R"("Symbol","MSFT")",
                                            R"("List","07")",
                                        }));
}

TEST_F(WatchFileTest, SaveThenBuildGivesTheListsBack) {
    build();
    TreeItem* index = tree.roots()[0];
    // The 28 index subgroups come from the Index.dat that build writes.
    ASSERT_EQ(index->children.size(), 28u);
    tree.addChild(index->children[1], "AMGN", kKindSymbol);
    tree.addChild(index->children[1], "BIIB", kKindSymbol);
    TreeItem* tech = tree.addRoot("Tech", kKindGroup);
    for (const char* s : {"MSFT", "IBM", "INTC"}) tree.addChild(tech, s, kKindSymbol);
    tree.addRoot("Empty", kKindGroup);
    tree.addChild(tree.roots()[2]->children[0], "GAINER", kKindSymbol);
    TreeItem* scan = tree.addChild(tree.roots()[4], "Q & A", listKind(5));
    tree.addChild(scan, "ZZ", kKindSymbol);
    ASSERT_TRUE(saveWatchFile(tree, folder.file("watch.dat")));

    WatchTree again;
    buildWatchTree(again, folder.path(), kServer, linkName, &pump);
    ASSERT_EQ(texts(again.roots()), (Texts{"@ Index Components", "@ Volme Leader", "@ Percent % Gainer",
                                           "@ Percent % Loser", "@ Scan Result Watchlist", "Tech", "Empty"}));
    // The "@ Index Components" subgroups read back from watch.dat must reuse the ones built from
    // Index.dat rather than add copies.
    EXPECT_EQ(again.roots()[0]->children.size(), 28u);  // no duplicate index lists
    EXPECT_EQ(texts(again.roots()[0]->children[1]->children), (Texts{"AMGN", "BIIB"}));
    EXPECT_EQ(texts(again.roots()[5]->children), (Texts{"MSFT", "IBM", "INTC"}));
    EXPECT_TRUE(again.roots()[6]->children.empty());
    // The symbol added under a Gainer exchange list was not saved, so it does not return.
    EXPECT_TRUE(again.roots()[2]->children[0]->children.empty());
    ASSERT_EQ(again.roots()[4]->children.size(), 1u);
    EXPECT_EQ(again.roots()[4]->children[0]->text, "Q & A");
    EXPECT_EQ(kindText(again.roots()[4]->children[0]->kind), "List05");
    EXPECT_TRUE(again.roots()[4]->children[0]->children.empty());
    // The build must have pumped events at least once while loading.
    EXPECT_GE(pump.count, 1);
}

// A one- or two-digit number gives a list kind padded to two digits, so "5" becomes List05. A
// leading blank, letters or three digits give no list. In every case the Group record that follows
// still loads.
TEST_F(WatchFileTest, ListRecords) {
    struct Case {
        std::string text;
        Texts kinds;  // kinds of the scan root's children after loading
    };
    const std::vector<Case> cases = {
        {"05", {"List05"}}, {"5", {"List05"}}, {"99", {"List99"}}, {"00", {"List00"}},
        {"0", {}},          {"AB", {}},        {" 5", {}},         {"100", {}},
    };
    for (const auto& c : cases) {
        loadBytes(records({R"("List",")" + c.text + "\"", R"("Group","After")"}));
        Texts kinds;
        for (const TreeItem* i : tree.roots()[4]->children) kinds.push_back(kindText(i->kind));
        EXPECT_EQ(kinds, c.kinds) << c.text;
        EXPECT_NE(userList("After"), nullptr) << c.text;
    }
    loadBytes(records({R"("List","05")"}));
    EXPECT_EQ(tree.roots()[4]->children[0]->text, "Q & A");
}

TEST_F(WatchFileTest, AListNumberThatIsNotWholeIsSkipped) {
    loadBytes(records({R"("Group","Tech")", R"("Symbol","IBM")", R"("List","5x")", R"("Symbol","AFTER")"}));
    EXPECT_EQ(texts(userList("Tech")->children), (Texts{"IBM", "AFTER"}));
    EXPECT_TRUE(tree.roots()[4]->children.empty());
    EXPECT_EQ(report.skipped(), (std::vector<SkippedLine>{{3, "the list number is not a whole number"}}));
}

TEST_F(WatchFileTest, SubgroupRecords) {
    loadBytes(records({
        R"("Symbol","ORPHAN")",         // no current parent yet: skipped
        R"("Subgroup","ORPHAN LIST")",  // skipped as well
        R"("Group","@ Index Components")",
        R"r("Subgroup","Old Index (OLD)")r",  // not in the index table: appended under the index root
        R"("Symbol","OLD1")",
        R"("Subgroup","NYSE")",  // found anywhere in tree order
        R"("Symbol","NYSE1")",
        R"("Group","Mine")",
        R"("Symbol","M1")",
    }));
    EXPECT_EQ(tree.findFirstByText("ORPHAN"), nullptr);
    EXPECT_EQ(tree.findFirstByText("ORPHAN LIST"), nullptr);
    ASSERT_EQ(texts(tree.roots()[0]->children), (Texts{"Old Index (OLD)"}));
    EXPECT_EQ(kindText(tree.roots()[0]->children[0]->kind), "Subgroup");
    EXPECT_EQ(texts(tree.roots()[0]->children[0]->children), (Texts{"OLD1"}));
    // "NYSE" resolves to the first match in tree order, the Volume root's third exchange list, and
    // its symbol goes there.
    EXPECT_EQ(texts(tree.roots()[1]->children[2]->children), (Texts{"NYSE1"}));
    EXPECT_EQ(texts(userList("Mine")->children), (Texts{"M1"}));
}

// Each case damages the third line. That line alone is skipped with its reason, and a line after
// it still loads into Tech.
TEST_F(WatchFileTest, ABrokenRecordCostsOnlyItself) {
    const std::string good = records({R"("Group","Tech")", R"("Symbol","IBM")"});
    const std::string after = R"("Symbol","AFTER")";
    struct Case {
        const char* what;
        std::string bytes;
        Texts tech;
        std::vector<SkippedLine> skipped;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"cut inside a quoted text", good + R"("Symbol","MS)", {"IBM"}, {{3, "a double quote is not closed"}}},
        {"cut after the kind", good + R"("Symbol",)", {"IBM"}, {{3, "the line ends after a comma"}}},
        {"cut after the first field", good + "\"Symbol\"", {"IBM"}, {{3, "it has 1 field instead of 2"}}},
        {"binary junk", good + std::string("\0\xff\x01\"\x7f,,\"\r\n", 10) + "\r\n" + after, {"IBM", "AFTER"},
         {{3, "a double quote is not closed"}}},
        {"text after a closing quote", good + R"("Symbol","A"B")" + "\r\n" + after, {"IBM", "AFTER"},
         {{3, "there is text after a closing double quote"}}},
        {"too many fields", good + R"("Symbol","A","B")" + "\r\n" + after, {"IBM", "AFTER"},
         {{3, "it has 3 fields instead of 2"}}},
        {"a symbol of 10 MB", good + "\"Symbol\",\"" + std::string(10 << 20, 'X') + "\"\r\n" + after,
         {"IBM", "AFTER"}, {{3, "a text is longer than 4096 characters"}}},
        {"a symbol of exactly 4096 characters is kept", good + "\"Symbol\",\"" + std::string(4096, 'X') + "\"",
         {"IBM", std::string(4096, 'X')}, {}},
        {"lone CR line ends", "\"Group\",\"Tech\"\r\"Symbol\",\"IBM\"\r\"Symbol\",\"MSFT\"\r", {"IBM", "MSFT"}, {}},
        {"LF line ends, blank lines, no final end", "\"Group\",\"Tech\"\n\n\"Symbol\",\"IBM\"\n\"Symbol\",\"MSFT\"",
         {"IBM", "MSFT"}, {}},
        // An unknown kind costs only itself, and is named so the file is kept before a rewrite drops it.
        {"an unknown kind", good + records({R"("Folder","X")", R"("Symbol","MSFT")"}), {"IBM", "MSFT"},
         {{3, "the record kind \"Folder\" is unknown"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        loadBytes(c.bytes);
        ASSERT_NE(userList("Tech"), nullptr) << c.what;
        EXPECT_EQ(texts(userList("Tech")->children), c.tech) << c.what;
        EXPECT_EQ(report.skipped(), c.skipped) << c.what;
    }
}

// The fixed seed 11 makes the 500 rounds repeat exactly. Random bytes from an alphabet of record
// fragments follow two good records; the first symbol must survive each load and saving must still
// succeed.
TEST_F(WatchFileTest, RandomBytesNeverCrash) {
    std::mt19937 rng(11);
    const std::string alphabet = "\"\",,\r\n GroupSymbolSubgroupList09@\x01\xff";
    for (int round = 0; round < 500; ++round) {
        std::string bytes = records({R"("Group","Kept")", R"("Symbol","K")"});
        int n = static_cast<int>(rng() % 200);
        for (int i = 0; i < n; ++i) bytes += alphabet[rng() % alphabet.size()];
        loadBytes(bytes);
        ASSERT_EQ(texts(userList("Kept")->children).at(0), "K");
        EXPECT_TRUE(saveWatchFile(tree, folder.file("again.dat")));
    }
}

// A missing watch.dat makes loadWatchFile return false. build still yields the five system roots
// and the 28 index subgroups.
TEST_F(WatchFileTest, MissingFileLeavesTheSystemLists) {
    addSystemRoots(tree);
    EXPECT_FALSE(loadWatchFile(tree, folder.file("watch.dat"), linkName));
    build();
    EXPECT_EQ(tree.roots().size(), 5u);
    EXPECT_EQ(tree.roots()[0]->children.size(), 28u);
}

// Quotes placed directly into item texts are dropped on writing, as records::quoted does below.
// The file therefore reloads as "Tech" holding "AB" and "C".
TEST_F(WatchFileTest, AQuoteThatSlippedInStillWritesWellFormedRecords) {
    addSystemRoots(tree);
    TreeItem* tech = tree.addRoot("Te\"ch", kKindGroup);
    tree.addChild(tech, "A\"B", kKindSymbol);
    tree.addChild(tech, "C", kKindSymbol);
    ASSERT_TRUE(saveWatchFile(tree, folder.file("watch.dat")));
    WatchTree again;
    addSystemRoots(again);
    ASSERT_TRUE(loadWatchFile(again, folder.file("watch.dat"), linkName));
    ASSERT_NE(again.findRoot("Tech"), nullptr);
    EXPECT_EQ(texts(again.findRoot("Tech")->children), (Texts{"AB", "C"}));
}

TEST_F(WatchFileTest, IndexDatIsWrittenAtEveryStart) {
    folder.write("Index.dat", "edited by hand\r\nMine (MINE)\r\nAMEX\r\n");
    build();
    auto lines = files::readTextLines(folder.file("Index.dat"), files::FileKind::List);
    ASSERT_TRUE(lines);
    // Index.dat is rewritten from the built-in table and the hand edits are gone. Its 84 lines are
    // 28 entries of three lines each: address, name and exchange.
    ASSERT_EQ(lines->size(), 84u);
    // The pages are the data server's, whatever the exchange.
    EXPECT_EQ(
        folder.read("Index.dat")->substr(0, 98),
        "http://127.0.0.1:8642/othProd/prodInf/OpPiIndComp.jsp?Product_Symbol=XAL\r\nAM Airline (XAL)\r\nAMEX\r\n");
    EXPECT_EQ((*lines)[30], "http://127.0.0.1:8642/Common/PageViewer.asp?SEC=4&DIR=OPIndexComp&FILE=c-gold.doc");
    EXPECT_EQ((*lines)[31], "CB Gold (GOX)");
    EXPECT_EQ((*lines)[32], "CBOE");
    EXPECT_EQ((*lines)[81], "http://127.0.0.1:8642/products/sectors/mwxcomp.htm");
    EXPECT_EQ((*lines)[82], "MarketWatch 75 (MWX)");
    EXPECT_EQ((*lines)[83], "PHLX");
    const TreeItem* index = tree.roots()[0];
    ASSERT_EQ(index->children.size(), 28u);
    for (std::size_t i = 0; i < 28; ++i) {
        // Subgroup i takes its text from line i*3+1, the name line of entry i.
        EXPECT_EQ(index->children[i]->text, (*lines)[i * 3 + 1]);
        EXPECT_EQ(kindText(index->children[i]->kind), "Subgroup");
    }
    EXPECT_EQ(index->children[7]->text, "AM Broker/Dealer (XBD)");
    EXPECT_EQ(index->children[20]->text, "PH Bank (BKX)");
}

TEST_F(WatchFileTest, IndexFileReading) {
    folder.write("cut.dat", "a1\r\nOne (ONE)\r\nAMEX\r\na2\r\nTwo (TWO)\r\n");
    // Only complete three-line entries are kept, so the trailing two-line fragment is dropped. A
    // missing file gives an empty result.
    auto cut = readIndexFile(folder.file("cut.dat"));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].address, "a1");
    EXPECT_EQ(cut[0].name, "One (ONE)");
    EXPECT_EQ(cut[0].exchange, "AMEX");
    EXPECT_TRUE(readIndexFile(folder.file("missing.dat")).empty());
}

TEST_F(WatchFileTest, IndexDatThatCannotBeWrittenOrReadGivesNoIndexLists) {
    // A directory at Index.dat's path stops both the write and the read. The index root stays
    // empty, but watch.dat still loads.
    std::filesystem::create_directory(folder.file("Index.dat"));
    folder.write("watch.dat", records({R"("Group","Tech")", R"("Symbol","IBM")"}));
    build();
    EXPECT_TRUE(tree.roots()[0]->children.empty());
    EXPECT_EQ(texts(userList("Tech")->children), (Texts{"IBM"}));
}

// parseRecord splits on commas outside quotes and trims blanks around fields, so "1 " becomes "1".
// It returns nullopt for a trailing comma, an unclosed quote or text after a closing quote; an
// empty line is one empty field.
TEST(RecordLine, Fields) {
    struct Case {
        std::string line;
        std::optional<Texts> fields;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {R"("Group","Tech")", Texts{"Group", "Tech"}},
        {R"(5,"CHART","A, B","0||","http://x/?a=1,2")", Texts{"5", "CHART", "A, B", "0||", "http://x/?a=1,2"}},
        {R"( 0 , 1 , "" )", Texts{"0", "1", ""}},
        {R"("a",)", std::nullopt},
        {R"("a", )", std::nullopt},
        {R"("a",,"b")", Texts{"a", "", "b"}},
        {"", Texts{""}},
        {R"("open)", std::nullopt},
        {R"("a"b,"c")", std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(records::parseRecord(c.line), c.fields) << c.line;
    // quoted removes double quotes, CR and LF, then wraps what is left in quotes.
    EXPECT_EQ(records::quoted("a\"b\r\nc"), "\"abc\"");
}

// CRLF, LF and a lone CR each end a line. In "a\r\r\nb\r\n" the first CR ends "a" and the CRLF
// ends an empty line. A final line end adds no line, yet "\r" alone yields one empty line.
TEST(RecordLine, LinesEndedByCrLfLfOrCr) {
    EXPECT_EQ(files::splitLinesAnyEnd("a\r\nb\nc\rd"), (Texts{"a", "b", "c", "d"}));
    EXPECT_EQ(files::splitLinesAnyEnd("a\r\r\nb\r\n"), (Texts{"a", "", "b"}));
    EXPECT_EQ(files::splitLinesAnyEnd(""), Texts{});
    EXPECT_EQ(files::splitLinesAnyEnd("\r"), Texts{""});
}

}  // namespace
}  // namespace tavrix
