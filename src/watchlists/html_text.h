#pragma once
// Page or table HTML to upper-case comma-separated cell text. Not an HTML
// parser: text is cut at every tag, one comma per tag, and each table row
// is announced by a cell "<TR".
#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

// What htmlToCommaText returns (the system names the modes "TEXT", "ALLTEXT"
// and "TABLE"). AllText: the whole page's text. Text: the text of the table
// (openTag ... closeTag) around the first occurrence of keyword, skipping
// tables nested inside it. Table: that table's HTML as written.
enum class CommaTextMode { Text, AllText, Table };

// A keyword or openTag that does not occur gives an empty result; a missing
// closeTag is a failure (nullopt), which callers treat as an empty result.
std::optional<std::string> htmlToCommaText(std::string_view html, std::string_view keyword, std::string_view openTag,
                                           std::string_view closeTag, CommaTextMode mode);

}  // namespace tavrix
