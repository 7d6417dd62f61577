#pragma once
// The file name a chart of a symbol is saved under.
#include <string>
#include <string_view>

namespace tavrix::chart {

// The symbol with "*", ":", "/" and "\" made "_", so that the name can never
// reach outside the folder it is written to ("^DJI" stays "^DJI").
std::string chartFileName(std::string_view symbol);

}  // namespace tavrix::chart
