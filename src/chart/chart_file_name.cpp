/*
 * Copies the symbol and replaces each '*', ':', '/' and '\' with '_', leaving every other
 * character unchanged.
 */
#include "chart/chart_file_name.h"

namespace tavrix::chart {

std::string chartFileName(std::string_view symbol) {
    std::string name(symbol);
    for (char& c : name)
        if (c == '*' || c == ':' || c == '/' || c == '\\') c = '_';
    return name;
}

}  // namespace tavrix::chart
