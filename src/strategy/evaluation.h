#pragma once
// Trend bars and signals: writes TREND ("U", "D", "") and SIGNAL ("B", "S",
// "XB", "XS", "") over bars firstEvaluatedBar..barCount.
#include "quotes/quote_table.h"
#include "strategy/strategy.h"

namespace tavrix {

// markTrend, markSignals and cleanSignals, in this order.
void evaluateStrategy(QuoteTable& table, const Strategy& strategy);
void markTrend(QuoteTable& table, const Strategy& strategy);
void markSignals(QuoteTable& table, const Strategy& strategy);
void cleanSignals(QuoteTable& table);

// The value an operand stands for at bar i (Part of the rule lists): line operands
// of `slot` (1..8), prices, "Prev-" entries at bar i - 1, constants; 0 otherwise.
enum class OperandList { TrendLeft, TrendRight, SignalLine, SignalOperand };
float operandValue(const QuoteTable& table, const Strategy& strategy, OperandList list, int position, int slot,
                   int bar);

}  // namespace tavrix
