#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace tavrix::files {

namespace {

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

}  // namespace

std::string programFolder() {
    std::string folder = envOr("TAVRIX_HOME");
    if (folder.empty()) {
        std::string data = envOr("XDG_DATA_HOME");
        if (data.empty()) {
            std::string home = envOr("HOME");
            data = (home.empty() ? std::string(".") : home) + "/.local/share";
        }
        folder = data + "/tavrix";
    }
    folder = withSlash(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

std::string programPath(std::string_view folder, std::string_view name) {
    std::string path = withSlash(std::string(folder));
    path.reserve(path.size() + name.size());
    for (char c : name) {
        if (c == ':') c = '_';
        else if (c == '\\') c = '/';
        path += c;
    }
    return path;
}

std::string programPath(std::string_view name) { return programPath(programFolder(), name); }

std::string WriteResult::message() const { return ok() ? std::string() : "Cannot write " + path + ": " + reason; }

std::optional<std::string> resolveLinks(const std::string& path) {
    fs::path p(path);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
        std::error_code ec;
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return p.string();
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return std::nullopt;
}

namespace {

std::string errnoText(int error) { return std::strerror(error); }

// Writes all bytes, carrying on after interruptions and short writes.
bool writeAll(int fd, std::string_view bytes, int& error) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a new temporary file beside the target, locked so that the clean-up
// of a later start knows it is in use.
int createTemporary(const fs::path& folder, const std::string& name, unsigned mode, fs::path& temp, int& error) {
    // Seeded once per thread: opening the random device for every file costs more
    // than a small write. O_EXCL below settles any collision.
    thread_local std::mt19937 draw{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder / ("." + name + ".tmp" + std::to_string(draw()));
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

bool syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

WriteResult writeFileAtomic(const std::string& path, std::string_view bytes, Durability durability,
                            std::optional<unsigned> mode) {
    WriteResult result{path, {}};
    const std::optional<std::string> resolved = resolveLinks(path);
    if (!resolved) {
        result.reason = errnoText(ELOOP);
        return result;
    }
    const fs::path target(*resolved);
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    if (existed) {
        if (S_ISDIR(old.st_mode)) result.reason = "it is a folder";
        else if (!S_ISREG(old.st_mode)) result.reason = "it is not a regular file";
        // Write permission bits as well as access(): root may write anything,
        // but a file its owner made read-only stays as it is.
        else if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
            result.reason = "the file is read-only";
        if (!result.ok()) return result;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    int error = 0;
    fs::path temp;
    const int fd = createTemporary(folder, target.filename().string(), mode.value_or(0666), temp, error);
    if (fd < 0) {
        result.reason = errnoText(error);
        return result;
    }
    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temp.c_str());
        result.reason = errnoText(code);
        return result;
    };
    // Exactly the mode asked for, whatever the umask took away; else the old file's.
    if (mode || existed) {
        if (::fchmod(fd, mode ? static_cast<mode_t>(*mode & 07777) : old.st_mode & 07777) != 0) return fail(errno);
    }
    // The owner stays the owner when root writes a user's file; others cannot change it.
    if (existed && old.st_uid != ::geteuid() && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
    // A full disk refuses the reservation at once; a file system without it writes as usual.
    if (durability == Durability::Scratch && !bytes.empty() &&
        ::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 && (errno == ENOSPC || errno == EDQUOT))
        return fail(errno);
    if (!writeAll(fd, bytes, error)) return fail(error);
    if (durability == Durability::Durable && ::fsync(fd) != 0) return fail(errno);
    // The temporary stays open (and locked) until it has its final name.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    const bool closed = ::close(fd) == 0;
    if (durability == Durability::Durable) syncFolder(folder);
    if (!closed) result.reason = errnoText(errno);
    return result;
}

WriteResult writeTextLines(const std::string& path, const std::vector<std::string>& lines, Durability durability) {
    std::string text;
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return writeFileAtomic(path, text, durability);
}

bool isTemporaryName(std::string_view name) {
    if (name.size() < 6 || name.front() != '.') return false;
    std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 2 || tmp + 4 == name.size()) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(tmp + 4), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

int removeLeftoverTemporaries(const std::string& folder, const std::function<bool(std::string_view)>& ours) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name) || !it->is_regular_file(ec)) continue;
        if (ours && !ours(std::string_view(name).substr(1, name.rfind(".tmp") - 1))) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A writer holds its lock until the rename; no lock means no writer.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(it->path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

std::string ReadResult::message() const { return ok() ? std::string() : path + ": " + reason; }

namespace {

// What a file that is not a regular one is, by the type bits of its mode.
struct NotAFile {
    mode_t type;
    const char* reason;
};
// clang-format off
constexpr NotAFile kNotAFile[] = {
    {S_IFDIR, "a folder, not a file; not read"},
    {S_IFCHR, "a device, not a file; not read"},
    {S_IFBLK, "a device, not a file; not read"},
    {S_IFIFO, "a pipe (FIFO), not a file; not read"},
    {S_IFSOCK, "a socket, not a file; not read"},
};
// clang-format on

// Empty for a regular file within the limit, else the refusal.
std::string refusalOf(const struct stat& st, FileKind kind) {
    if (!S_ISREG(st.st_mode)) {
        for (const NotAFile& n : kNotAFile)
            if ((st.st_mode & S_IFMT) == n.type) return n.reason;
        return "not a regular file; not read";
    }
    if (static_cast<std::uint64_t>(st.st_size) > sizeLimit(kind)) return tooLarge(kind);
    return {};
}

}  // namespace

std::string readProblem(const std::string& path, FileKind kind) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errnoText(errno);
    return refusalOf(st, kind);
}

ReadResult readBounded(const std::string& path, FileKind kind) {
    ReadResult result{path, std::nullopt, {}, false};
    auto fail = [&](std::string reason) {
        result.reason = std::move(reason);
        return result;
    };
    // The type is known before the file is opened: opening a device can have
    // effects of its own, and opening a pipe waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        result.missing = errno == ENOENT;
        return fail(errnoText(errno));
    }
    if (std::string refused = refusalOf(st, kind); !refused.empty()) return fail(std::move(refused));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        return fail(errnoText(errno));
    }
    // The name may have been given to something else since the stat above.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(errnoText(error));
    }
    if (std::string refused = refusalOf(st, kind); !refused.empty()) {
        ::close(fd);
        return fail(std::move(refused));
    }
    const std::size_t limit = sizeLimit(kind);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail(errnoText(error));
        }
        if (n == 0) break;
        // A file that grows while it is read stops at the limit.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            return fail(tooLarge(kind));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    result.bytes = std::move(bytes);
    return result;
}

std::optional<std::string> readFile(const std::string& path, FileKind kind) { return readBounded(path, kind).bytes; }

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t stop = end == std::string_view::npos ? text.size() : end;
        std::size_t len = stop - start;
        if (len > 0 && text[start + len - 1] == '\r') --len;
        lines.emplace_back(text.substr(start, len));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> readTextLines(const std::string& path, FileKind kind) {
    auto bytes = readFile(path, kind);
    if (!bytes) return std::nullopt;
    return splitLines(*bytes);
}

std::vector<std::string> splitLinesAnyEnd(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

std::optional<std::vector<std::string>> readTextLinesAnyEnd(const std::string& path, FileKind kind) {
    auto bytes = readFile(path, kind);
    if (!bytes) return std::nullopt;
    return splitLinesAnyEnd(*bytes);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool makeFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

}  // namespace tavrix::files
