#pragma once
// Outside text (symbols, dates, page text) written into generated pages.
#include <string>
#include <string_view>

namespace tavrix {

// & < > " ' as character references: text and quoted attribute values.
std::string htmlEscape(std::string_view text);

// Also ` = and white space, so the text stays one value even inside an
// unquoted attribute.
std::string htmlEscapeAttribute(std::string_view text);

}  // namespace tavrix
