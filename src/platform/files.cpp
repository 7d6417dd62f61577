#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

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

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    std::error_code ignored;
    return writeFileAtomic(path, bytes, ignored);
}

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::error_code& error) {
    error.clear();
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::random_device rd;
    std::string tempName(1, '.');
    tempName.append(target.filename().string()).append(".tmp").append(std::to_string(rd()));
    fs::path temp = dir / tempName;
    {
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = std::error_code(errno ? errno : EIO, std::generic_category());
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = std::error_code(errno ? errno : EIO, std::generic_category());
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, error);
    if (error) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool writeTextLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    text.reserve(size);
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return writeFileAtomic(path, text);
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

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

std::optional<std::vector<std::string>> readTextLines(const std::string& path) {
    auto bytes = readFile(path);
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

std::optional<std::vector<std::string>> readTextLinesAnyEnd(const std::string& path) {
    auto bytes = readFile(path);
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
