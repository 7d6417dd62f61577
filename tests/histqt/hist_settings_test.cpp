// The "HistQT" settings and the symbol list of the window.
#include "histqt/hist_settings.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "histqt/tree_symbols.h"

namespace tavrix {
namespace {

// With an empty store every value is the default; the location is the given data folder plus
// HistQT/.
TEST(HistSettings, NothingSavedGivesTheDefaults) {
    test::MemorySettingsStore store;
    HistSettings v = loadHistSettings(store, "/home/u/tavrix/");
    EXPECT_EQ(v.period, 0);
    EXPECT_TRUE(v.layout.includeHeader);
    const std::array<std::string, 8> headers = {"Date", "Open", "High", "Low", "Close", "Volume", "Finish", "Finish"};
    for (int i = 0; i < 8; ++i) {
        const auto p = static_cast<std::size_t>(i);
        // The first six slots hold FieldItem 0 to 5, named Date to Volume by the headers; slots 6
        // and 7 hold Finish.
        EXPECT_EQ(v.layout.fields[p], i < 6 ? static_cast<FieldItem>(i) : FieldItem::Finish) << i;
        EXPECT_EQ(v.layout.headers[p], headers[p]) << i;
    }
    EXPECT_EQ(v.layout.dateFormat, "YYYYMMDD");
    EXPECT_EQ(v.layout.extension, "txt");
    EXPECT_EQ(v.fileLocation, "/home/u/tavrix/HistQT/");
    // Finish in slot 6 ends the line, so six positions are written.
    EXPECT_EQ(v.layout.writtenPositions(), 6);
}

TEST(HistSettings, SavedChoicesComeBack) {
    test::MemorySettingsStore store;
    HistSettings v;
    v.period = 2;
    v.layout.includeHeader = false;
    v.layout.fields = {FieldItem::Symbol, FieldItem::Date,   FieldItem::Close, FieldItem::Volume,
                       FieldItem::Zeros,  FieldItem::Finish, FieldItem::Open,  FieldItem::High};
    v.layout.headers = {"Ticker", "Day", "Last", "Vol", "00", "Finish", "O", "H"};
    // The surrounding spaces here and below are trimmed: the saved date format reads back as
    // MM-DD-YYYY.
    v.layout.dateFormat = " MM-DD-YYYY ";
    v.layout.extension = " csv";
    v.fileLocation = "/data/quotes/ ";
    saveHistSettings(store, v);
    // Open in slot 6 is stored as its FieldItem number, 1.
    EXPECT_EQ(store.get("HistQT", "6fheader"), "1");
    EXPECT_EQ(store.get("HistQT", "7theader"), "H");
    EXPECT_EQ(store.get("HistQT", "dateformat"), "MM-DD-YYYY");

    HistSettings back = loadHistSettings(store, "/home/u/tavrix/");
    EXPECT_EQ(back.period, 2);
    EXPECT_FALSE(back.layout.includeHeader);
    EXPECT_EQ(back.layout.fields, v.layout.fields);
    EXPECT_EQ(back.layout.headers, v.layout.headers);
    EXPECT_EQ(back.layout.dateFormat, "MM-DD-YYYY");
    EXPECT_EQ(back.layout.extension, "csv");
    EXPECT_EQ(back.fileLocation, "/data/quotes/");
    // Finish in slot 5 ends the line, so five positions are written though slots 6 and 7 hold Open
    // and High.
    EXPECT_EQ(back.layout.writtenPositions(), 5);

    // Values out of range read as the defaults.
    store.set("HistQT", "period", "7");
    store.set("HistQT", "3fheader", "x");
    back = loadHistSettings(store, "/home/u/tavrix/");
    EXPECT_EQ(back.period, 0);
    EXPECT_EQ(back.layout.fields[3], FieldItem::Low);
}

TEST(TreeSymbols, AddingANodesSymbolsToTheList) {
    WatchTree tree;
    TreeItem* tech = tree.addRoot("Tech", kKindGroup);
    for (const char* s : {"B", "C", "D"}) tree.addChild(tech, s, kKindSymbol);
    TreeItem* groups = tree.addRoot("Groups", kKindGroup);
    tree.addChild(groups, "Inner", kKindSubgroup);
    TreeItem* empty = tree.addRoot("Empty", kKindGroup);

    // A group's symbol children go before the list in reverse child order, skipping symbols
    // already there; a symbol node adds only itself; groups without symbol children leave the list
    // as it is.
    struct Case {
        std::string list;
        const TreeItem* node;
        std::string expected;
        // clang-format off
    } cases[] = {
        {"", tech, "D  C  B  "},
        {"A", tech, "D  C  B  A"},
        {"C  A", tech, "D  B  C  A"},                  // symbols in the list are not added twice
        {"A  B", tech->children[1], "C  A  B"},        // one symbol
        {"A  B", tech->children[0], "A  B"},
        {"A  B", groups, "A  B"},                      // children that are not symbols
        {"A  B", empty, "A  B"},
        {"A B", nullptr, "A  B"},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(addTreeSymbols(c.list, c.node), c.expected) << c.list;
    EXPECT_EQ(countSymbols("D  C  B  "), 3);
    // Symbols are split on any whitespace, newlines and CR LF included, so blank text counts as
    // none.
    EXPECT_EQ(countSymbols(" ibm\nmsft\r\n  "), 2);
    EXPECT_EQ(countSymbols(""), 0);
}

}  // namespace
}  // namespace tavrix
