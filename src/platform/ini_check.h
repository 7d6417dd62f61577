#pragma once
// A check of the settings file (INI, as Qt writes it) before it is read: the
// lines the INI reader would drop or misread (a line that is not
// "key=value", a section or a comment; a double quote not closed, which makes
// the reader swallow the lines after it; an empty key; control characters; a
// line longer than kMaxIniLineLength). The checked text holds every other
// line, so reading it loses only the bad ones.
#include <string>
#include <string_view>

#include "platform/read_report.h"

namespace tavrix {

inline constexpr std::size_t kMaxIniLineLength = 16384;

struct IniCheck {
    ReadReport report;    // the lines left out
    std::string checked;  // the text without them (lines ended by LF)
};

IniCheck checkIniText(std::string_view text, const std::string& path);

}  // namespace tavrix
