#pragma once
// A server's answer of daily prices checked as a price file is: the lines up
// to the first empty one (what the loaders use) go through the same reader,
// and any line it refuses refuses the whole answer, so made-up or broken
// numbers never reach a chart or a written file.
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// Why the answer cannot be used ("line 7: the Close value is negative"), or
// nullopt when every line up to the first empty one is a sound bar.
std::optional<std::string> priceAnswerProblem(std::string_view answer);

class QuoteTable;

// The same bar rules for rows an intraday loader filled (its answers are in
// forms of their own): open, high, low and close positive numbers within the
// checker's limit, open and close within low to high. The first row that
// breaks one, as "bar N: what", or nullopt.
std::optional<std::string> loadedBarsProblem(const QuoteTable& table);

}  // namespace tavrix
