#pragma once
// Text from outside (symbols, page text) written into the generated pages.
#include <string>
#include <string_view>

namespace tavrix {

// & < > " ' ` = and white space as character references, so the text stays
// text even inside an unquoted attribute value.
std::string htmlEscape(std::string_view text);

}  // namespace tavrix
