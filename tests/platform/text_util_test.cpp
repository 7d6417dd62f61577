// The shared text helpers: the three blank sets, replacement without
// rescanning, ASCII-only case rules and whole numbers.
#include "platform/text_util.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(TextUtil, TrimRemovesOnlyItsBlankSet) {
    struct Case {
        std::string_view text;
        std::string_view blanks;
        std::string_view expected;
        // clang-format off
    } cases[] = {
        {" \tIBM\t ", text::kBlanks, "IBM"},
        {"IBM\r", text::kBlanks, "IBM\r"},           // a CR is no blank for the program's boxes
        {"\t 5 \t", text::kSpaces, "\t 5 \t"},       // the parameter boxes trim spaces only
        {"  5  ", text::kSpaces, "5"},
        {" 12.5\r", text::kBlanksAndReturns, "12.5"},  // a CSV field of a CR LF line
        {"a b", text::kBlanks, "a b"},                // blanks inside stay
        {" \t ", text::kBlanks, ""},
        {"", text::kBlanks, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(text::trimView(c.text, c.blanks), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(text::trim(c.text, c.blanks), c.expected) << '"' << c.text << '"';
    }
    // The default set is spaces and tabs.
    EXPECT_EQ(text::trim(" \tx\t "), "x");
}

TEST(TextUtil, TrimViewPointsIntoTheText) {
    const std::string s = "  MSFT ";
    const std::string_view v = text::trimView(s);
    EXPECT_EQ(v.data(), s.data() + 2);
    EXPECT_EQ(v.size(), 4u);
}

TEST(TextUtil, ReplaceAllGoesLeftToRightWithoutRescanning) {
    struct Case {
        std::string_view text, from, to, expected;
        // clang-format off
    } cases[] = {
        {"http://x?s=(symbol)&t=(symbol)", "(symbol)", "ibm", "http://x?s=ibm&t=ibm"},
        {"a&b&&c", "&", "&&", "a&&b&&&&c"},  // the inserted "&" is not replaced again
        {"a&&&b", "&&", "&", "a&&b"},        // non-overlapping, from the left
        {"a    b", "  ", " ", "a  b"},         // one pass only
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(text::replaceAll(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(TextUtil, PercentEncodeKeepsOnlyUnreservedAndTheGivenCharacters) {
    struct Case {
        std::string_view text, alsoKeep, expected;
        // clang-format off
    } cases[] = {
        {"BRK.B-1_x~", "", "BRK.B-1_x~"},
        {"A&B#C D+E", "", "A%26B%23C%20D%2BE"},  // nothing that ends or splits a query survives
        {"^SPX", "", "%5ESPX"},
        {"^SPX", "^", "^SPX"},
        {"a/b?c=%", "^", "a%2Fb%3Fc%3D%25"},
        {"\xc3\xa9\x7f", "", "%C3%A9%7F"},  // bytes, upper-case hex
        {"", "", ""},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(text::percentEncode(c.text, c.alsoKeep), c.expected) << c.text;
}

TEST(TextUtil, CaseRulesAreAsciiOnly) {
    EXPECT_EQ(text::upper("msft.x ^dji"), "MSFT.X ^DJI");
    EXPECT_EQ(text::lower("MSFT.X"), "msft.x");
    EXPECT_EQ(text::upper("\xe9t\xe9"), "\xe9T\xe9");  // bytes beyond ASCII are left as they are
    EXPECT_TRUE(text::equalsNoCase("About:Blank", "ABOUT:BLANK"));
    EXPECT_FALSE(text::equalsNoCase("abc", "abcd"));
    EXPECT_TRUE(text::startsWithNoCase("https://x", "HTTPS://"));
    EXPECT_FALSE(text::startsWithNoCase("http", "HTTP://"));
    EXPECT_TRUE(text::startsWith("@File@--tech", "@File@--"));
    EXPECT_FALSE(text::startsWith("@file@--tech", "@File@--"));
    EXPECT_TRUE(text::containsNoCase("www.Kelvane.com", "KELVANE"));
    EXPECT_FALSE(text::containsNoCase("www.example.com", "KELVANE"));
}

TEST(TextUtil, WholeNumbers) {
    struct Case {
        std::string_view text;
        bool ok;
        long value;
        // clang-format off
    } cases[] = {
        {"07", true, 7}, {" 42 ", true, 42}, {"999999999", true, 999999999},
        {"1000000000", false, 0},  // more than nine digits
        {"", false, 0}, {"-1", false, 0}, {"1.5", false, 0}, {"1 2", false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        long value = -5;
        EXPECT_EQ(text::parseWholeNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -5) << c.text;
    }
}

TEST(TextUtil, SplitKeepsEmptyPiecesAndAmpersandsRoundTrip) {
    EXPECT_EQ(text::split("1||x", '|'), (std::vector<std::string>{"1", "", "x"}));
    EXPECT_EQ(text::split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(text::storeAmpersands("Q & A"), "Q && A");
    EXPECT_EQ(text::showAmpersands("Q && A"), "Q & A");
    EXPECT_EQ(text::showAmpersands(text::storeAmpersands("a&&b&")), "a&&b&");
}

}  // namespace
}  // namespace tavrix
