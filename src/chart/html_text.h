#pragma once
// Outside text (symbols, dates, paths) written into the generated pages.
#include <string>
#include <string_view>

namespace tavrix::chart {

// A file path as an image address: characters that would end or change the
// address ("%", "#", "?", blanks) percent-encoded, then HTML-escaped.
std::string imageAddress(std::string_view path);

}  // namespace tavrix::chart
