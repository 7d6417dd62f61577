#pragma once
// Watchlist files: name + ".wch" in the program folder, lines of blank-separated
// symbols. Writers put the whole list on one line; readers join all lines.
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

class Dialogs;

enum class WatchWriteMode { Replace, Append };

// Why a name cannot be used for a watchlist file, or empty. Names that could
// reach outside the program folder ("/", "\", "..") or that hold control
// characters are refused.
std::string watchFileNameProblem(std::string_view name);

// The file's path: folder + name + ".wch" (the program-folder path rule).
std::string watchFilePath(const std::string& folder, std::string_view name);

// The lines of name.wch, each after a blank, with CR and LF removed; nothing
// when the file is missing or cannot be read (a device, larger than the lists'
// limit): then `problem`, when given, is set to "PATH: REASON" for a file that
// is there.
std::string readWatchFile(const std::string& folder, std::string_view name, std::string* problem = nullptr);

// Writes text as one line into name.wch (name trimmed), replacing the file or
// adding a line. An empty name gives the warning "Please enter a file name";
// a refused name or a failed write is reported too. True only when written.
[[nodiscard]] bool writeWatchFile(const std::string& folder, std::string_view name, std::string_view text,
                                  WatchWriteMode mode, Dialogs& dialogs);

// The list names of every "*.wch" file in folder (extension in any case), sorted.
std::vector<std::string> listWatchFiles(const std::string& folder);

}  // namespace tavrix
