#pragma once
#include <string>

namespace tavrix::dataserver {

// Escapes & < > " ' for text and attribute values of generated pages.
std::string htmlEscape(const std::string& text);

}  // namespace tavrix::dataserver
