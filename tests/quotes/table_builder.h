#pragma once
// Builds small quote tables for tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quotes/number_text.h"
#include "quotes/quote_table.h"

namespace tavrix::test {

struct Bar {
    float open, high, low, close, volume;
};

// A daily table with the given bars (oldest first); dates count up from 2004-01-01.
inline QuoteTable makeTable(const std::vector<Bar>& bars) {
    QuoteTable t;
    t.setHeader("Date,Open,High,Low,Close,Volume", false);
    int row = 0;
    for (const auto& b : bars) {
        ++row;
        int day = row;
        std::string date = std::to_string(2004 + (day - 1) / 336) + "-" + std::to_string(1 + ((day - 1) / 28) % 12) +
                           "-" + std::to_string(1 + (day - 1) % 28);
        t.setRow(row, date + "," + shortestText(b.open) + "," + shortestText(b.high) + "," + shortestText(b.low) + "," +
                          shortestText(b.close) + "," + shortestText(b.volume));
    }
    t.barCount = static_cast<std::int16_t>(row);
    t.lastShownBar = t.barCount;
    return t;
}

// Bars whose open, high, low and close are all the given close.
inline QuoteTable makeCloses(const std::vector<float>& closes) {
    std::vector<Bar> bars;
    for (float c : closes) bars.push_back({c, c, c, c, 1000});
    return makeTable(bars);
}

// A smooth deterministic price path of n bars.
inline std::vector<Bar> wavyBars(int n) {
    std::vector<Bar> bars;
    for (int i = 0; i < n; ++i) {
        float base = 50.0f + 10.0f * std::sin(i * 0.07f) + 3.0f * std::sin(i * 0.31f) + 0.01f * i;
        float open = base + 0.3f * std::sin(i * 1.7f);
        float close = base + 0.3f * std::cos(i * 1.3f);
        float high = std::max(open, close) + 0.4f + 0.2f * std::sin(i * 0.9f);
        float low = std::min(open, close) - 0.4f - 0.2f * std::cos(i * 0.8f);
        bars.push_back({round5(open), round5(high), round5(low), round5(close), 1000.0f + 37.0f * (i % 17)});
    }
    return bars;
}

// Every cell of two tables as text and as the stored number, bit for bit (signs of zero
// included); the first few differences are reported, naming how each table was computed.
inline void expectSameCells(const QuoteTable& expected, const QuoteTable& actual, const std::string& what,
                            const char* expectedBy, const char* actualBy) {
    ASSERT_EQ(expected.columnCount(), actual.columnCount()) << what;
    int reported = 0;
    for (int column = 0; column < expected.columnCount(); ++column)
        for (int row = 0; row < kTableRows; ++row) {
            const auto a = expected.cellNumber(row, column), b = actual.cellNumber(row, column);
            // A cell's text apart from numbers (its own text, a name, a mark), and its number.
            const bool same = expected.textView(row, column) == actual.textView(row, column) &&
                              a.has_value() == b.has_value() &&
                              (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
            if (!same && reported++ < 5)
                ADD_FAILURE() << what << ": row " << row << " column " << column << ": \""
                              << expected.cellText(row, column) << "\" " << expectedBy << ", \""
                              << actual.cellText(row, column) << "\" " << actualBy;
        }
}

inline std::optional<float> value(const QuoteTable& t, int row, const char* column) {
    return t.cellValue(row, t.columnOf(column));
}

}  // namespace tavrix::test
