/*
 * Extracts ticker symbols from a web page's links. pageLinkList flattens a document and its frames
 * into upper-cased link strings with the page address first. extractSymbols locates the clicked
 * symbol in the clicked link and builds a pattern from the text around it. It collects each
 * matching link's symbol through acceptSymbol, which applies the options and lets each symbol in
 * once. A strict pattern including the text after the symbol is tried first, and a loose one only
 * when that finds nothing.
 */
#include "watchlists/symbol_extraction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavrix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The links of a market page as ReadWeb's link list holds them.
std::vector<std::string> marketPage() {
    // The page holds a duplicate IBM, a chart link of another pattern, symbols starting with $ or
    // ., an exchange suffix, and values with a blank, a plus or a comma, which are rejected.
    return pageLinkList("http://h/mnvl?e=O", std::vector<std::vector<std::string>>{{
                                                 "http://h/",
                                                 "http://h/q?s=IBM&d=t",
                                                 "http://h/q/bc?s=IBM",
                                                 "http://h/q?s=MSFT&d=t",
                                                 "http://h/q?s=$COMPX&d=t",
                                                 "http://h/q?s=.DJI&d=t",
                                                 "http://h/q?s=NT.TO&d=t",
                                                 "http://h/q?s=IBM&d=t",
                                                 "http://h/q?s=BRK A&d=t",
                                                 "http://h/q?s=MSFT+INTC&d=t",
                                                 "http://h/q?s=A,B&d=t",
                                                 "http://h/q/bc?s=MSFT",
                                             }});
}

struct Case {
    const char* name;
    const char* link;
    const char* symbol;
    ExtractOptions options;
    std::vector<std::string> expected;
    // The text the symbol box should show after extraction.
    const char* symbolBox;
};

// The suffix defaults to ".L" so the add cases read short.
ExtractOptions opts(bool notInclude, bool strip, bool add, std::string addText = ".L") {
    ExtractOptions o;
    o.notInclude = notInclude;
    o.stripTrailing = strip;
    o.addTrailing = add;
    o.addTrailingText = std::move(addText);
    return o;
}

// The defaults drop $COMPX and .DJI but keep NT.TO. Strip cuts at the dot ("NT.TO" to "NT"), and
// the added suffix is trimmed, with an all-blank one adding nothing. A company name or lower-case
// input is replaced in the box by the key's upper-cased value; a blank symbol finds nothing.
TEST(ExtractSymbols, PatternsAndOptions) {
    // clang-format off
    const Case cases[] = {
        {"every symbol of the clicked link's pattern", "http://h/q?s=IBM&d=t", "IBM", {}, {"IBM", "MSFT", "NT.TO"}, "IBM"},
        {"lower-case input", "http://h/q?s=ibm&d=t", " ibm ", {}, {"IBM", "MSFT", "NT.TO"}, " ibm "},
        {"company name replaced by the key's value", "http://h/q?s=IBM&d=t", "International Business Machines", {},
         {"IBM", "MSFT", "NT.TO"}, "IBM"},
        {"not-include off keeps $ and .", "http://h/q?s=IBM&d=t", "IBM", opts(false, false, false),
         {"IBM", "MSFT", "$COMPX", ".DJI", "NT.TO"}, "IBM"},
        {"strip", "http://h/q?s=IBM&d=t", "IBM", opts(true, true, false), {"IBM", "MSFT", "NT"}, "IBM"},
        {"strip and add", "http://h/q?s=IBM&d=t", "IBM", opts(true, true, true), {"IBM.L", "MSFT.L", "NT.L"}, "IBM"},
        {"add with a blank-padded suffix", "http://h/q?s=IBM&d=t", "IBM", opts(true, true, true, "  .L "),
         {"IBM.L", "MSFT.L", "NT.L"}, "IBM"},
        {"add with an empty suffix adds nothing", "http://h/q?s=IBM&d=t", "IBM", opts(true, false, true, "  "),
         {"IBM", "MSFT", "NT.TO"}, "IBM"},
        {"strict tail only", "http://h/q/bc?s=IBM", "IBM", {}, {"IBM", "MSFT"}, "IBM"},
        {"loose when the tail matches nothing", "http://h/q?s=IBM&d=x", "IBM", {}, {"IBM", "MSFT", "NT.TO"}, "IBM"},
        {"symbol not in the address and no key", "http://h/quote/IBM", "IBM", {}, {}, "IBM"},
        {"empty symbol", "http://h/q?s=IBM&d=t", "  ", {}, {}, "  "},
    };
    // clang-format on
    const std::vector<std::string> page = marketPage();
    for (const Case& c : cases) {
        Extraction e = extractSymbols(c.link, c.symbol, page, c.options);
        EXPECT_THAT(e.symbols, ElementsAreArray(c.expected)) << c.name;
        EXPECT_EQ(e.symbolBox, c.symbolBox) << c.name;
        std::string shown;
        for (const auto& s : c.expected) shown += " " + s;
        // symbolsBox puts a blank before each symbol, so the expected text is rebuilt that way.
        EXPECT_EQ(e.symbolsBox, shown) << c.name;
    }
}

// The symbol may follow a colon, a "symbol=" or "sym=" key or a separator. The strict tail keeps
// only links ending the same way (".HTML;" rejects ".htm"), and after a separator no loose pass
// runs. The loose pattern cuts at the "&" after the prefix, so GE matches but a bare "s=F" does
// not.
TEST(ExtractSymbols, WhereTheSymbolIsLocated) {
    struct Located {
        const char* name;
        const char* link;
        const char* symbol;
        std::vector<std::string> links;
        std::vector<std::string> expected;
        const char* symbolBox;
    };
    // clang-format off
    const Located cases[] = {
        {"after a colon", "http://h/quote:IBM/x", "IBM", {"http://h/quote:MSFT/x", "http://h/quote:GE/y"},
         {"MSFT"}, "IBM"},
        {"the first key that occurs, SYMBOL=", "http://h/quote?symbol=IBM&x=1", "Intl Business",
         {"http://h/quote?symbol=GE&x=1", "http://h/quote?symbol=F&x=2"}, {"GE"}, "IBM"},
        {"key value running to the end", "http://h/quote?sym=IBM", "Intl Business",
         {"http://h/quote?sym=GE", "http://h/quote?sym=HPQ"}, {"GE", "HPQ"}, "IBM"},
        {"after a separator", "http://h/stock-IBM.html", "IBM", {"http://h/stock-MSFT.html", "http://h/stock-GE.htm"},
         {"MSFT"}, "IBM"},
        {"separator only: no loose pass", "http://h/stock-IBM.html", "IBM", {"http://h/stock-GE.htm"}, {}, "IBM"},
        {"loose cuts at the delimiter after the prefix", "http://h/a&b?s=IBM&d=t", "IBM",
         {"http://h/a&b?s=GE&z=1", "http://h/a&b?s=F"}, {"GE"}, "IBM"},
    };
    // clang-format on
    for (const Located& c : cases) {
        // One document holding just this case's links.
        std::vector<std::vector<std::string>> docs{c.links};
        Extraction e = extractSymbols(c.link, c.symbol, pageLinkList("http://h/", docs), {});
        EXPECT_THAT(e.symbols, ElementsAreArray(c.expected)) << c.name;
        EXPECT_EQ(e.symbolBox, c.symbolBox) << c.name;
    }
}

TEST(ExtractSymbols, TheLoosePatternRunsOnlyWhenTheStrictOneFindsNothing) {
    // Strictly only IBM matches "...?S=" + "&D=T;"; loosely GE would too.
    std::vector<std::vector<std::string>> docs{{"http://h/q?s=IBM&d=t", "http://h/q?s=GE&d=w"}};
    const auto page = pageLinkList("http://h/", docs);
    EXPECT_THAT(extractSymbols("http://h/q?s=IBM&d=t", "IBM", page, {}).symbols, ElementsAre("IBM"));
    Extraction loose = extractSymbols("http://h/q?s=IBM&d=z", "IBM", page, {});
    // strict is false when the result came from the loose pattern.
    EXPECT_FALSE(loose.strict);
    EXPECT_THAT(loose.symbols, ElementsAre("IBM", "GE"));
}

// The page address is the list's first entry but is never scanned, so ZZZ is not found. The
// not-include set is shown with its blanks trimmed.
TEST(ExtractSymbols, ThePageAddressIsNotScannedAndTheNotIncludeBoxIsNormalised) {
    std::vector<std::vector<std::string>> docs{{"http://h/q?s=GE&d=t"}};
    ExtractOptions o;
    o.notIncludeSet = " .$^ ";
    Extraction e = extractSymbols("http://h/q?s=IBM&d=t", "IBM", pageLinkList("http://h/q?s=ZZZ&d=t", docs), o);
    EXPECT_THAT(e.symbols, ElementsAre("GE"));
    EXPECT_EQ(e.notIncludeBox, ".$^");
}

// A candidate is rejected when empty or when it holds a blank, a plus or a comma. It is also
// rejected when it starts with a character of the not-include set, or is stripped to nothing. The
// 32-character limit counts the added suffix: 31 + ".L" is 33 and fails.
TEST(AcceptSymbol, RulesOfACandidate) {
    struct Candidate {
        const char* text;
        ExtractOptions options;
        bool accepted;
        const char* stored;
    };
    ExtractOptions dollarOnly;
    dollarOnly.notIncludeSet = "$";
    // clang-format off
    const Candidate cases[] = {
        {"IBM", {}, true, "IBM"},
        {"", {}, false, ""},
        {"BRK A", {}, false, ""},
        {"A+B", {}, false, ""},
        {"A,B", {}, false, ""},
        {"$COMPX", {}, false, ""},
        {".DJI", {}, false, ""},
        {".DJI", dollarOnly, true, ".DJI"},
        {"NT.TO", opts(true, true, false), true, "NT"},
        {".DJI", opts(false, true, false), false, ""},  // stripped to nothing
        {"VOD", opts(true, false, true), true, "VOD.L"},
        // A symbol is at most 32 characters, as the symbol box takes it.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", {}, true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", {}, false, ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", opts(true, false, true), false, ""},  // 31 + ".L"
    };
    // clang-format on
    for (const Candidate& c : cases) {
        SymbolCollector list;
        EXPECT_EQ(acceptSymbol(c.text, c.options, list), c.accepted) << c.text;
        // shown() puts a blank before each accepted symbol, and an empty collector shows "".
        EXPECT_EQ(list.shown(), c.accepted ? std::string(" ") + c.stored : "") << c.text;
    }
}

// A repeat returns false and is not added again.
TEST(AcceptSymbol, EachSymbolOnce) {
    SymbolCollector list;
    EXPECT_TRUE(acceptSymbol("IBM", {}, list));
    EXPECT_TRUE(acceptSymbol("GE", {}, list));
    EXPECT_FALSE(acceptSymbol("IBM", {}, list));
    EXPECT_EQ(list.shown(), " IBM GE");
}

// Each readable document adds its links upper-cased with ";" appended and then an empty entry as
// its end mark. Relative links such as "/x" are kept as they are. Frame 1, which cannot be read,
// adds nothing, not even the end mark, and frames F6 and F7 are not listed at all.
TEST(PageLinkList, DocumentThenAtMostSixReadableFrames) {
    DomDocument doc;
    doc.available = true;
    doc.links = {{"http://h/q?s=ibm", "IBM"}, {"/x", "X"}};
    for (int f = 0; f < 8; ++f) {
        DomDocument frame;
        frame.available = f != 1;
        frame.links = {{"http://f" + std::to_string(f) + "/", "F"}};
        doc.frames.push_back(frame);
    }
    std::vector<std::string> list = pageLinkList("http://h/page", doc);
    EXPECT_THAT(list, ElementsAre("HTTP://H/PAGE", "HTTP://H/Q?S=IBM;", "/X;", "", "HTTP://F0/;", "", "HTTP://F2/;", "",
                                  "HTTP://F3/;", "", "HTTP://F4/;", "", "HTTP://F5/;", ""));
    DomDocument unreadable;
    // A document that cannot be read gives only the upper-cased address.
    EXPECT_THAT(pageLinkList("about:blank", unreadable), ElementsAre("ABOUT:BLANK"));
}

// symbolKeyValue returns the first key's value upper-cased, or "" when the link has no key.
TEST(SymbolKeyValue, FirstKeyOrNothing) {
    EXPECT_EQ(symbolKeyValue("http://h/q?s=ibm&d=t"), "IBM");
    EXPECT_EQ(symbolKeyValue("http://h/quote?symbol=GE"), "GE");
    EXPECT_EQ(symbolKeyValue("http://h/quote/GE"), "");
}

}  // namespace
}  // namespace tavrix
