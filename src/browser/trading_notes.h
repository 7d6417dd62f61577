#pragma once
// The trading notes file "NOTE.txt" in the program folder.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tavrix {

inline constexpr const char* kTradingNotesFile = "NOTE.txt";

// The sample text a new notes file starts with.
const std::vector<std::string>& tradingNotesSample();

// The file, created with the sample text when missing; the result's path is
// the file's, and it fails only when the sample could not be written.
files::WriteResult ensureTradingNotes(const std::string& folder);

// The program and arguments that edit a file: $VISUAL, else $EDITOR, split
// into words at blanks (never handed to a shell), with the file's path as the
// last argument. Empty when neither is set: the desktop's default
// application opens the file then.
struct EditorCommand {
    std::string program;
    std::vector<std::string> arguments;
};
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<EditorCommand> textEditorCommand(const std::string& path, const EnvironmentLookup& environment);

}  // namespace tavrix
