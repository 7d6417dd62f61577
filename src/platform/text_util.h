#pragma once
// Small text helpers for every layer. ASCII case rules only, so changing case
// never changes a text's length.
#include <string>
#include <string_view>
#include <vector>

namespace tavrix::text {

// The blanks a trim removes. Spaces and tabs almost everywhere; the strategy's
// parameter boxes trim spaces only; the data service's CSV fields also lose the
// carriage return of a CR LF line.
inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kBlanksAndReturns = " \t\r";

inline char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upper(std::string_view s);
std::string lower(std::string_view s);

// `blanks` removed from both ends: as a view into s, and as a new string.
std::string_view trimView(std::string_view s, std::string_view blanks = kBlanks);
std::string trim(std::string_view s, std::string_view blanks = kBlanks);

bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWith(std::string_view s, std::string_view prefix);
bool startsWithNoCase(std::string_view s, std::string_view prefix);
bool containsNoCase(std::string_view s, std::string_view part);
// Every non-overlapping occurrence of `from`, left to right, in one pass
// (replaced text is not searched again). An empty `from` changes nothing.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
// Pieces between separators, empty pieces kept.
std::vector<std::string> split(std::string_view s, char separator);
// For a URL's query: ASCII letters, digits, "-._~" and the characters of
// `alsoKeep` stay; every other byte becomes "%XX" (upper-case hex).
std::string percentEncode(std::string_view s, std::string_view alsoKeep = {});
// Plain decimal digits, blanks around them allowed; false for anything else.
bool parseWholeNumber(std::string_view s, long& value);

// "&&" stands for a literal "&" in captions, group and link names.
std::string showAmpersands(std::string_view stored);  // "&&" -> "&"
std::string storeAmpersands(std::string_view shown);  // "&" -> "&&"

}  // namespace tavrix::text
