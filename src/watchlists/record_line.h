#pragma once
// The record line of the program's data files: comma-separated fields, texts
// in double quotes without any escape, numbers bare.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_report.h"

namespace tavrix::records {

// The longest texts a stored record keeps: symbols, names, titles and link
// cells; and URLs. A record holding a longer field is not read, so a damaged
// file cannot make the program hold or show megabytes of text.
inline constexpr std::size_t kMaxTextLength = 4096;
inline constexpr std::size_t kMaxUrlLength = 8192;

// "a text is longer than 4096 characters" when length is over limit; else empty.
std::string lengthProblem(std::size_t length, std::size_t limit = kMaxTextLength);

// True when the text fits in a quoted field: no double quote, no line break.
bool storable(std::string_view text);

// The text in double quotes. A double quote or line break, which the format
// cannot hold, is dropped so the line always reads back as one record; the
// places where texts are entered refuse such texts before they get here.
std::string quoted(std::string_view text);

// The fields of one line: a field is either a double-quoted text (up to the
// next double quote) or bare text up to the next comma, blanks around it
// removed. nullopt when the line is not well formed (an unclosed quote, text
// after a closing quote, or nothing after the last comma); `why` then says
// which, in words for a message.
std::optional<std::vector<std::string>> parseRecord(std::string_view line, std::string* why = nullptr);

// The record lines of a file (line ends CR LF, LF or CR) within the lists'
// size limit; nullopt when the file is missing or cannot be read. A file that
// is there but refused (a device, too large) or unreadable is noted in the
// report when one is given.
std::optional<std::vector<std::string>> readRecordLines(const std::string& path, ReadReport* report = nullptr);

}  // namespace tavrix::records
