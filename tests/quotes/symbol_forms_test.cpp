/*
 * Table-driven tests check how ticker text is converted between a chart form, a caret form, an
 * exchange-prefixed form and a plain source form, and how it is classed as an index, a plain stock
 * or an index family. Each case pairs an input with the expected output, and a failing expectation
 * prints the input it came from.
 */
#include "quotes/symbol_forms.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

// A name followed by a bracketed ticker yields the ticker. A "$" prefix or ".X" suffix becomes a
// leading dot. An unclosed "a (b" comes back unchanged. "x)(y)" yields the last bracketed part,
// "y".
TEST(SymbolForms, ChartSymbol) {
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"Microsoft (MSFT)", "MSFT"}, {"$SPX", ".SPX"}, {"$COMPX", ".COMPX"}, {"XAU.X", ".XAU"},
        {"INDU.X", ".INDU"},          {"IBM", "IBM"},   {"a (b", "a (b"},      {"", ""},
        {"x)(y)", "y"},
    };
    // clang-format on
    for (auto [in, out] : cases) EXPECT_EQ(chartSymbol(in), out) << in;
}

// Detection ignores case and surrounding spaces (" compq ", "spx"). Dotted stocks such as "BCE.TO"
// or "BRK.A" are neither index nor plain stock, and empty text counts as a plain stock.
TEST(SymbolForms, IndexAndPlainStock) {
    struct Case {
        const char* text;
        bool index, plain;
    };
    // clang-format off
    const Case cases[] = {
        {"MSFT", false, true},  {"^DJI", true, false},  {"BCE.TO", false, false}, {" compq ", true, false},
        {"DJIA", true, false},  {"$SPX", true, false},  {"XAU.X", true, false},   {".XAU", true, false},
        {"BRK.A", false, false}, {"", false, true},     {"spx", true, false},     {"INDU", true, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(isIndexSymbol(c.text), c.index) << c.text;
        EXPECT_EQ(isPlainStockSymbol(c.text), c.plain) << c.text;
    }
}

// Different spellings of one index converge: ".XAU" and "^XAU" both give "^XAU", "INDEX:XAU.X" and
// "XAU". A ".TO" suffix turns into a "TSE:" prefix in exchange form. For the edge case "^.X" the
// caret form is kept, while the exchange form still appends ".X".
TEST(SymbolForms, CaretExchangeAndPlainSourceForms) {
    struct Case {
        const char* text;
        const char* caret;
        const char* exchange;
        const char* plain;
    };
    // clang-format off
    const Case cases[] = {
        {".INDU", "^DJI", "INDEX:INDU", "INDU"},
        {".XAU", "^XAU", "INDEX:XAU.X", "XAU"},
        {"compq", "^IXIC", "INDEX:COMPX", "COMPQ"},
        {"^spx", "^GSPC", "INDEX:SPX.X", "SPX"},
        {"bce.to", "BCE.TO", "TSE:BCE", "BCE.TO"},
        {" msft ", "MSFT", "MSFT", "MSFT"},
        {"^.X", "^.X", "INDEX:.X.X", "X"},
        {"^XAU", "^XAU", "INDEX:XAU.X", "XAU"},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(caretSymbol(c.text), c.caret) << c.text;
        EXPECT_EQ(exchangeSymbol(c.text), c.exchange) << c.text;
        EXPECT_EQ(plainSourceSymbol(c.text), c.plain) << c.text;
    }
    // Both caret and dot prefixes are accepted in any case; a stock symbol gives None.
    EXPECT_EQ(indexFamily("^COMPX"), IndexFamily::Comp);
    EXPECT_EQ(indexFamily(".dji"), IndexFamily::Dji);
    EXPECT_EQ(indexFamily("SPX"), IndexFamily::Spx);
    EXPECT_EQ(indexFamily("MSFT"), IndexFamily::None);
}

}  // namespace
}  // namespace tavrix
