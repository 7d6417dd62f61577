#pragma once
// Small text helpers shared by the watchlist and link-library code. ASCII
// case rules only, so upper-casing never changes a text's length.
#include <string>
#include <string_view>
#include <vector>

namespace tavrix::text {

inline char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upper(std::string_view s);
// Removes leading and trailing blanks (spaces and tabs).
std::string trim(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);
// Every non-overlapping occurrence of `from`, left to right, in one pass.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// Pieces between separators, empty pieces kept.
std::vector<std::string> split(std::string_view s, char separator);
// Plain decimal digits, blanks around them allowed; false for anything else.
bool parseWholeNumber(std::string_view s, long& value);

// "&&" stands for a literal "&" in captions, group and link names.
std::string showAmpersands(std::string_view stored);   // "&&" -> "&"
std::string storeAmpersands(std::string_view shown);   // "&" -> "&&"

}  // namespace tavrix::text
