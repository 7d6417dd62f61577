#pragma once
// Dates written with a picture text such as "YYYY/MM/DD" or "MM-DD-YY", and the
// value of one output field.
#include <chrono>
#include <string>
#include <string_view>

#include "histqt/hist_layout.h"

namespace tavrix {

// The day written with the picture. Letters are case-insensitive: "yyyy" year,
// "yy" two-digit year, "y" day of the year, "q" quarter, "mmmm" month name,
// "mmm" its first three letters, "mm" two-digit month, "m" month, "dddd"
// weekday name, "ddd" its first three letters, "dd" two-digit day, "d" day.
// "\" takes the next character as it is, and text in double quotes is written
// as it is; every other character is written as it is.
std::string formatDate(std::chrono::sys_days day, std::string_view picture);

// The value written for an item: a Date re-formatted with the date format (a
// value that is not a date stays as it is); any other item's value unchanged.
std::string formatField(FieldItem item, std::string_view value, std::string_view dateFormat);

}  // namespace tavrix
