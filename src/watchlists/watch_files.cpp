/*
 * Names, reads, writes and lists the .wch watchlist files in the program folder. A name passes
 * watchFileNameProblem before any path is built from it. Reading joins all lines into one string
 * with each line led by a blank. Writing turns the text into one line ending in CRLF, either alone
 * or after the file's current bytes, and writes the whole result atomically.
 */
#include "watchlists/watch_files.h"

#include <algorithm>
#include <filesystem>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/text_util.h"

namespace tavrix {

std::string watchFileNameProblem(std::string_view name) {
    // The cast to unsigned char keeps bytes of 0x80 and above, such as UTF-8, from counting as
    // control characters.
    bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control || name.find_first_of("/\\") != std::string_view::npos || name.find("..") != std::string_view::npos)
        return "A file name cannot contain \"/\", \"\\\", \"..\" or control characters.";
    return {};
}

std::string watchFilePath(const std::string& folder, std::string_view name) {
    return files::programPath(folder, std::string(name) + ".wch");
}

std::string readWatchFile(const std::string& folder, std::string_view name, std::string* problem) {
    // A refused name reads as empty and leaves problem untouched.
    if (!watchFileNameProblem(name).empty()) return {};
    const files::ReadResult read = files::readBounded(watchFilePath(folder, name), files::FileKind::List);
    if (!read.ok()) {
        // A missing file is not a problem: the result is empty and problem is not set.
        if (problem && !read.missing) *problem = read.message();
        return {};
    }
    std::string result;
    for (const auto& line : files::splitLinesAnyEnd(*read.bytes)) {
        // The leading blank keeps the last symbol of one line apart from the first of the next:
        // lines "IBM" and "MSFT" give " IBM MSFT".
        result += ' ';
        for (char c : line)
            if (c != '\r' && c != '\n') result += c;
    }
    return result;
}

bool writeWatchFile(const std::string& folder, std::string_view name, std::string_view text, WatchWriteMode mode,
                    Dialogs& dialogs) {
    std::string trimmed = text::trim(name);
    if (trimmed.empty()) {
        dialogs.message("Please enter a file name", MessageIcon::Warning);
        return false;
    }
    if (std::string problem = watchFileNameProblem(trimmed); !problem.empty()) {
        dialogs.message(problem, MessageIcon::Warning);
        return false;
    }
    std::string line(text);
    // Line breaks become blanks so the text stays one line: "A\r\nB" becomes "A  B".
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    const std::string path = watchFilePath(folder, trimmed);
    std::string bytes;
    if (mode == WatchWriteMode::Append) {
        // A file that is there but cannot be read is not replaced by the one line.
        files::ReadResult old = files::readBounded(path, files::FileKind::List);
        if (!old.ok() && !old.missing) {
            dialogs.message("Cannot add to the file " + trimmed + ".wch: " + old.message(), MessageIcon::Warning);
            return false;
        }
        if (old.bytes) bytes = std::move(*old.bytes);
        // An old file that does not end in a line break gets CRLF first, so the new line does not
        // join its last line.
        if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes += "\r\n";
    }
    bytes += line;
    bytes += "\r\n";
    // Append also rewrites the whole file atomically, so a failed write leaves the earlier file as
    // it was.
    if (const files::WriteResult written = files::writeFileAtomic(path, bytes, files::Durability::Durable); !written) {
        dialogs.message("Cannot write the file " + trimmed + ".wch: " + written.reason, MessageIcon::Warning);
        return false;
    }
    return true;
}

std::vector<std::string> listWatchFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // An error, such as a missing folder, ends the listing quietly and gives the names found so
    // far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string file = it->path().filename().string();
        // Names must be longer than the extension, so a file named just ".wch" is skipped;
        // "Tech.WCH" gives "Tech".
        if (file.size() > 4 && text::equalsNoCase(std::string_view(file).substr(file.size() - 4), ".wch"))
            names.push_back(file.substr(0, file.size() - 4));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace tavrix
