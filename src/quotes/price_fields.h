#pragma once
// The fields of a price file's line and the numbers in them, in the forms
// download sites and spreadsheets write: quoted fields, thousands separators
// and currency signs inside quotes, decimal commas in files separated by
// semicolons, K/M/B volumes.
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

// How a file writes its numbers, decided by its separator: comma and tab
// files write "1,234.5" (a comma file only inside quotes), semicolon files
// "1.234,5" (or "1234.5" where a field holds no comma).
struct NumberForm {
    char separator = ',';
    char decimal = '.';
    char grouping = ',';
    bool decimalShown = false;  // the file showed its decimal comma: "112.253" is then 112253
};
NumberForm numberFormFor(char separator);

// True when a field writes a decimal comma: a comma between digits followed by
// other than three digits ("25,04M", "2,26%", "453,02232"). A comma or tab
// file whose first line shows one writes its numbers "112.253,5".
bool showsDecimalComma(std::string_view field);

// The separator a header line uses: tab, then semicolon, else comma (outside quotes).
char separatorOf(std::string_view header);

// The fields of a line, trimmed, quotes taken off ("a ""b""" is a "b"). False
// when a quoted field is not closed.
bool splitFields(std::string_view line, char separator, std::vector<std::string>& fields);

enum class NumberRead { Ok, Missing, NotANumber, NotFinite, TooLarge };

// A price or a volume (`volume`: K, M and B suffixes too). Missing: the field
// is empty, "null" or "-", as sources mark days without prices.
NumberRead readNumber(std::string_view text, const NumberForm& form, bool volume, double& value);

}  // namespace tavrix
