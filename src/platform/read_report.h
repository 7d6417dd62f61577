#pragma once
// What a reader of a stored file met: the records it could not read, which it
// skipped while reading on. A stored file that did not read cleanly is kept
// beside itself, byte for byte, before the program writes it again, and the
// user is told once which file and line.
#include <ctime>
#include <string>
#include <vector>

#include "platform/file_limits.h"

namespace tavrix {

struct SkippedLine {
    int line = 0;     // 1-based
    std::string why;  // "a double quote is not closed", ...
    friend bool operator==(const SkippedLine&, const SkippedLine&) = default;
};

class ReadReport {
public:
    explicit ReadReport(std::string path = {}, files::FileKind kind = files::FileKind::List)
        : path_(std::move(path)), kind_(kind) {}

    void skip(int line, std::string why) { skipped_.push_back({line, std::move(why)}); }
    // The whole file was not read: "larger than 16 MB; not read", "a device, not a file; not read".
    void refuse(std::string why) { refused_ = std::move(why); }
    bool clean() const { return skipped_.empty() && refused_.empty(); }
    const std::vector<SkippedLine>& skipped() const { return skipped_; }
    const std::string& refused() const { return refused_; }
    const std::string& path() const { return path_; }
    files::FileKind kind() const { return kind_; }

private:
    std::string path_;
    files::FileKind kind_;
    std::vector<SkippedLine> skipped_;
    std::string refused_;
};

// "NAME.unreadable-YYYYMMDD-HHMMSS" in local time.
std::string unreadableCopyName(const std::string& path, std::time_t when);

// When the report is not clean: copies the file byte for byte to
// unreadableCopyName (an identical copy kept earlier is reused, so repeated
// starts do not pile copies up) and returns the notice for the user, naming
// the file, its first skipped line and the copy. A refused file is named with
// its reason; when it is a regular file (one too large to read) it is kept
// under the copy's name as a second link to the same data, so that writing the
// file again does not lose it. Empty when the report is clean.
// `kept`, when given, tells whether the original is now kept.
std::string keepUnreadable(const ReadReport& report, std::time_t now = std::time(nullptr), bool* kept = nullptr);

// Notices for one message box, separated by blank lines; empty when there are none.
std::string noticeText(const std::vector<std::string>& notices);

}  // namespace tavrix
