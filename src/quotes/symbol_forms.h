#pragma once
// The forms a symbol takes for chart requests and data sources.
#include <string>
#include <string_view>

namespace tavrix {

// The three recognised index families.
enum class IndexFamily { None, Comp, Spx, Dji };

// Family of the trimmed, upper-cased text ("COMPX", "^SPX", ".INDU", ...).
IndexFamily indexFamily(std::string_view text);

// The symbol a chart request works on: the text inside "(...)", "$X" -> ".X", "X.X" -> ".X".
std::string chartSymbol(std::string_view text);
// A family member, or a text starting with ".", "^" or "$", or ending with ".X".
bool isIndexSymbol(std::string_view text);
// Not an index and no "." at or after the second character.
bool isPlainStockSymbol(std::string_view text);
// Trimmed, upper-cased; family -> "^IXIC" / "^GSPC" / "^DJI"; ".X" -> "^X".
std::string caretSymbol(std::string_view text);
// Trimmed, upper-cased; family -> "INDEX:COMPX" / "INDEX:SPX.X" / "INDEX:INDU";
// ".X" or "^X" -> "INDEX:X.X"; "X.TO" -> "TSE:X".
std::string exchangeSymbol(std::string_view text);
// Trimmed, upper-cased, one leading "^" and then one leading "." removed.
std::string plainSourceSymbol(std::string_view text);

}  // namespace tavrix
