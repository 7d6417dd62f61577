#pragma once
// Program folder and text-file conventions: CR LF on write, CR LF or LF on
// read, and atomic replacement so a crash never leaves half a file.
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tavrix::files {

// $TAVRIX_HOME, else $XDG_DATA_HOME/tavrix, else ~/.local/share/tavrix; created when missing.
// Always ends in "/".
std::string programFolder();

// The program-folder path of a relative name: ":" becomes "_" and "\" becomes "/".
std::string programPath(std::string_view name);
// The same against an explicit folder (tests).
std::string programPath(std::string_view folder, std::string_view name);

// Writes bytes to a temporary file in the same folder and renames it over path.
bool writeFileAtomic(const std::string& path, std::string_view bytes);
// The same, with the reason of a failure (a missing folder is no_such_file_or_directory).
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::error_code& error);
// Writes lines each followed by CR LF, atomically.
bool writeTextLines(const std::string& path, const std::vector<std::string>& lines);
// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& path);
// Lines split at LF with a trailing CR removed; nullopt when the file cannot be read.
// A final line without an end is kept; a final empty line after the last end is not.
std::optional<std::vector<std::string>> readTextLines(const std::string& path);
// Splits text the same way.
std::vector<std::string> splitLines(std::string_view text);
// Lines ended by CR LF, LF or a lone CR (files from older editors); the same
// rule for the final line as splitLines.
std::vector<std::string> splitLinesAnyEnd(std::string_view text);
// readTextLines with splitLinesAnyEnd.
std::optional<std::vector<std::string>> readTextLinesAnyEnd(const std::string& path);

bool exists(const std::string& path);
bool makeFolder(const std::string& path);
bool removeFile(const std::string& path);

}  // namespace tavrix::files
