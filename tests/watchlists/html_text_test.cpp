/*
 * Tests htmlToCommaText, which upper-cases HTML, turns each tag into a comma and keeps "<TR" for
 * row tags. It then collapses runs of blanks and commas. With a keyword it keeps only the table
 * around that keyword, either as comma text (Text) or as the table's own HTML (Table). A missing
 * close tag gives no result, while an absent keyword or open tag gives an empty string. Fixed
 * cases pin the details, and a seeded random run checks the routine against a slow reference built
 * from whole-text replacements.
 */
#include "watchlists/html_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace tavrix {
namespace {

// An expected std::nullopt means the call must fail (a missing close tag); an empty string means
// success with nothing found.
struct Case {
    const char* what;
    std::string html, keyword, openTag, closeTag;
    CommaTextMode mode;
    std::optional<std::string> expected;
};

// Removals run once each in the order &GT;, &LT;. So "&L&GT;T;x" loses &GT; to form "&LT;X", which
// the next removal takes, leaving "X". In "&G&LT;T;x" the &LT; removal forms "&GT;" after its turn
// has passed, so "&GT;X" remains.
TEST(HtmlToCommaText, Cases) {
    using enum CommaTextMode;
    // Traced: <TABLE> gives ",", <TR> gives "<TR,", and each <TD> and </TD> gives ",". That yields
    // ",<TR,,IBM,,,INTL BUS MACH,..." before the comma runs collapse to the expected
    // ",<TR,IBM,INTL BUS MACH,85.10,".
    const std::string row = "<TR><TD>IBM</TD><TD>INTL BUS MACH</TD><TD>85.10</TD></TR>";
    // The keyword sits in the inner quotes table, which is itself inside a layout table; the open
    // tag taken is the nearest one before the keyword.
    const std::string nested =
        "<table id=layout><tr><td>menu</td><td><TABLE id=quotes><tr><td>Symbol</td><td>Price</td></tr>"
        "<tr><td>ibm</td><td>85</td></tr></TABLE></td></tr></table>";
    // Price is in the outer table and an inner table follows it. The inner </table> must be
    // skipped with its own open tag, so the text runs to the outer close and leaves out the
    // separate second table.
    const std::string outerWithInner =
        "<table><tr><td>Price</td><td><table><tr><td>x</td></tr></table></td></tr><tr><td>ibm</td></tr></table>"
        "<table><tr><td>other</td></tr></table>";
    // clang-format off
    const std::vector<Case> cases = {
        {"a table row becomes <TR and its cells", "<TABLE>" + row + "</TABLE>", "", "", "", AllText,
         ",<TR,IBM,INTL BUS MACH,85.10,"},
        {"&nbsp; around a symbol leaves the bare symbol", "<td>&nbsp;msft&nbsp;</td>", "", "", "", AllText, ",MSFT,"},
        {"inner text of a link", "<a href=\"/q?s=ibm\">ibm</a>", "", "", "", AllText, ",IBM,"},
        {"commas inside a cell are removed", "<td>1,250</td>", "", "", "", AllText, ",1250,"},
        {"&gt; and &lt; removed, other entities kept", "<td>a &gt; b &lt; c &amp; d</td>", "", "", "", AllText,
         ",A B C &AMP; D,"},
        {"line breaks and tabs removed, blanks collapsed", "<td>\r\n  intl \t bus\n mach  </td>", "", "", "",
         AllText, ", INTL BUS MACH ,"},
        {"a lower-case row tag with attributes", "<tr class=odd><td>a</td></tr>", "", "", "", AllText, "<TR,A,"},
        {"a < with no later > keeps the rest as text", "<td>ibm</td>x < y", "", "", "", AllText, ",IBM,X < Y"},
        {"only a <", "<", "", "", "", AllText, "<"},
        {"empty input, ALLTEXT", "", "", "", "", AllText, ""},
        {"empty input, TEXT", "", "Price", "<TABLE", "</TABLE>", Text, ""},
        {"empty input, TABLE", "", "Price", "<TABLE", "</TABLE>", Table, ""},
        {"keyword not found, TEXT", nested, "Volume", "<TABLE", "</TABLE>", Text, ""},
        {"keyword not found, TABLE", nested, "Volume", "<TABLE", "</TABLE>", Table, ""},
        {"no open tag before the keyword", "<p>Price</p></TABLE>", "Price", "<TABLE", "</TABLE>", Text, ""},
        {"missing close tag fails", "<TABLE><tr><td>Price</td>", "Price", "<TABLE", "</TABLE>", Text, std::nullopt},
        {"missing close tag fails in TABLE mode", "<TABLE><tr><td>Price", "price", "<TABLE", "</TABLE>", Table,
         std::nullopt},
        {"the table around the keyword is the inner one", nested, "Price", "<TABLE", "</TABLE>", Table,
         "<TABLE id=quotes><tr><td>Symbol</td><td>Price</td></tr><tr><td>ibm</td><td>85</td></tr></TABLE>"},
        {"TEXT of the inner table", nested, "price", "<TABLE", "</TABLE>", Text,
         ",<TR,SYMBOL,PRICE,<TR,IBM,85,"},
        {"a table nested after the keyword is skipped with its close", outerWithInner, "Price", "<TABLE", "</TABLE>",
         Text, ",<TR,PRICE,<TR,X,<TR,IBM,"},
        {"the table keeps its letter case and the close tag as given", "<Table><TD>Price</td></Table>", "PRICE",
         "<table", "</table>", Table, "<Table><TD>Price</td></table>"},
        {"removals run in order: a removed &GT; can form a &LT;", "&L&GT;T;x", "", "", "", AllText, "X"},
        {"a removed &LT; does not re-form an earlier entity", "&G&LT;T;x", "", "", "", AllText, "&GT;X"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Comparing optionals makes a failure match only a case that expects std::nullopt.
        EXPECT_EQ(htmlToCommaText(c.html, c.keyword, c.openTag, c.closeTag, c.mode), c.expected) << c.what;
    }
}

// The comma in "7,2" is dropped to give 72, so a number cannot add a field. After each <TR the
// symbol stays the second field.
TEST(HtmlToCommaText, ComponentTableGivesSymbolColumnOffset) {
    const std::string page =
        "<html><body><table><tr><th>Company</th><th>Symbol</th><th>Weight</th></tr>"
        "<tr><td>Intl Business Machines</td><td>IBM</td><td>5.1</td></tr>"
        "<tr><td>Microsoft</td><td>MSFT</td><td>7,2</td></tr></table></body></html>";
    // Empty keyword and tags with AllText convert the whole page.
    auto text = htmlToCommaText(page, "", "", "", CommaTextMode::AllText);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, ",<TR,COMPANY,SYMBOL,WEIGHT,<TR,INTL BUSINESS MACHINES,IBM,5.1,<TR,MICROSOFT,MSFT,72,");
}

// The conversion as first written: every step a whole-text replacement,
// repeated until nothing changes. The routine must give the same result.
std::string literalConversion(std::string w) {
    // One left-to-right pass with no overlap; replaced text is not scanned again. For example,
    // three blanks with "  " to " " give two blanks, which is why the blank and comma steps below
    // loop until nothing changes.
    auto replaceOnce = [](std::string s, const std::string& from, const std::string& to) {
        std::string out;
        std::size_t start = 0, at;
        while ((at = s.find(from, start)) != std::string::npos) {
            out += s.substr(start, at - start) + to;
            start = at + from.size();
        }
        return out + s.substr(start);
    };
    // Upper-casing first lets entity names match in any case, so "&nbsp;" is removed as "&NBSP;".
    for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each removal is a single pass in this order, so text formed by a later removal is never
    // removed by an earlier step.
    for (const char* e : {"&GT;", "&LT;", "&NBSP;", ","}) w = replaceOnce(w, e, "");
    std::string result;
    std::size_t start = 0;
    for (;;) {
        // A '<' with no later '>' ends the tag scan and keeps the rest as text, as in "x < y".
        std::size_t a = w.find('<', start);
        if (a == std::string::npos) {
            result += w.substr(start);
            break;
        }
        std::size_t g = w.find('>', a);
        if (g == std::string::npos) {
            result += w.substr(start);
            break;
        }
        // A tag starting "<TR" keeps those three characters before its comma, so "<TR CLASS=ODD>"
        // becomes "<TR,"; any other tag becomes just ",".
        result += w.substr(start, (w.compare(a, 3, "<TR") == 0 ? a + 3 : a) - start) + ",";
        start = g + 1;
    }
    // Line breaks and tabs are removed only after the tag scan. Blanks are collapsed before
    // commas, and a blank between commas survives, as in ", INTL BUS MACH ,".
    for (const char* c : {"\r", "\n", "\t"}) result = replaceOnce(result, c, "");
    while (result.find("  ") != std::string::npos) result = replaceOnce(result, "  ", " ");
    while (result.find(",,") != std::string::npos) result = replaceOnce(result, ",,", ",");
    return result;
}

// The pieces let entity fragments ("&", "G", "T;") join into &GT; or &LT; only through other
// removals. They also mix tags, blanks, commas and line breaks. The fixed seed 7 makes all 3000
// inputs repeatable, and a failing input is printed.
TEST(HtmlToCommaText, SamePassResultAsRepeatedReplacements) {
    const std::vector<std::string> pieces = {"<",  ">",      "<tr",  "<TD>", "</td>", " ", "  ", ",",   ",,", "\r\n",
                                             "\t", "&nbsp;", "&gt;", "&lt;", "&",     "G", "T;", "ibm", "x"};
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string html;
        // 0 to 24 pieces, so empty input is among those tried.
        int n = static_cast<int>(rng() % 25);
        for (int i = 0; i < n; ++i) html += pieces[rng() % pieces.size()];
        ASSERT_EQ(htmlToCommaText(html, "", "", "", CommaTextMode::AllText), literalConversion(html)) << html;
    }
}

}  // namespace
}  // namespace tavrix
