#pragma once
// ASCII case and blank helpers for the browser's text rules.
#include <string>
#include <string_view>

namespace tavrix {

std::string toUpperAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool containsIgnoreCase(std::string_view text, std::string_view part);
// Blanks (spaces and tabs) removed from both ends.
std::string trimText(std::string_view text);
// Every occurrence of from replaced by to, left to right, without rescanning.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace tavrix
