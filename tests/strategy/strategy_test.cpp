/*
 * Tests the pure strategy model: the indicator catalogue and its heading rows, how codes and names
 * are read from item texts, per-code default parameters and source choice, the price and
 * indicator-line sources each slot is offered, validation through a ScriptedDialogs double, the
 * first evaluated bar and the operand list sizes. Validation is tested both ways: missing
 * indicator parameters are warned about and filled with defaults, while an incomplete rule is
 * reported once and changes nothing.
 */
#include "strategy/strategy.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace tavrix {
namespace {

TEST(Strategy, CatalogueTextsCodesAndDefaults) {
    const auto& cat = indicatorCatalogue();
    // Indexed by catalogue position. An empty string marks a row without a code, such as row 0 and
    // the headings at 1, 8, 17 and 29. The 38 entries match the "0 to 37" range in the file
    // reports.
    const char* codes[kCatalogueSize] = {"",     "",    "EMA", "SMA",  "BBAND", "PENV", "PCHL", "",     "",    "BOP",
                                         "MACD", "ROC", "RSI", "STOC", "ULT",   "WPR",  "",     "",     "CMF", "EOM",
                                         "EFI",  "MFI", "PVI", "NVI",  "PVT",   "A/D",  "OBV",  "UDVR", "",    "",
                                         "ATR",  "BBW", "CVI", "ADX",  "CCI",   "ARL",  "ARO",  "TDI"};
    for (int i = 0; i < kCatalogueSize; ++i) {
        EXPECT_EQ(indCode(cat[static_cast<std::size_t>(i)].text), codes[i]) << i;
        // An empty code gives -1 rather than the first row without a code.
        EXPECT_EQ(cataloguePosition(codes[i]), codes[i][0] ? i : -1) << i;
    }
    // Every heading row is 37 characters, starting with "==" and padded with '=' to the end.
    for (int header : {1, 8, 17, 29}) {
        std::string_view text = cat[static_cast<std::size_t>(header)].text;
        EXPECT_EQ(text.size(), 37u) << header;
        EXPECT_EQ(text.substr(0, 2), "==");
        EXPECT_EQ(text.back(), '=');
    }
    EXPECT_EQ(cat[29].text, "==VOLATILITY & TREND ANALYSIS========");
    EXPECT_EQ(cat[15].text, "  Williams' %R (WPR)");
    EXPECT_EQ(cat[0].text, "");
    // Positions outside 0 to 37, such as 38 and -1, give an empty text.
    EXPECT_EQ(catalogueText(38), "");
    EXPECT_EQ(catalogueText(-1), "");
}

// The code is the text inside the parentheses, and the name is the text before " (". ")x(" has its
// parentheses the wrong way round and gives neither. "a()" gives the name "a" with an empty code.
TEST(Strategy, NamesAndCodesOfItemTexts) {
    const struct {
        const char* text;
        const char* code;
        const char* name;
    } cases[] = {{"  Bollinger Bands (BBAND)", "BBAND", "Bollinger Bands"},
                 {"  MACD & Histogram (MACD)", "MACD", "MACD & Histogram"},
                 {"  Volume Accumulation (A/D)", "A/D", "Volume Accumulation"},
                 {"==OVERLAY ANALYSIS===================", "", ""},
                 {"", "", ""},
                 {")x(", "", ""},
                 {"a()", "", "a"}};
    for (const auto& c : cases) {
        EXPECT_EQ(indCode(c.text), c.code) << c.text;
        EXPECT_EQ(indName(c.text), c.name) << c.text;
    }
}

TEST(Strategy, DefaultsAndSources) {
    const struct {
        const char* code;
        const char *p1, *p2, *p3;
        int source;
        bool selectable;
    } cases[] = {{"SMA", "13", "25", "50", 4, true},
                 {"ATR", "14", "---", "---", 4, false},
                 {"PCHL", "20", "---", "---", 4, false},
                 {"RSI", "14", "---", "---", 4, true},
                 {"MACD", "12", "26", "9", 4, true},
                 {"TDI", "20", "---", "---", 4, false},
                 {"", "", "", "", 0, true}};
    for (const auto& c : cases) {
        // Starts from non-default values, to show which fields applyDefaults overwrites: the three
        // parameters and the source, never the indicator.
        IndicatorSlot slot{5, "x", "y", "z", 9};
        applyDefaults(slot, c.code);
        EXPECT_EQ(slot.param1, c.p1) << c.code;
        EXPECT_EQ(slot.param2, c.p2) << c.code;
        EXPECT_EQ(slot.param3, c.p3) << c.code;
        EXPECT_EQ(slot.source, c.source) << c.code;
        EXPECT_EQ(slot.indicator, 5);
        EXPECT_EQ(sourceSelectable(c.code), c.selectable) << c.code;
    }
    // "fixed" in the catalogue is exactly what cannot choose a source.
    for (const auto& item : indicatorCatalogue())
        if (item.source != SourceUse::None) {
            EXPECT_EQ(sourceSelectable(indCode(item.text)), item.source == SourceUse::List) << item.text;
        }

    // Slot 1 is offered a blank entry and the four prices, so Close is 4.
    EXPECT_EQ(sourceList(1), (std::vector<std::string>{"", "Open", "High", "Low", "Close"}));
    auto third = sourceList(3);
    // Slot n is offered 5 + 3 × (n - 1) entries, three lines for each earlier slot. Slot 3 gets 5
    // + 6 = 11, and slot 8 gets 5 + 21 = 26.
    ASSERT_EQ(third.size(), 11u);
    EXPECT_EQ(third[5], "Indicator #1 - Line 1");
    EXPECT_EQ(third[10], "Indicator #2 - Line 3");
    EXPECT_EQ(sourceList(8).size(), 26u);

    Strategy s;
    s.indicatorSlots[2].source = 10;
    // slotSourceText takes a slot index counted from 0, so index 2 is slot 3 with its 11 entries,
    // and source 10 is the last one.
    EXPECT_EQ(slotSourceText(s, 2), "Indicator #2 - Line 3");
    s.indicatorSlots[2].source = 11;  // not offered to slot 3
    // Source 11 lies past slot 3's list, so the text is empty.
    EXPECT_EQ(slotSourceText(s, 2), "");
    s.indicatorSlots[2].source = 3;
    EXPECT_EQ(slotSourceText(s, 2), "Low");
}

TEST(Strategy, ValidationWarnsAndResetsMissingParameters) {
    test::ScriptedDialogs dialogs;
    Strategy s;
    // One non-empty parameter is enough for EMA. " 5 " is trimmed, and its source 1 stays because
    // no warning is given.
    s.indicatorSlots[0] = {2, "", "", " 5 ", 1};     // EMA: one period is enough
    s.indicatorSlots[1] = {2, "", "", "", 1};        // EMA without periods
    s.indicatorSlots[2] = {4, "20", "0", "---", 0};  // BBAND needs both
    s.indicatorSlots[3] = {1, "", "", "", 0};        // a group header: empty
    s.indicatorSlots[4] = {10, "12", "26", "x", 2};  // MACD needs three
    // validate still returns true after warnings. Only the three slots that lack parameters
    // produce a message, and the heading slot produces none.
    EXPECT_TRUE(validate(s, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Indicator Definition Line # 2 -- EMA -- Required Parameters not supplied\r\rClick OK to use default "
              "parameter value");
    EXPECT_EQ(dialogs.messages[1].text,
              "Indicator Definition Line # 3 -- Bollinger Bands -- Required Parameters not supplied\r\rClick OK to use "
              "default parameter value");
    EXPECT_EQ(dialogs.messages[2].text.rfind("Indicator Definition Line # 5 -- MACD & Histogram -- Required", 0), 0u);
    for (const auto& m : dialogs.messages) EXPECT_EQ(m.icon, MessageIcon::Warning);
    EXPECT_EQ(s.indicatorSlots[0], (IndicatorSlot{2, "", "", "5", 1}));
    // A warned slot gets default values in its missing parameters and source 4. In slot 3, "20"
    // and "---" stay and the "0" becomes "2".
    EXPECT_EQ(s.indicatorSlots[1], (IndicatorSlot{2, "20", "50", "100", 4}));
    EXPECT_EQ(s.indicatorSlots[2], (IndicatorSlot{4, "20", "2", "---", 4}));
    EXPECT_EQ(s.indicatorSlots[4], (IndicatorSlot{10, "12", "26", "9", 4}));
}

// Each case must give exactly one message for the first bad rule, or none, and validate must leave
// the strategy as it was.
TEST(Strategy, ValidationReportsTheFirstIncompleteRule) {
    struct Case {
        const char* what;
        void (*arrange)(Strategy&);
        const char* message;  // nullptr: valid
    };
    // clang-format off
    const Case cases[] = {
        {"all empty", [](Strategy&) {}, nullptr},
        {"complete rules",
         [](Strategy& s) {
             s.bullRules[0] = {1, 1, 1, 2};
             s.sellRules[5] = {1, 1, 2, 8};
         },
         nullptr},
        {"buy without direction", [](Strategy& s) { s.buyRules[0] = {1, 1, 0, 0}; },
         "Error in Buy Signal Definition #1"},
        {"bear 2 before buy 1",
         [](Strategy& s) {
             s.buyRules[0] = {1, 0, 0, 0};
             // With both set, the bear rule is the one reported.
             s.bearRules[1] = {0, 0, 1, 0};
         },
         "Error in Bear Trend Definition #2"},
        {"bull 3", [](Strategy& s) { s.bullRules[2] = {1, 1, 1, 0}; }, "Error in Bull Trend Definition #3"},
        {"close rule", [](Strategy& s) { s.buyRules[4] = {0, 0, 0, 3}; }, "Error in Buy Signal Definition #5"},
        {"cover rule", [](Strategy& s) { s.sellRules[3] = {2, 0, 1, 3}; }, "Error in Sell Signal Definition #4"},
        {"negative positions count as empty", [](Strategy& s) { s.sellRules[0] = {-1, -1, -1, -1}; }, nullptr},
    };
    // clang-format on
    for (const auto& c : cases) {
        test::ScriptedDialogs dialogs;
        Strategy s;
        c.arrange(s);
        Strategy before = s;
        EXPECT_EQ(validate(s, dialogs), c.message == nullptr) << c.what;
        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
            EXPECT_EQ(dialogs.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(dialogs.messages.empty()) << c.what;
        }
        EXPECT_EQ(s, before) << c.what;
    }
}

// The result is the largest parameter over all slots plus 5, and 5 when none counts. For example,
// 100 + 5 = 105.
TEST(Strategy, FirstEvaluatedBar) {
    Strategy s;
    EXPECT_EQ(firstEvaluatedBar(s), 5);
    s.indicatorSlots[0] = {2, "20", "50", "100", 4};
    s.indicatorSlots[5] = {12, "14", "---", "", 4};
    EXPECT_EQ(firstEvaluatedBar(s), 105);
    // Empty slots still count. "abc" and "32768" are not counted, and 150.5 rounds to 150, giving
    // 155.
    s.indicatorSlots[7] = {0, "abc", "32768", "150.5", 0};  // empty slots count; 150.5 rounds to 150
    EXPECT_EQ(firstEvaluatedBar(s), 155);
    Strategy negative;
    negative.indicatorSlots[0].param1 = "-50";
    // A negative parameter does not count, so the result stays 5.
    EXPECT_EQ(firstEvaluatedBar(negative), 5);
    negative.indicatorSlots[1].param2 = "32767";
    // 32767 is still counted: 32767 + 5 = 32772.
    EXPECT_EQ(firstEvaluatedBar(negative), 32772);
}

TEST(Strategy, OperandLists) {
    // trendLeftList has 15 entries, which is why the store test holds a bull rule's left side to 0
    // to 14.
    EXPECT_EQ(trendLeftList().size(), 15u);
    EXPECT_EQ(trendRightList().size(), 26u);
    EXPECT_EQ(signalLineList().size(), 8u);
    EXPECT_EQ(signalOperandList().size(), 19u);
    EXPECT_EQ(trendRightList()[19], "Prev-Line1");
    EXPECT_EQ(signalOperandList()[18], "-100");
    EXPECT_EQ(comparisonList()[3], ">=");
    EXPECT_EQ(crossList()[2], "CrossDown");
    EXPECT_EQ(slotChoiceList()[8], "Indicator #8");
}

}  // namespace
}  // namespace tavrix
