/*
 * Answers each dialog call at once by writing one "Tavrix kind: text" line to the stream, flushed
 * so it is out immediately. Questions return false, and input and file dialogs return nothing.
 */
#include "platform/unattended_dialogs.h"

#include <algorithm>

namespace tavrix {

void UnattendedDialogs::note(const char* kind, const std::string& text) {
    // One line per dialog: the system's carriage returns become blanks.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    out_ << "Tavrix " << kind << ": " << line << "\n";
    out_.flush();
}

void UnattendedDialogs::message(const std::string& text, MessageIcon icon, const std::string&) {
    // Indexed by the icon's integer value; these four names stand for the first four values in
    // order.
    static constexpr const char* kinds[] = {"information", "warning", "question", "error"};
    note(kinds[static_cast<int>(icon)], text);
}

bool UnattendedDialogs::question(const std::string& text, const std::string&) {
    // The answer given is written into the kind, so the log shows what the program was told.
    note("question (answered No)", text);
    return false;
}

std::optional<std::string> UnattendedDialogs::input(const std::string& prompt, const std::string&, const std::string&) {
    note("input (cancelled)", prompt);
    return std::nullopt;
}

std::optional<std::string> UnattendedDialogs::openFile(const std::string& title, const std::string&,
                                                       const std::string&) {
    note("open file (cancelled)", title);
    return std::nullopt;
}

std::optional<std::string> UnattendedDialogs::saveFile(const std::string& title, const std::string&, const std::string&,
                                                       const std::string&) {
    note("save file (cancelled)", title);
    return std::nullopt;
}

}  // namespace tavrix
