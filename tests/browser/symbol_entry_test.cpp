// Symbol forms, the placeholder rule, the current-symbol rule and the
// generated Glance-Chart and Detail-Chart pages.
#include <gtest/gtest.h>

#include "browser/chart_pages.h"
#include "platform/html_escape.h"
#include "browser/symbol_entry.h"
#include "browser/url_format.h"
#include "fakes.h"
#include "watchlists/watch_tree.h"

namespace tavrix {
namespace {

// An index form is a symbol that starts with "$" or "^" or ends in ".X" in any case. Such a symbol
// is upper-cased and its marker removed, then the second and third "|" fields of the attributes
// are added as prefix and suffix with blanks removed. For example "ibm.x" with "0|^|" becomes
// "IBM.X", then "IBM", then "^IBM". Any other text, including one with a leading blank, comes back
// unchanged.
TEST(SymbolForLink, IndexFormsTakeTheLinksPrefixAndSuffix) {
    struct Case {
        const char* symbol;
        const char* attributes;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"$COMPX", "0||", "$COMPX"},     // no prefix or suffix: as typed
        {"$COMPX", "0|^|", "^COMPX"},
        {"$COMPX", "0||.X", "COMPX.X"},
        {"$COMPX", "1|$|", "$COMPX"},    // image link
        {"^COMPX", "0|$|", "$COMPX"},
        {"$DJI", "0|^|", "^DJI"},
        {"$dji", "0|^|", "^DJI"},        // upper-cased first
        {"IBM.X", "0|$|", "$IBM"},       // a trailing .X is index form
        {"IBM.XX", "0|$|", "IBM.XX"},    // .XX is not
        {"ibm.x", "0|^|", "^IBM"},
        {"MSFT", "0|^|", "MSFT"},        // plain symbols are left alone
        {"$SPX", "0| ^ | .X ", "^SPX.X"}, // blanks in the attributes are removed
        {"$SPX", "0", "$SPX"},           // "||" appended: both empty
        {"$SPX", "", "$SPX"},
        {"$SPX", "0|", "$SPX"},
        {"$SPX", "0|^", "^SPX"},
        {"$SPX", "0||.X|extra", "SPX.X"},
        {"+A+B", "0|^|", "+A+B"},        // a multi-symbol text is not index form
        {" $SPX", "0|^|", " $SPX"},      // not trimmed here
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(symbolForLink(c.symbol, c.attributes), c.expected) << c.symbol << " with " << c.attributes;
}

// "MSFT" is replaced everywhere first, then "msft". Mixed case such as "Msft" is kept. Text that
// has already been inserted is not scanned again, so "s=MSFT" with "MSFTMSFT" stays "s=MSFTMSFT".
TEST(SymbolEntry, PlaceholderReplacesUpperThenLowerCaseOnly) {
    EXPECT_EQ(substituteSymbol("http://h/q?s=MSFT&t=MSFT", "IBM"), "http://h/q?s=IBM&t=IBM");
    EXPECT_EQ(substituteSymbol("http://h/msft/q?s=MSFT&x=Msft", "IBM"), "http://h/IBM/q?s=IBM&x=Msft");
    EXPECT_EQ(substituteSymbol("http://h/none", "IBM"), "http://h/none");
    // The symbol itself holding the placeholder is not replaced again.
    EXPECT_EQ(substituteSymbol("s=MSFT", "MSFTMSFT"), "s=MSFTMSFT");
}

// The eight flags are checked from index 7 down to 0, and the first one set wins. With 1 and 5
// set, the result is 5. With none set, the result is 0, the same as with only 0 set.
TEST(SymbolEntry, SelectedQuickLinkIsTheFirstSetButtonFromSevenDown) {
    struct Case {
        std::array<bool, 8> set;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {{false, false, false, false, false, false, false, false}, 0},
        {{true, false, false, false, false, false, false, false}, 0},
        {{false, false, false, true, false, false, false, false}, 3},
        {{false, false, false, false, false, false, false, true}, 7},
        {{false, true, false, false, false, true, false, false}, 5},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(selectedQuickLink(c.set), c.expected);
}

TEST(SymbolEntry, ValidUrlFormat) {
    struct Case {
        const char* text;
        bool valid;
        bool showable;
    };
    // clang-format off
    const Case cases[] = {
        {"http://example.com/", true, true},   {"HTTPS://EXAMPLE.COM", true, true}, {"HtTp://x", true, true},
        {"about:blank", false, false},         {"ABOUT:BLANK", false, false},       {"about:home", false, false},
        {"ftp://x", false, false},             {"/home/u/TEMP.htm", false, false}, {"file:///tmp/a", false, false},
        {"", false, false},                    {"http:/x", false, false},           {" http://x", false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(validURLformat(c.text), c.valid) << c.text;
        EXPECT_EQ(showableAddress(c.text), c.showable) << c.text;
    }
}

// The fixture tree has the system roots, an index subgroup "S&P 500 (SPX)" holding the symbol ZZZ,
// and a group "Tech" with symbols A and B. Tech is added after the index root, so it comes later
// in tree order.
class CurrentSymbolTest : public ::testing::Test {
protected:
    void SetUp() override {
        addSystemRoots(tree);
        index = tree.findRoot(kIndexRoot);
        spx = tree.addChild(index, "S&P 500 (SPX)", kKindSubgroup);
        // ZZZ never shows up in the results. A checked subgroup adds "$" and the code in its
        // parentheses, not its children.
        tree.addChild(spx, "ZZZ", kKindSymbol);
        list = tree.addRoot("Tech", kKindGroup);
        a = tree.addChild(list, "A", kKindSymbol);
        b = tree.addChild(list, "B", kKindSymbol);
    }
    WatchTree tree;
    // These point into tree. They stay null until SetUp runs.
    TreeItem *index = nullptr, *spx = nullptr, *list = nullptr, *a = nullptr, *b = nullptr;
};

// Each checked symbol adds "+" and its text, and each checked subgroup adds "+$" and its code, all
// in tree order. So "$SPX" comes before "A" and "B".
TEST_F(CurrentSymbolTest, CheckedSymbolsAndIndexListsJoinInTreeOrder) {
    a->checked = true;
    b->checked = true;
    spx->checked = true;
    // The index list was added before the symbols: tree order puts it first.
    EXPECT_EQ(currentSymbol("", tree), "+$SPX+A+B");
    spx->checked = false;
    // A box that holds only blanks counts as empty.
    EXPECT_EQ(currentSymbol("  ", tree), "+A+B");
}

// This test builds its own tree t and does not use the fixture's tree. Here the index group comes
// after list L, so "$SPX" comes last.
TEST_F(CurrentSymbolTest, ChecksAfterTheSymbolsGiveTheDocumentedOrder) {
    WatchTree t;
    TreeItem* l = t.addRoot("L", kKindGroup);
    t.addChild(l, "A", kKindSymbol)->checked = true;
    t.addChild(l, "B", kKindSymbol)->checked = true;
    TreeItem* g = t.addRoot("Indexes", kKindGroup);
    t.addChild(g, "S&P 500 (SPX)", kKindSubgroup)->checked = true;
    t.addChild(g, "NASDAQ", kKindSubgroup)->checked = true;     // no "( )": adds nothing
    t.addChild(g, "Checked list", kKindGroup)->checked = true;  // other kinds add nothing
    EXPECT_EQ(currentSymbol("", t), "+A+B+$SPX");
}

// The order of precedence is: the trimmed box text, then the checked items, then the selected
// symbol, then "MSFT" as the last resort.
TEST_F(CurrentSymbolTest, BoxFirstThenCheckedThenSelectedSymbolThenMsft) {
    a->checked = true;
    // A non-empty box wins even though A is checked.
    EXPECT_EQ(currentSymbol(" IBM ", tree), "IBM");
    EXPECT_EQ(currentSymbol("", tree), "+A");
    a->checked = false;
    tree.select(b);
    EXPECT_EQ(currentSymbol("", tree), "B");
    tree.select(list);  // a selected list is not a symbol
    EXPECT_EQ(currentSymbol("", tree), "MSFT");
    tree.select(nullptr);
    EXPECT_EQ(currentSymbol("", tree), "MSFT");
}

// The whole text's outer blanks produce no items. Empty items can still appear, as the doubled
// comma and the leading "+" show.
TEST(GlanceChart, ItemsSplitOnBlanksCommasAndPluses) {
    EXPECT_EQ(glanceChartItems("A,, +B"), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_EQ(glanceChartItems("+A+B+$SPX"), (std::vector<std::string>{"", "A", "B", "$SPX"}));
    EXPECT_EQ(glanceChartItems(" MSFT "), (std::vector<std::string>{"MSFT"}));
}

// The empty item makes no image and uses no random values. Each image replaces both "MSFT" and
// "msft" with the item, writes "&" as "&amp;", and appends a dummy pair built from two random
// draws. The draws 0.125 and 0.5 give "mps125=50000", and 0.75 and 0.0625 give "mps750=6250".
TEST(GlanceChart, PageLinesAreExactWithTheDummyQueryPair) {
    test::SequenceRandom random;
    random.values = {0.125, 0.5, 0.75, 0.0625};
    const auto lines = glanceChartPage("http://h/c?s=MSFT&p=d&k=msft", glanceChartItems("A,, +B"), random);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              "<html><head><style>H3 {COLOR: #005400; FONT-FAMILY: Arial, sans-serif; }</style></head><body "
              "bgcolor=#DDDDDD>");
    EXPECT_EQ(lines[1],
              "<center><H3>Glance-Chart</H3>Display many (as many as you want) stock charts in one screen</center><p>");
    EXPECT_EQ(lines[2], "<img src=\"http://h/c?s=A&amp;p=d&amp;k=A&amp;mps125=50000\">");
    EXPECT_EQ(lines[3], "<img src=\"http://h/c?s=B&amp;p=d&amp;k=B&amp;mps750=6250\">");
    EXPECT_EQ(lines[4],
              "<br><br><br><br><br><br><table align=center><tr><td "
              "align=center><br><br><br></td></tr></table></body></html>");
}

// Symbols and templates come out with quotes, angle brackets and "&" written as entities. Blanks
// and "=" are kept, unlike in htmlEscapeAttribute below. A template that is not an http or https
// address gives an empty line.
TEST(GlanceChart, SymbolsAndAddressesFromOutsideCannotAddMarkup) {
    struct Case {
        const char* urlTemplate;
        const char* symbol;
        const char* line;
    };
    // clang-format off
    const Case cases[] = {
        {"http://h/c?s=MSFT", "X><script>alert(1)</script>",
         "<img src=\"http://h/c?s=X&gt;&lt;script&gt;alert(1)&lt;/script&gt;&amp;mps0=0\">"},
        {"http://h/c?s=MSFT", "A\" onerror=\"alert(1)", "<img src=\"http://h/c?s=A&quot; onerror=&quot;alert(1)&amp;mps0=0\">"},
        {"HTTPS://h/c?s=msft x onerror=alert(1)", "IBM", "<img src=\"HTTPS://h/c?s=IBM x onerror=alert(1)&amp;mps0=0\">"},
        // Only web addresses are shown.
        {"javascript:alert(1)//MSFT", "IBM", ""},
        {"file:///etc/hostname?MSFT", "IBM", ""},
        {" http://h/c?s=MSFT", "IBM", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Each case starts with a fresh sequence holding 0, so every line ends in "mps0=0".
        test::SequenceRandom random;
        random.values = {0};
        EXPECT_EQ(chartImageLine(c.urlTemplate, c.symbol, random), c.line) << c.urlTemplate << " " << c.symbol;
    }
    // htmlEscapeAttribute also writes the blank, "=", "'" and "`" as numeric entities.
    EXPECT_EQ(htmlEscapeAttribute("a b=\"c\"&'`"), "a&#32;b&#61;&quot;c&quot;&amp;&#39;&#96;");
}

// Three lines are the header and footer alone. The detail page's fourth line is the image from its
// http address, and the "data:" address is dropped.
TEST(GlanceChart, AnAddressThatIsNoWebAddressGivesAPageWithoutImages) {
    test::SequenceRandom random;
    random.values = {0.5};
    EXPECT_EQ(glanceChartPage("file:///etc/passwd#MSFT", {"A", "B"}, random).size(), 3u);
    EXPECT_EQ(detailChartPage({"data:text/html,MSFT", "http://h/c?s=MSFT"}, "IBM", random).size(), 4u);
}

// Empty URLs are skipped and the others keep their order. The symbol is inserted as given, so
// "$COMPX" keeps its "$".
TEST(DetailChart, OneImagePerDefinedUrlInOrder) {
    test::SequenceRandom random;
    random.values = {0.5};
    const auto lines = detailChartPage({"http://h/a?s=MSFT", "", "http://h/c?s=msft"}, "$COMPX", random);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(
        lines[1],
        "<center><H3>Detail-Chart</H3>Display upto 3 different (timeframe) stock charts in one screen</center><p>");
    EXPECT_EQ(lines[2], "<img src=\"http://h/a?s=$COMPX&amp;mps500=50000\">");
    EXPECT_EQ(lines[3], "<img src=\"http://h/c?s=$COMPX&amp;mps500=50000\">");
    // No symbol or no URL: the page has no images.
    EXPECT_EQ(detailChartPage({"http://h/a?s=MSFT"}, "", random).size(), 3u);
    EXPECT_EQ(detailChartPage({"", "", ""}, "IBM", random).size(), 3u);
}

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

// The accepted cases use letters, "$", "^", ".", "/", "+", commas and blanks, up to 32 characters.
// Empty text is accepted. The refused cases are 33 characters or more, a lone "$", markup, "../",
// "&" and ";".
TEST(PlausibleSymbolTest, TextThatCanNameSymbols) {
    struct Case {
        std::string text;
        bool plausible;
    };
    // clang-format off
    const Case cases[] = {
        {"IBM", true},
        {"ibm", true},
        {"$COMPX", true},
        {"^DJI", true},
        {"BRK.A", true},
        {"BRK/A", true},
        {"NT.TO", true},
        {"+IBM+MSFT", true},   // checked tree symbols
        {"ibm, msft intc", true},
        {"", true},            // left to the current-symbol rule
        {std::string(32, 'A'), true},
        {std::string(33, 'A'), false},
        {std::string(300, 'x'), false},
        {"<script>alert(1)</script>", false},
        {"../../x", false},
        {"$", false},
        {"IBM+<b>", false},
        {"AT&T", false},
        {"IBM;rm", false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(plausibleSymbolText(c.text), c.plausible) << c.text;
}

// The message quotes the text. Text that is too long is cut to 60 characters, with "..." added
// inside the quotes.
TEST(PlausibleSymbolTest, TheMessageNamesTheText) {
    EXPECT_EQ(notASymbolMessage("../../x"),
              "\"../../x\" is not a stock symbol. Please enter a symbol such as MSFT, or several separated by \"+\".");
    const std::string shown = notASymbolMessage(std::string(300, 'x'));
    EXPECT_NE(shown.find(std::string(60, 'x') + "...\""), std::string::npos);
    EXPECT_EQ(shown.find(std::string(61, 'x')), std::string::npos);
}

}  // namespace
}  // namespace tavrix
