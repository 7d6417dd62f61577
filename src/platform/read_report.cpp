#include "platform/read_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace tavrix {

std::string unreadableCopyName(const std::string& path, std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return path + ".unreadable-" + stamp;
}

namespace {

// The name of an earlier copy with the same bytes, if there is one.
std::string identicalCopy(const std::string& path, const std::string& bytes, files::FileKind kind) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".unreadable-";
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || it->file_size(ec) != bytes.size() || ec) continue;
        if (files::readFile(it->path().string(), kind) == bytes) return name;
    }
    return {};
}

std::string describeSkipped(const ReadReport& report) {
    const SkippedLine& first = report.skipped().front();
    std::string text = "line " + std::to_string(first.line) + " could not be read (" + first.why + ") and was skipped";
    const std::size_t more = report.skipped().size() - 1;
    if (more == 1) text += ", and 1 more line";
    else if (more > 1) text += ", and " + std::to_string(more) + " more lines";
    return text;
}

// A name for a new copy beside the file.
std::string freeCopyName(const std::string& path, std::time_t now) {
    std::string copy = unreadableCopyName(path, now);
    for (int n = 2; files::exists(copy); ++n) copy = unreadableCopyName(path, now) + "-" + std::to_string(n);
    return copy;
}

// The name of an earlier copy that is a link to the same data as the file, if there is one.
std::string linkedCopy(const std::string& path, const struct stat& file) {
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".unreadable-";
    std::error_code ec;
    for (fs::directory_iterator it(p.parent_path().empty() ? fs::path(".") : p.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (name.rfind(prefix, 0) == 0 && ::lstat(it->path().c_str(), &st) == 0 && st.st_dev == file.st_dev &&
            st.st_ino == file.st_ino)
            return name;
    }
    return {};
}

// A file refused whole: too large to read, so it is kept by a second link to
// its data rather than by a copy; anything but a regular file is left as it is.
std::string keepRefused(const ReadReport& report, std::time_t now, bool* keptOriginal) {
    const std::string notice = report.path() + ": " + report.refused() + ".";
    struct stat st {};
    if (::stat(report.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return notice;
    std::string kept = linkedCopy(report.path(), st);
    if (kept.empty()) {
        const std::string copy = freeCopyName(report.path(), now);
        if (::linkat(AT_FDCWD, report.path().c_str(), AT_FDCWD, copy.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return notice + " The file as it was could not be kept beside it: " + std::strerror(errno) + ".";
        kept = fs::path(copy).filename().string();
    }
    if (keptOriginal) *keptOriginal = true;
    return notice + " The file as it was is kept beside it as " + kept + ".";
}

}  // namespace

std::string keepUnreadable(const ReadReport& report, std::time_t now, bool* keptOriginal) {
    if (keptOriginal) *keptOriginal = false;
    if (report.clean()) return {};
    if (!report.refused().empty()) return keepRefused(report, now, keptOriginal);
    std::string notice = report.path() + ": " + describeSkipped(report) + ". Everything else was read.";
    const std::optional<std::string> bytes = files::readFile(report.path(), report.kind());
    if (!bytes) return notice + " The file could not be read again to keep a copy of it.";
    std::string kept = identicalCopy(report.path(), *bytes, report.kind());
    if (kept.empty()) {
        const std::string copy = freeCopyName(report.path(), now);
        const files::WriteResult written = files::writeFileAtomic(copy, *bytes, files::Durability::Durable);
        if (!written) return notice + " A copy of the file as it was could not be kept: " + written.reason + ".";
        kept = fs::path(copy).filename().string();
    }
    if (keptOriginal) *keptOriginal = true;
    return notice + " The file as it was is kept beside it as " + kept + ".";
}

std::string noticeText(const std::vector<std::string>& notices) {
    std::string text;
    for (const std::string& n : notices) text += (text.empty() ? "" : "\n\n") + n;
    return text;
}

}  // namespace tavrix
