#include "platform/read_report.h"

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
std::string identicalCopy(const std::string& path, const std::string& bytes) {
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".unreadable-";
    std::error_code ec;
    for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || it->file_size(ec) != bytes.size() || ec) continue;
        if (files::readFile(it->path().string()) == bytes) return name;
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

}  // namespace

std::string keepUnreadable(const ReadReport& report, std::time_t now, bool* keptOriginal) {
    if (keptOriginal) *keptOriginal = false;
    if (report.clean()) return {};
    std::string notice = report.path() + ": " + describeSkipped(report) + ". Everything else was read.";
    const std::optional<std::string> bytes = files::readFile(report.path());
    if (!bytes) return notice + " The file could not be read again to keep a copy of it.";
    std::string kept = identicalCopy(report.path(), *bytes);
    if (kept.empty()) {
        std::string copy = unreadableCopyName(report.path(), now);
        for (int n = 2; files::exists(copy); ++n) copy = unreadableCopyName(report.path(), now) + "-" + std::to_string(n);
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
