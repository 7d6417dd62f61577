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

// Text that may carry simple formatting (the server's report tips): the tags
// <b> <i> <u> <em> <strong> <small> <big> <br> <p> <center> without attributes
// and <font size=N> are kept, written anew; every other '<', '>', '"', '\''
// and a '&' that does not start a character reference are escaped, so no
// script, handler, image or link survives.
std::string htmlFormattingOnly(std::string_view text);

}  // namespace tavrix
